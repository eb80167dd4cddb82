// The settings record's signature, comment-style, stamp and batch-action
// members and the stored form of the digital IDs: written, read back, and
// what the reader makes of malformed values.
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

Settings fresh() {
  return initial_settings([](const char*) { return std::optional<std::string>(); });
}

// A 2 × 1 opaque PNG, a picture the signature reader accepts.
std::string png_base64() {
  const base::ByteVec rgba = {0, 0, 0, 255, 255, 255, 255, 255};
  auto png = imaging::encode_png_straight(2, 1, rgba);
  EXPECT_TRUE(png.ok());
  return base::base64_encode(png.value());
}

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
const SignatureStrokes* drawn(const std::optional<SavedSig>& sig) {
  if (!sig) return nullptr;
  return std::get_if<SavedSig::Drawn>(&sig->value) ? &std::get<SavedSig::Drawn>(sig->value).strokes : nullptr;
}
// A text box starts with line width 0 (no border), and the stored
// default reads back so; a tool the user sets a line width for reads
// within the control's range.
TEST(SettingsMembers, LineWidthsReadBackWithinWhatEachToolTakes) {
  Settings settings = fresh();
  const engine::Engine engine;
  ASSERT_EQ(settings.comment_styles.get(CommentTool::FreeText).width, 0);
  EXPECT_EQ(loaded(Json::parse(save_settings(settings, engine))).comment_styles.get(CommentTool::FreeText).width, 0);
  const struct {
    CommentTool tool;
    const char* id;
    double stored;
    double read;
  } cases[] = {
      {CommentTool::FreeText, "comment.freetext", 0, 0},  {CommentTool::FreeText, "comment.freetext", 1.5, 1.5},
      {CommentTool::FreeText, "comment.freetext", -3, 0}, {CommentTool::FreeText, "comment.freetext", 40, 12},
      {CommentTool::Callout, "comment.callout", 0, 0},    {CommentTool::Ink, "comment.ink", 0, 0.5},
      {CommentTool::Square, "comment.square", 0.2, 0.5},  {CommentTool::Polygon, "comment.polygon", 0, 0.5},
  };
  for (const auto& c : cases) {
    const Settings read = loaded({{"comment_styles", Json::array({Json{{"tool", c.id}, {"width", c.stored}}})}});
    EXPECT_EQ(read.comment_styles.get(c.tool).width, c.read) << c.id << " " << c.stored;
  }
}

bool is_image(const std::optional<SavedSig>& sig) { return sig && std::holds_alternative<SavedSig::Image>(sig->value); }

TEST(SettingsMembers, EveryMemberSetReadsBackToTheSameText) {
  Settings settings = fresh();
  engine::Engine engine;
  auto picture = image_from_base64(png_base64());
  ASSERT_TRUE(picture.ok()) << picture.error();
  settings.signature = SavedSig{SavedSig::Image{picture.value()}};
  settings.initials = SavedSig{SavedSig::Drawn{{{{1.5f, 2.25f}, {3.1f, -4}}, {{0, 0}}}}};
  settings.comment_styles.set_color(CommentTool::Square, {0.25, 0.5, 1});
  settings.comment_styles.set_fill(CommentTool::Square, annot::Rgb{0, 0.1, 0.2});
  settings.comment_styles.set_opacity(CommentTool::Highlight, 0.4);
  settings.comment_styles.set_line_width(CommentTool::Ink, 7.5);
  settings.custom_stamps = {
      {"Mine", "Approved", "ok.png", 2, std::make_shared<const base::ReadOnlyBytes>(base::ByteVec{1, 2, 3, 250})}};
  using engine::actions::ActionKind;
  settings.actions = {{"Prepare",
                       "Rotate and mark",
                       {*ActionKind::from_id("rotate_clockwise", ""), *ActionKind::from_id("add_watermark", "DRAFT")}}};
  const std::string text = save_settings(settings, engine);
  const Json written = Json::parse(text);
  EXPECT_EQ(written["signature"], nullptr);
  EXPECT_EQ(written["signature_text"], nullptr);
  EXPECT_EQ(written["signature_image"], Json({{"Image", png_base64()}}));
  EXPECT_EQ(written["initials"], Json::parse(R"({"Drawn":[[[1.5,2.25],[3.1,-4.0]],[[0.0,0.0]]]})"));
  EXPECT_EQ(written["actions"], Json::parse(R"([{"description":"Rotate and mark","name":"Prepare",)"
                                            R"("steps":[["rotate_clockwise",""],["add_watermark","DRAFT"]]}])"));
  EXPECT_EQ(written["custom_stamps"],
            Json::parse(R"([{"category":"Mine","data":"AQID+g==","file":"ok.png","name":"Approved","page":2}])"));

  Settings read = fresh();
  engine::Engine read_engine;
  load_settings(read, read_engine, text);
  EXPECT_EQ(save_settings(read, read_engine), text);
  EXPECT_EQ(read.comment_styles, settings.comment_styles);
  EXPECT_EQ(read.actions, settings.actions);
  ASSERT_TRUE(is_image(read.signature));
  EXPECT_EQ(std::get<SavedSig::Image>(read.signature->value).picture.width, 2u);
  ASSERT_EQ(read.custom_stamps.size(), 1u);
  EXPECT_EQ(*read.custom_stamps[0].data, (base::ByteVec{1, 2, 3, 250}));
}

