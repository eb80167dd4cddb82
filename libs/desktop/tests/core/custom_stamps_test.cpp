// Custom stamps: the base64 form of their bytes, how stored elements are
// read (and kept when they can't be), the limits on one stamp and on all,
// and the proposals and trimming of a new stamp.
#include "desktop/custom_stamps.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "desktop/settings.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {
namespace {

using Json = nlohmann::json;
using namespace stamps_ui;

Settings fresh() {
  return initial_settings([](const char*) { return std::optional<std::string>(); });
}

engine::FileBytes bytes_of(std::string_view text) {
  return std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(text.begin(), text.end()));
}

engine::FileBytes zeros(std::uint64_t size) {
  return std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(size, 0));
}

Settings loaded(const Json& stamps) {
  Settings settings = fresh();
  engine::Engine engine;
  load_settings(settings, engine, Json{{"custom_stamps", stamps}}.dump());
  return settings;
}

Json saved_stamps(const Settings& settings) {
  engine::Engine engine;
  return Json::parse(save_settings(settings, engine))["custom_stamps"];
}

// A stored stamp that gives a key twice fails alone; a key given twice
// elsewhere in the record leaves the stamps be.
TEST(CustomStamps, AStampGivingAKeyTwiceDoesNotRead) {
  const std::string good = R"({"category":"g","name":"good","file":"g.png","page":0,"data":"AAE="})";
  const struct {
    std::string record;
    std::size_t stamps;
    std::string last;  // the last stamp read
  } rows[] = {
      {R"({"custom_stamps":[)" + good + R"(,{"category":"c","name":"one","name":"two","file":"a.png","data":"YWJj"},)" +
           good + "]}",
       2, "good"},
      {R"({"custom_stamps":[)" + good + R"(,{"category":"c","name":"n","file":"a.png","data":"YWJj","data":"AAE="},)" +
           good + "]}",
       2, "good"},
      {R"({"theme":"dark","theme":"light","custom_stamps":[)" + good + "," + good + "]}", 2, "good"},
      {R"({"custom_stamps":[)" + good + R"(,{"category":"c","name":"n","file":"a.png","data":"YWJj"}]})", 2, "n"},
  };
  for (const auto& row : rows) {
    Settings settings = fresh();
    engine::Engine engine;
    load_settings(settings, engine, row.record);
    EXPECT_EQ(settings.custom_stamps.size(), row.stamps) << row.record;
    EXPECT_EQ(settings.custom_stamps.front().name, "good") << row.record;
    EXPECT_EQ(settings.custom_stamps.back().name, row.last) << row.record;
  }
}

