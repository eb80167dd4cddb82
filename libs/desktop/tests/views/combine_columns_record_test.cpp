// The combine list's columns as the combine view keeps them in the
// settings record: written, read back, and what a malformed or missing
// member restores.
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "memory_storage.hpp"
#include "views/combine/combine_unit.hpp"

namespace vl::desktop {
namespace {

using combine_ui::SortKey;
using Json = nlohmann::json;

// The record goes through the App both ways: load_settings fills the view's columns, and save
// turns them back into text. Here order and widths both hold five valid entries, and each width
// lies within its limits, so nothing is clamped and the two texts can be compared exactly.
TEST(CombineColumnsRecord, MovedAndResizedColumnsAreWrittenAndReadBack) {
  // Compared character for character with what dump() gives, so it must be in that form: no
  // spaces, members in alphabetical order, and whole widths written as 110.0, since 110 would be
  // an integer. A width of 300.5 passes through a float exactly, where 300.1 would not.
  constexpr std::string_view kColumns =
      R"({"order":["size","name","warnings","pages","modified"],"widths":[300.5,110.0,60.0,80.0,100.0]})";
  App app{register_units};
  app.load_settings(R"({"combine_columns":)" + std::string(kColumns) + "}");
  EXPECT_EQ(
      app.unit<CombineFilesView>().columns(),
      (combine_ui::CombineColumns{{SortKey::Size, SortKey::Name, SortKey::Warnings, SortKey::Pages, SortKey::Modified},
                                  std::array<float, 5>{300.5f, 110, 60, 80, 100}}));
  test::MemoryStorage storage;
  app.save(storage);
  const std::optional<std::string> text = storage.get_string(kSettingsKey);
  ASSERT_TRUE(text);
  // Taking out the one member keeps the other settings out of the comparison. If it were absent,
  // operator[] would give null, and the test would fail on the text "null".
  EXPECT_EQ(Json::parse(*text)["combine_columns"].dump(), kColumns);
}

TEST(CombineColumnsRecord, MalformedColumnsRestoreTheirDefaults) {
  using Order = std::array<SortKey, 5>;
  const Order by_default{SortKey::Name, SortKey::Pages, SortKey::Size, SortKey::Modified, SortKey::Warnings};
  // Differs from by_default in all five places, so an order that is only partly restored matches
  // neither.
  const Order moved{SortKey::Warnings, SortKey::Size, SortKey::Name, SortKey::Pages, SortKey::Modified};
  using Widths = std::optional<std::array<float, 5>>;
  // Columns away from the defaults, which each case's record replaces.
  const std::string moved_wide =
      R"({"combine_columns":{"order":["warnings","size","name","pages","modified"],"widths":[500,500,500,500,500]}})";
  // Each slot of widths has its own minimum, here 120, 110, 60, 80 and 100, and 4000 is the
  // maximum for all: 10000 becomes 4000, and 5 in the third slot becomes 60. A number too large
  // for a float, such as 1e39, is not clamped but discards the whole array. No widths at all is
  // nullopt, which is different from an array of minimums.
  const struct {
    std::string stored;
    Order order;
    Widths widths;
  } cases[] = {
      // Widths go by column, whatever order the columns show in.
      {R"({"order":["warnings","size","name","pages","modified"],"widths":[1,1,1,1,99999]})", moved,
       std::array<float, 5>{120, 110, 60, 80, 4000}},
      {R"({"order":["name","pages","size","modified","warnings"],"widths":[10000,170,5,110,300]})", by_default,
       std::array<float, 5>{4000, 170, 60, 110, 300}},
      {R"({"order":["warnings","size","name","pages","modified"],"widths":[200,170.5,4000,111,180]})", moved,
       std::array<float, 5>{200, 170.5f, 4000, 111, 180}},
      // A malformed order leaves the widths as stored, clamped.
      {R"({"order":["name","name","size","modified","warnings"],"widths":[1,1,1,1,1]})", by_default,
       std::array<float, 5>{120, 110, 60, 80, 100}},
      {R"({"order":["name","pages","size","modified"],"widths":null})", by_default, std::nullopt},
      {R"({"order":["name","pages","size","modified","Warnings"]})", by_default, std::nullopt},
      {R"({"order":["name","pages","size","modified","warnings",1]})", by_default, std::nullopt},
      {R"({"widths":[200,200,200,200]})", by_default, std::nullopt},
      {R"({"widths":[200,200,200,200,"200"]})", by_default, std::nullopt},
      {R"({"widths":[200,200,200,200,1e39]})", by_default, std::nullopt},
      {R"("columns")", by_default, std::nullopt},
  };
  App app{register_units};
  const CombineFilesView& view = app.unit<CombineFilesView>();
  for (const auto& c : cases) {
    // Starting each case from the moved columns means that one expecting the defaults can't pass
    // merely because its record was ignored.
    app.load_settings(moved_wide);
    ASSERT_EQ(view.columns().order, moved);
    app.load_settings(R"({"combine_columns":)" + c.stored + "}");
    EXPECT_EQ(view.columns().order, c.order) << c.stored;
    EXPECT_EQ(view.columns().widths, c.widths) << c.stored;
  }
  // A record without the member restores the defaults too.
  app.load_settings(moved_wide);
  // Loading replaces the columns rather than merging into them, so neither the moved order nor the
  // widths of 500 may survive.
  app.load_settings("{}");
  EXPECT_EQ(view.columns(), combine_ui::CombineColumns{});
}

}  // namespace
}  // namespace vl::desktop
