// The settings record's signature and stamp members and the stored form
// of the digital IDs: written, read back, and what the reader makes of
// malformed values.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "base/base64.hpp"
#include "core/settings_members.hpp"
#include "desktop/digital_ids.hpp"
#include "desktop/settings.hpp"
#include "engine/engine.hpp"
#include "imaging/straight_png.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::json;

// Answers each environment lookup with "not set", so the defaults do not vary with the user or
// machine running the tests.
Settings fresh() {
  return initial_settings([](const char*) { return std::optional<std::string>(); });
}

// A 2 × 1 opaque PNG, a picture the signature reader accepts.
std::string png_base64() {
  const base::ByteVec rgba = {0, 0, 0, 255, 255, 255, 255, 255};
  auto png = imaging::encode_png_straight(2, 1, rgba);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only where
  // the return type is void.
  EXPECT_TRUE(png.ok());
  return base::base64_encode(png.value());
}

// Dumps the record to text so that it passes through the parser like a stored one. The engine is
// dropped on return, so this helper suits only members that land in Settings.
Settings loaded(const Json& record) {
  Settings settings = fresh();
  engine::Engine engine;
  load_settings(settings, engine, record.dump());
  return settings;
}

std::optional<std::string> typed(const std::optional<SavedSig>& sig) {
  if (!sig || !std::holds_alternative<SavedSig::Typed>(sig->value)) return std::nullopt;
  return std::get<SavedSig::Typed>(sig->value).text;
}
// The pointer leads into sig itself, so it must not outlive the optional passed in. In the tables
// below it is used only within the check, while the temporary Settings still exists.
const SignatureStrokes* drawn(const std::optional<SavedSig>& sig) {
  if (!sig) return nullptr;
  return std::get_if<SavedSig::Drawn>(&sig->value) ? &std::get<SavedSig::Drawn>(sig->value).strokes : nullptr;
}
bool is_image(const std::optional<SavedSig>& sig) { return sig && std::holds_alternative<SavedSig::Image>(sig->value); }

// Saves an image signature, drawn initials and a stamp, loads the text into a fresh pair and saves
// again. Equal texts show that neither direction loses or alters a member, without needing an
// equality operator on Settings.
TEST(SettingsMembers, EveryMemberSetReadsBackToTheSameText) {
  Settings settings = fresh();
  engine::Engine engine;
  auto picture = image_from_base64(png_base64());
  ASSERT_TRUE(picture.ok()) << picture.error();
  settings.signature = SavedSig{SavedSig::Image{picture.value()}};
  // Two strokes, the second a single point. 3.1f is really about 3.0999999, yet the expected
  // record holds 3.1, so the writer has to emit the short decimal and not the float widened to a
  // double.
  settings.initials = SavedSig{SavedSig::Drawn{{{{1.5f, 2.25f}, {3.1f, -4}}, {{0, 0}}}}};
  settings.custom_stamps = {
      {"Mine", "Approved", "ok.png", 2, std::make_shared<const base::ReadOnlyBytes>(base::ByteVec{1, 2, 3, 250})}};
  const std::string text = save_settings(settings, engine);
  const Json written = Json::parse(text);
  // The one signature is spread over three members, and the kinds not held are written as null.
  EXPECT_EQ(written["signature"], nullptr);
  EXPECT_EQ(written["signature_text"], nullptr);
  // png_base64 is called again here, so the match depends on the encoder giving the same bytes for
  // the same pixels.
  EXPECT_EQ(written["signature_image"], Json({{"Image", png_base64()}}));
  EXPECT_EQ(written["initials"], Json::parse(R"({"Drawn":[[[1.5,2.25],[3.1,-4.0]],[[0.0,0.0]]]})"));
  EXPECT_EQ(written["custom_stamps"],
            Json::parse(R"([{"category":"Mine","data":"AQID+g==","file":"ok.png","name":"Approved","page":2}])"));

  Settings read = fresh();
  engine::Engine read_engine;
  load_settings(read, read_engine, text);
  EXPECT_EQ(save_settings(read, read_engine), text);
  ASSERT_TRUE(is_image(read.signature));
  EXPECT_EQ(std::get<SavedSig::Image>(read.signature->value).picture.width, 2u);
  ASSERT_EQ(read.custom_stamps.size(), 1u);
  EXPECT_EQ(*read.custom_stamps[0].data, (base::ByteVec{1, 2, 3, 250}));
}