TEST(CustomStamps, Base64FollowsTheStandardAlphabetAndPadding) {
  // RFC 4648's own examples, and the two characters past the letters.
  const struct {
    std::string bytes;
    std::string text;
  } rows[] = {{"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},      {"foo", "Zm9v"},
              {"abc", "YWJj"}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="}};
  for (const auto& row : rows) {
    EXPECT_EQ(encode_stamp_data(bytes_of(row.bytes)), row.text) << row.bytes;
    auto decoded = decode_stamp_data(row.text);
    ASSERT_TRUE(decoded.ok()) << row.text;
    EXPECT_EQ(std::string((*decoded)->begin(), (*decoded)->end()), row.bytes);
  }
  for (const std::string bad : {"YWJ", "Y=Jj", "YW Jj", "YW-j", "YWJj\n", "Zg=", "=Zg="}) {
    auto decoded = decode_stamp_data(bad);
    ASSERT_FALSE(decoded.ok()) << bad;
    EXPECT_EQ(decoded.error(), "not valid base64");
  }
}

TEST(CustomStamps, StoredElementsReadInEitherFormAndTheRestAreKept) {
  const struct {
    Json element;
    bool reads;
    std::string name;
    std::uint64_t page;
  } rows[] = {
      {Json::parse(R"({"data":"YWJj","page":2,"file":"a.pdf","name":"any order","category":"c"})"), true, "any order",
       2},
      {Json::parse(R"(["c","array","a.png",1,"YWJj"])"), true, "array", 1},
      {Json::parse(R"({"category":"c","name":"no page","file":"a.png","data":"YWJj"})"), true, "no page", 0},
      {Json::parse(R"({"category":"c","name":"extra","file":"a.png","page":0,"data":"","size":3})"), true, "extra", 0},
      {Json::parse(R"({"category":"c","name":"no data","file":"a.png","page":0})"), false, "", 0},
      {Json::parse(R"({"category":"c","name":"bad data","file":"a.png","page":0,"data":"YW*j"})"), false, "", 0},
      {Json::parse(R"({"category":"c","name":"negative","file":"a.png","page":-1,"data":""})"), false, "", 0},
      {Json::parse(R"({"category":"c","name":"page text","file":"a.png","page":"1","data":""})"), false, "", 0},
      {Json::parse(R"({"category":1,"name":"number","file":"a.png","data":""})"), false, "", 0},
      {Json::parse(R"(["c","four values","a.png",1])"), false, "", 0},
      {Json::parse(R"("just text")"), false, "", 0},
  };
  for (const auto& row : rows) {
    // Each element between two good ones: only it may fail.
    const Json good = Json::parse(R"({"category":"g","name":"good","file":"g.png","page":0,"data":"AAE="})");
    const Settings settings = loaded(Json::array({good, row.element, good}));
    ASSERT_EQ(settings.custom_stamps.size(), row.reads ? 3u : 2u) << row.element;
    ASSERT_EQ(settings.unread_custom_stamps.size(), row.reads ? 0u : 1u) << row.element;
    if (row.reads) {
      EXPECT_EQ(settings.custom_stamps[1].name, row.name);
      EXPECT_EQ(settings.custom_stamps[1].page, row.page);
    } else {
      EXPECT_EQ(Json::parse(settings.unread_custom_stamps[0]), row.element);
    }
    EXPECT_EQ(settings.custom_stamps.back().name, "good");
  }
  EXPECT_EQ(loaded(Json::object()).custom_stamps.size(), 0u);
  EXPECT_EQ(loaded(Json(7)).unread_custom_stamps.size(), 0u);
}

// A stamp the program can't read today is the user's all the same: the
// next save writes it back as it was, after the ones that read.
TEST(CustomStamps, UnreadableStampsSurviveTheNextSave) {
  const Json broken = Json::parse(R"({"category":"c","name":"broken","file":"a.png","page":0,"data":"@@@@"})");
  const Json huge = {{"category", "c"},
                     {"name", "huge"},
                     {"file", "big.png"},
                     {"page", 0},
                     {"data", encode_stamp_data(zeros(kMaxStampBytes + 1))}};
  const Json fine = Json::parse(R"(["c","fine","f.png",0,"YWJj"])");
  Settings settings = loaded(Json::array({broken, fine, huge}));
  ASSERT_EQ(settings.custom_stamps.size(), 1u);
  EXPECT_EQ(settings.unread_custom_stamps.size(), 2u);

  const Json written = saved_stamps(settings);
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], Json::parse(R"({"category":"c","name":"fine","file":"f.png","page":0,"data":"YWJj"})"));
  EXPECT_EQ(written[1], broken);
  EXPECT_EQ(written[2], huge);
  // And again after a second start.
  EXPECT_EQ(saved_stamps(loaded(written)), written);
}

TEST(CustomStamps, WrittenElementsHoldTheFiveKeysInTheirOrder) {
  Settings settings = fresh();
  settings.custom_stamps = {{"Legal", "Seal", "seal.png", 3, bytes_of("abc")}};
  engine::Engine engine;
  const std::string text = save_settings(settings, engine);
  EXPECT_NE(
      text.find(R"("custom_stamps":[{"category":"Legal","name":"Seal","file":"seal.png","page":3,"data":"YWJj"}])"),
      std::string::npos)
      << text;
  // The rest of the record keeps its keys in byte order.
  EXPECT_LT(text.find(R"("custom_stamps")"), text.find(R"("date_format")"));
  const Json written = saved_stamps(settings);
  ASSERT_EQ(written.size(), 1u);
  std::set<std::string> keys;
  for (const auto& [key, value] : written[0].items()) keys.insert(key);
  EXPECT_EQ(keys, (std::set<std::string>{"category", "name", "file", "page", "data"}));
  EXPECT_EQ(written[0]["data"], "YWJj");
  EXPECT_EQ(written[0]["page"], 3);
}