// A stored picture is at most 5,592,404 characters (4 MiB / 3, rounded
// down, times 4): one more is refused before anything is decoded, while
// the longest allowed text is decoded and judged as a picture.
TEST(SettingsMembers, StoredSignatureImageTextHasALengthLimit) {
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

TEST(SettingsMembers, CommentStylesAreReadEntryByEntry) {
  const comments::CommentStyles defaults;
  const struct {
    Json entries;
    CommentTool tool;
    std::function<void(comments::CommentStyle&)> change;  // from the default look
  } cases[] = {
      {{{{"tool", "comment.note"}, {"opacity", 5}}}, CommentTool::Note, [](auto& s) { s.opacity = 1; }},
      {{{{"tool", "comment.note"}, {"opacity", 0.01}}}, CommentTool::Note, [](auto& s) { s.opacity = 0.1; }},
      {{{{"tool", "comment.ink"}, {"width", 50}}}, CommentTool::Ink, [](auto& s) { s.width = 12; }},
      {{{{"tool", "comment.ink"}, {"width", 0.1}}}, CommentTool::Ink, [](auto& s) { s.width = 0.5; }},
      {{{{"tool", "comment.ink"}, {"width", "3"}, {"opacity", "0.5"}}}, CommentTool::Ink, [](auto&) {}},
      {{{{"tool", "comment.line"}, {"color", {1, 0}}}}, CommentTool::Line, [](auto&) {}},
      {{{{"tool", "comment.line"}, {"color", {2, -1, 0.5}}}},
       CommentTool::Line,
       [](auto& s) {
         s.color = {1, 0, 0.5};
       }},
      {{{{"tool", "comment.square"}, {"fill", {0, 0, 1}}}, {{"tool", "comment.square"}, {"fill", nullptr}}},
       CommentTool::Square,
       [](auto&) {}},
      {{{{"tool", "comment.square"}, {"fill", {0, 0, 1}}}, {{"tool", "comment.square"}, {"fill", "blue"}}},
       CommentTool::Square,
       [](auto& s) {
         s.fill = annot::Rgb{0, 0, 1};
       }},
      {{{{"tool", "comment.square"}, {"fill", {0, 0, 1}}}, {{"tool", "comment.square"}}},
       CommentTool::Square,
       [](auto& s) {
         s.fill = annot::Rgb{0, 0, 1};
       }},
      // Unknown tools and elements that are no entries are skipped, the rest read.
      {{{{"tool", "comment.pen"}, {"width", 9}},
        {{"tool", 3}, {"width", 9}},
        7,
        {{"tool", "Comment.Circle"}, {"width", 9}},
        {{"tool", "comment.circle"}, {"width", 4}}},
       CommentTool::Circle,
       [](auto& s) { s.width = 4; }},
  };
  for (const auto& c : cases) {
    const Settings settings = loaded({{"comment_styles", c.entries}});
    comments::CommentStyles expected = defaults;
    comments::CommentStyle style = defaults.get(c.tool);
    c.change(style);
    expected.set_color(c.tool, style.color);
    expected.set_fill(c.tool, style.fill);
    expected.set_opacity(c.tool, style.opacity);
    expected.set_line_width(c.tool, style.width);
    EXPECT_EQ(settings.comment_styles, expected) << c.entries;
  }
  // The list keeps its order whatever order the stored entries have.
  const Settings read = loaded(Json::parse(R"({"comment_styles":[{"tool":"comment.circle","width":3}]})"));
  EXPECT_EQ(read.comment_styles.entries().back().first, CommentTool::Circle);
  EXPECT_EQ(read.comment_styles.entries().front().first, CommentTool::Eraser);
}

TEST(SettingsMembers, IdentitiesAreWrittenWithTheirReasonAndReadBack) {
  const std::vector<DigitalIdEntry> ids = {
      {"/keys/ada.p12", "Ada", "CA", "ada@example.org", "2030-01-01", std::nullopt},
      {"/keys/old.p12", "Old", "CA", "", "2001-01-01", std::string("expired")}};
  const Json written = stored::digital_ids_json(ids);
  EXPECT_EQ(written[1]["unusable"], "expired");
  EXPECT_FALSE(written[0].contains("unusable"));
  EXPECT_EQ(stored::read_digital_ids(written), ids);
}

TEST(SettingsMembers, SystemStoreIdentitiesAreNeverWritten) {
  std::vector<DigitalIdEntry> ids = {{"windows:ab12", "Store", "CA", "", "2030", std::nullopt},
                                     {"/keys/a.p12", "Key", "CA", "", "2030", std::nullopt},
                                     {"keychain:cd34", "Mac", "CA", "", "2030", std::nullopt},
                                     {"Windows:ef56", "Capital", "CA", "", "2030", std::nullopt}};
  Json paths = Json::array();
  for (const Json& entry : stored::digital_ids_json(ids)) paths.push_back(entry["path"]);
  EXPECT_EQ(paths, Json({"/keys/a.p12", "Windows:ef56"}));
  ids.erase(ids.begin() + 1);
  ids.pop_back();
  EXPECT_EQ(stored::digital_ids_json(ids), Json::array());
}

TEST(SettingsMembers, IdentityListIsTakenWholeOrLeft) {
  const Json good = {{"path", "/k.p12"}, {"name", "K"}, {"issuer", "CA"}, {"email", "k@x"}, {"expires", "2030"}};
  Json reason = good;
  reason["unusable"] = "expired";
  Json no_email = good;
  no_email.erase("email");
  Json bad_reason = good;
  bad_reason["unusable"] = 1;
  const DigitalIdEntry kept{"/old.p12", "Old", "", "", "", std::nullopt};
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
    EXPECT_EQ(stored::read_digital_ids(c.stored).value_or(std::vector<DigitalIdEntry>{kept}), c.ids) << c.stored;
  }
}