// A stored picture is at most 5,592,404 characters (4 MiB / 3, rounded
// down, times 4): one more is refused before anything is decoded, while
// the longest allowed text is decoded and judged as a picture.
TEST(SettingsMembers, StoredSignatureImageTextHasALengthLimit) {
  // 5,592,405 is no multiple of four and so is bad base64 as well, which shows that the length is
  // judged first. 5,592,408 has a valid base64 length and is still refused for its size. Four
  // characters decode to three zero bytes.
  const struct {
    std::size_t length;
    bool too_long;
  } cases[] = {{5'592'405, true}, {5'592'408, true}, {5'592'404, false}, {4, false}};
  for (const auto& c : cases) {
    // Zero bytes once decoded: no picture, with the loader's message.
    const auto read = image_from_base64(std::string(c.length, 'A'));
    ASSERT_FALSE(read.ok()) << c.length;
    EXPECT_EQ(read.error() == "signature image exceeds 4 MiB", c.too_long) << c.length << ": " << read.error();
  }
}

// The three signature members hold one value: applied in the order
// signature, signature_text, signature_image, the last valid one wins.
TEST(SettingsMembers, SignatureKindsAreExclusive) {
  const std::string png = png_base64();
  // Longer than 4 MiB encodes to: refused before it is decoded.
  const std::string huge(5 * 1024 * 1024 / 3 * 4 + 4, 'A');
  // Braces follow the JSON library's rule: a list whose entries are all pairs starting with a
  // string becomes an object, any other an array. So {{{1, 2}, {3, 4}}} is one stroke of two
  // points. Where an image is refused, the text applied before it stays; a blank text, a bad point
  // or two keys in one image object leave nothing, as nothing valid came before.
  const struct {
    Json record;
    std::function<bool(const std::optional<SavedSig>&)> holds;
  } cases[] = {
      {{{"signature", {{{1, 2}, {3, 4}}}}},
       [](const auto& s) {
         return drawn(s) && *drawn(s) == SignatureStrokes{{{1, 2}, {3, 4}}};
       }},
      {{{"signature", {{{1, 2}}}}, {"signature_text", " Ada "}}, [](const auto& s) { return typed(s) == " Ada "; }},
      {{{"signature_text", "Ada"}, {"signature_image", {{"Image", png}}}}, [](const auto& s) { return is_image(s); }},
      {{{"signature_text", "Ada"}, {"signature_image", {{"Image", huge}}}},
       [](const auto& s) { return typed(s) == "Ada"; }},
      {{{"signature_text", "Ada"}, {"signature_image", {{"Image", "bm90IGEgcGljdHVyZQ=="}}}},
       [](const auto& s) { return typed(s) == "Ada"; }},
      {{{"signature_text", "Ada"}, {"signature_image", {{"Typed", "Bob"}}}},
       [](const auto& s) { return typed(s) == "Ada"; }},
      {{{"signature_text", "   "}}, [](const auto& s) { return !s; }},
      {{{"signature", {{{1e39, 0}}}}}, [](const auto& s) { return !s; }},  // not finite as a 32-bit float
      {{{"signature", {{{1, 2, 3}}}}}, [](const auto& s) { return !s; }},
      {{{"signature", {{{1, "2"}}}}}, [](const auto& s) { return !s; }},
      {{{"signature", "strokes"}}, [](const auto& s) { return !s; }},
      {{{"signature_image", {{"Image", png}, {"Typed", "x"}}}}, [](const auto& s) { return !s; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(loaded(c.record).signature)) << c.record;
}

// Initials use one member holding an object with exactly one key, which names the kind. Typed
// together with Drawn is refused as a whole, even though Typed alone would read; an unknown key, a
// bare string and null give no initials either.
TEST(SettingsMembers, InitialsTakeAnyKind) {
  const struct {
    Json stored;
    std::function<bool(const std::optional<SavedSig>&)> holds;
  } cases[] = {
      {{{"Typed", "AL"}}, [](const auto& s) { return typed(s) == "AL"; }},
      {{{"Drawn", {{{5, 6}}}}}, [](const auto& s) { return drawn(s) && drawn(s)->size() == 1; }},
      {{{"Image", png_base64()}}, [](const auto& s) { return is_image(s); }},
      {{{"Image", "not base64"}}, [](const auto& s) { return !s; }},
      {{{"Drawn", {{{1e39, 0}}}}}, [](const auto& s) { return !s; }},
      {{{"Typed", "AL"}, {"Drawn", Json::array()}}, [](const auto& s) { return !s; }},
      {{{"Scribbled", "AL"}}, [](const auto& s) { return !s; }},
      {"AL", [](const auto& s) { return !s; }},
      {nullptr, [](const auto& s) { return !s; }},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds(loaded({{"initials", c.stored}}).initials)) << c.stored;
}

// The reason is an optional member: absent, not null, when an ID has none. The reader must turn
// that absence back into nullopt for the lists to be equal.
TEST(SettingsMembers, IdentitiesAreWrittenWithTheirReasonAndReadBack) {
  const std::vector<DigitalIdEntry> ids = {
      {"/keys/ada.p12", "Ada", "CA", "ada@example.org", "2030-01-01", std::nullopt},
      {"/keys/old.p12", "Old", "CA", "", "2001-01-01", std::string("expired")}};
  const Json written = stored::digital_ids_json(ids);
  EXPECT_EQ(written[1]["unusable"], "expired");
  EXPECT_FALSE(written[0].contains("unusable"));
  EXPECT_EQ(stored::read_digital_ids(written), ids);
}

// IDs whose path starts with windows: or keychain: are left out. Letter case counts, so
// Windows:ef56 is written like a file path.
TEST(SettingsMembers, SystemStoreIdentitiesAreNeverWritten) {
  std::vector<DigitalIdEntry> ids = {{"windows:ab12", "Store", "CA", "", "2030", std::nullopt},
                                     {"/keys/a.p12", "Key", "CA", "", "2030", std::nullopt},
                                     {"keychain:cd34", "Mac", "CA", "", "2030", std::nullopt},
                                     {"Windows:ef56", "Capital", "CA", "", "2030", std::nullopt}};
  Json paths = Json::array();
  for (const Json& entry : stored::digital_ids_json(ids)) paths.push_back(entry["path"]);
  EXPECT_EQ(paths, Json({"/keys/a.p12", "Windows:ef56"}));
  // Removes the two IDs that are written, leaving the two from the system stores. The result must
  // then be an empty array, not null.
  ids.erase(ids.begin() + 1);
  ids.pop_back();
  EXPECT_EQ(stored::digital_ids_json(ids), Json::array());
}

// One unreadable entry refuses the complete list, in contrast to the custom stamps, where the rest
// survives.
TEST(SettingsMembers, IdentityListIsTakenWholeOrLeft) {
  const Json good = {{"path", "/k.p12"}, {"name", "K"}, {"issuer", "CA"}, {"email", "k@x"}, {"expires", "2030"}};
  Json reason = good;
  reason["unusable"] = "expired";
  Json no_email = good;
  no_email.erase("email");
  Json bad_reason = good;
  bad_reason["unusable"] = 1;
  const DigitalIdEntry kept{"/old.p12", "Old", "", "", "", std::nullopt};
  // An empty array is a valid list and clears the IDs, while a refused value yields {kept}. The
  // first case also shows that two entries with the same path both stay.
  const struct {
    Json stored;
    std::vector<DigitalIdEntry> ids;
  } cases[] = {
      {Json::array({good, reason}),
       {{"/k.p12", "K", "CA", "k@x", "2030", std::nullopt}, {"/k.p12", "K", "CA", "k@x", "2030", "expired"}}},
      {Json::array(), {}},
      {Json::array({good, no_email}), {kept}},
      {Json::array({good, bad_reason}), {kept}},
      {good, {kept}},
      // The stored order as a sequence: five values, or six with the reason.
      {Json::array({Json::array({"/s.p12", "S", "CA", "", "2031.05.01"}),
                    Json::array({"/t.p12", "T", "CA", "", "2031.05.01", "expired"})}),
       {{"/s.p12", "S", "CA", "", "2031.05.01", std::nullopt}, {"/t.p12", "T", "CA", "", "2031.05.01", "expired"}}},
      {Json::array({Json::array({"/s.p12", "S", "CA", ""})}), {kept}},
  };
  // What does not read leaves the IDs held as they were.
  for (const auto& c : cases) {
    // read_digital_ids returns nothing on refusal; value_or then plays the caller that keeps its
    // present IDs.
    EXPECT_EQ(stored::read_digital_ids(c.stored).value_or(std::vector<DigitalIdEntry>{kept}), c.ids) << c.stored;
  }
}

// A value of the wrong type still replaces the list, with an empty one. Within an array,
// unreadable elements are dropped and the others keep their order.
TEST(SettingsMembers, CustomStampsKeepTheElementsThatRead) {
  Settings settings = fresh();
  settings.custom_stamps = {{"c", "n", "f", 0, nullptr}};
  engine::Engine engine;
  load_settings(settings, engine, R"({"custom_stamps":{}})");
  EXPECT_TRUE(settings.custom_stamps.empty());

  load_settings(settings, engine,
                Json::parse(R"({"custom_stamps":[
      {"category":"c","name":"good","file":"a.png","page":0,"data":"AAE="},
      {"category":"c","name":"not base64","file":"a.png","page":0,"data":"A"},
      {"category":"c","name":"negative page","file":"a.png","page":-1,"data":""},
      {"category":"c","name":"no file","page":0,"data":""},
      {"category":"c","name":"empty","file":"b.pdf","page":3,"data":""}]})")
                    .dump());
  // Two of five remain: the first, and the last, whose empty data is accepted. Dropped are the
  // one-character base64, page -1 and the element without a file.
  ASSERT_EQ(settings.custom_stamps.size(), 2u);
  EXPECT_EQ(settings.custom_stamps[0].name, "good");
  EXPECT_EQ(*settings.custom_stamps[0].data, (base::ByteVec{0, 1}));
  EXPECT_EQ(settings.custom_stamps[1].page, 3u);
}

}  // namespace
}  // namespace vl::desktop