TEST(CustomStamps, OneStampHoldsFourMebibytesAndAllOfThemThirtyTwo) {
  ASSERT_EQ(kMaxStampBytes, 4'194'304u);
  ASSERT_EQ(kMaxStampTotal, 33'554'432u);
  const std::vector<CustomStamp> none;
  std::vector<CustomStamp> seven(7, CustomStamp{"c", "n", "f.png", 0, zeros(kMaxStampBytes)});
  std::vector<CustomStamp> eight(8, CustomStamp{"c", "n", "f.png", 0, zeros(kMaxStampBytes)});
  const std::string too_large = "scan.png is too large for a stamp (at most 4 MB)";
  const std::string no_room = "There is no room for more custom stamps (at most 32 MB in all)";
  const struct {
    std::uint64_t size;
    const std::vector<CustomStamp>& stamps;
    std::optional<std::string> refused;
  } rows[] = {
      {0, none, std::nullopt},
      {kMaxStampBytes, none, std::nullopt},
      {kMaxStampBytes + 1, none, too_large},
      {5'000'000, none, too_large},
      {kMaxStampBytes, seven, std::nullopt},
      {1, eight, no_room},
      {kMaxStampBytes + 1, seven, too_large},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(refusal("scan.png", row.size, row.stamps), row.refused) << row.size << " after " << row.stamps.size();
  }
  // Stored stamps past the room are kept unread rather than loaded.
  Json stored = Json::array();
  for (int i = 0; i < 9; ++i)
    stored.push_back(Json::array({"c", std::to_string(i), "f.png", 0, encode_stamp_data(zeros(kMaxStampBytes))}));
  const Settings settings = loaded(stored);
  EXPECT_EQ(settings.custom_stamps.size(), 8u);
  EXPECT_EQ(total_bytes(settings.custom_stamps), kMaxStampTotal);
  ASSERT_EQ(settings.unread_custom_stamps.size(), 1u);
  EXPECT_EQ(Json::parse(settings.unread_custom_stamps[0])[1], "8");
}

TEST(CustomStamps, NewStampsAreProposedAndTrimmed) {
  const std::vector<CustomStamp> none;
  const std::vector<CustomStamp> stamps = {
      {"b", "1", "", 0, nullptr}, {"A", "2", "", 0, nullptr}, {"a", "3", "", 0, nullptr}, {"b", "4", "", 0, nullptr}};
  EXPECT_EQ(categories(stamps), (std::vector<std::string>{"A", "a", "b"}));
  const struct {
    std::string file;
    const std::vector<CustomStamp>& stamps;
    std::string name;
    std::string category;
  } rows[] = {{"report.final.pdf", none, "report.final", "My stamps"},
              {"README", stamps, "README", "b"},
              {".png", none, "", "My stamps"}};
  for (const auto& row : rows) {
    const PendingStamp pending = prepare(row.file, bytes_of("x"), row.stamps);
    EXPECT_EQ(pending.name, row.name) << row.file;
    EXPECT_EQ(pending.category, row.category) << row.file;
    EXPECT_EQ(pending.file, row.file);
  }
  PendingStamp pending = prepare("logo.png", bytes_of("png"), none);
  for (const auto& [category, name, allowed] : std::vector<std::tuple<std::string, std::string, bool>>{
           {"   ", "Seal", false}, {"Logos", "", false}, {"Logos", " \t", false}, {"  Logos ", " Seal ", true}}) {
    pending.category = category;
    pending.name = name;
    EXPECT_EQ(can_create(pending), allowed) << '"' << category << "\" \"" << name << '"';
  }
  const CustomStamp made = take(pending);
  EXPECT_EQ(made.category, "Logos");
  EXPECT_EQ(made.name, "Seal");
  EXPECT_EQ(made.file, "logo.png");
  EXPECT_EQ(made.page, 0u);
  EXPECT_EQ(std::string(made.data->begin(), made.data->end()), "png");
  EXPECT_TRUE(pending.file.empty() && pending.name.empty() && !pending.data);
}

}  // namespace
}  // namespace vl::desktop