TEST(SettingsMembers, CustomStampsAndActionsKeepTheElementsThatRead) {
  Settings settings = fresh();
  settings.custom_stamps = {{"c", "n", "f", 0, nullptr}};
  settings.actions = {{"a", "", {}}};
  engine::Engine engine;
  load_settings(settings, engine, R"({"custom_stamps":{},"actions":"none"})");
  EXPECT_TRUE(settings.custom_stamps.empty());
  EXPECT_TRUE(settings.actions.empty());

  load_settings(settings, engine,
                Json::parse(R"({"custom_stamps":[
      {"category":"c","name":"good","file":"a.png","page":0,"data":"AAE="},
      {"category":"c","name":"not base64","file":"a.png","page":0,"data":"A"},
      {"category":"c","name":"negative page","file":"a.png","page":-1,"data":""},
      {"category":"c","name":"no file","page":0,"data":""},
      {"category":"c","name":"empty","file":"b.pdf","page":3,"data":""}]})")
                    .dump());
  ASSERT_EQ(settings.custom_stamps.size(), 2u);
  EXPECT_EQ(settings.custom_stamps[0].name, "good");
  EXPECT_EQ(*settings.custom_stamps[0].data, (base::ByteVec{0, 1}));
  EXPECT_EQ(settings.custom_stamps[1].page, 3u);

  load_settings(settings, engine,
                Json::parse(R"({"actions":[
      {"name":"A","steps":[["rotate_clockwise"],["set_title"],["add_footer","p. 1"]]},
      {"name":"unknown kind","steps":[["rotate_clockwise"],["spin",""]]},
      {"description":"no name","steps":[]},
      {"name":"no steps"},
      {"name":"B","description":5,"steps":[]}]})")
                    .dump());
  using engine::actions::ActionKind;
  const std::vector<engine::actions::Action> expected = {
      {"A",
       "",
       {*ActionKind::from_id("rotate_clockwise", ""), *ActionKind::from_id("set_title", ""),
        *ActionKind::from_id("add_footer", "p. 1")}},
      {"B", "", {}},
  };
  EXPECT_EQ(settings.actions, expected);
  EXPECT_EQ(settings.unread_actions.size(), 3u);
}

// A saved action that does not read whole (a step of a kind this program
// doesn't know, more steps than an action holds, a step text over its
// limit, no name) is refused with its reason and written back exactly as
// it was stored, after the actions that read, so a save never loses it.
TEST(SettingsMembers, UnreadableSavedActionsAreKeptAsTheyWereStored) {
  const Json many_steps = [] {
    Json steps = Json::array();
    for (int i = 0; i < 500; ++i) steps.push_back(Json::array({"rotate_clockwise", ""}));
    return steps;
  }();
  const std::string long_text(engine::actions::kMaxStepTextBytes + 1, 'x');
  const struct {
    const char* what;
    std::string element;
    const char* reason;
  } cases[] = {
      {"500 steps", Json{{"name", "Many"}, {"steps", many_steps}}.dump(), "\"Many\" has more than 100 steps"},
      {"an unknown kind", R"({"steps":[["rotate_clockwise",""],["spin","x"]],"name":"Spin"})",
       "\"Spin\" has a step of an unknown kind (\"spin\")"},
      {"a step not a pair", R"({"name":"Bare","steps":["reverse_pages"]})",
       "\"Bare\" has a step of an unknown kind (\"\")"},
      {"a long text", Json{{"name", "Long"}, {"steps", Json::array({Json::array({"add_footer", long_text})})}}.dump(),
       "\"Long\" has a step text over 65536 bytes"},
      {"no name", R"({"steps":[],"description":"d"})", "a saved action needs a name and steps"},
      {"not an object", R"("Rotate")", "a saved action is not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings = fresh();
    engine::Engine engine;
    load_settings(settings, engine,
                  R"({"actions":[{"name":"Fine","description":"","steps":[["reverse_pages",""]]},)" + c.element + "]}");
    ASSERT_EQ(settings.actions.size(), 1u);
    EXPECT_EQ(settings.actions[0].name, "Fine");
    EXPECT_EQ(settings.unread_actions_reason, c.reason);
    ASSERT_EQ(settings.unread_actions.size(), 1u);
    // The user adds an action; the unread one follows it, unchanged.
    settings.actions.push_back({"Added", "", {engine::actions::ActionKind(engine::actions::Tag::ReversePages)}});
    const std::string text = save_settings(settings, engine);
    const Json written = Json::parse(text)["actions"];
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1]["name"], "Added");
    EXPECT_EQ(written[2], Json::parse(c.element));
  }
}

// Each saved action's members are written in the order name,
// description, steps.
TEST(SettingsMembers, SavedActionsAreWrittenNameFirst) {
  Settings settings = fresh();
  engine::Engine engine;
  settings.actions = {{"Mine", "Mark it", {*engine::actions::ActionKind::from_id("add_watermark", "DRAFT")}}};
  const std::string text = save_settings(settings, engine);
  EXPECT_NE(text.find(R"("actions":[{"name":"Mine","description":"Mark it","steps":[["add_watermark","DRAFT"]]}])"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace vl::desktop
