/*
 * Runs tables of pictures and dates through the picture code in both directions and finds the
 * picture in a field's format script. Showing a stored date is lenient: a value that can't be
 * split comes back as it was. Reading typed text is strict and gives nullopt unless the whole text
 * matches the picture and names a real day.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"
#include "xfa/date_picture.hpp"

namespace vl::xfa::data {
namespace {

TEST(DatePicture, SplitsIntoTokens) {
  EXPECT_EQ(date_tokens("MM/DD/YYYY"), (std::vector<std::string>{"mm", "/", "dd", "/", "yyyy"}));
  EXPECT_EQ(date_tokens("d mmm Yy"), (std::vector<std::string>{"d", " ", "mmm", " ", "yy"}));
}

TEST(DatePicture, ShowsStoredDates) {
  struct Case {
    const char* value;
    const char* picture;
    const char* shown;
  };
  // Numbers are padded to the token's width, so 5-1-2 under yyyy-mm-dd gives 0005-01-02. Tokens
  // with no number to show, such as mmm and HH, stay as written, and MM after HH: is still the
  // month.
  const Case cases[] = {
      {"2024-03-07", "MM/DD/YYYY", "03/07/2024"},
      {"2024-03-07", "m/d/yy", "3/7/24"},
      {" 2024-03-07 ", "dd.mm.yyyy", "07.03.2024"},
      {"5-1-2", "yyyy-mm-dd", "0005-01-02"},
      {"2024-13-45", "mm/dd", "13/45"},  // no range check on display
      {"2024-03-07T10", "mm/dd/yyyy", "2024-03-07T10"},
      {"2024-03", "mm/dd/yyyy", "2024-03"},
      {"2024-03-07", "dd mmm yyyy", "07 mmm 2024"},
      {"2024-03-07", "HH:MM", "HH:03"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_date(c.value, c.picture), c.shown) << c.value << " " << c.picture;
}

TEST(DatePicture, ReadsTypedDates) {
  struct Case {
    const char* text;
    const char* picture;
    std::optional<std::string> iso;
  };
  // Two-digit years turn at 50: 49 reads as 2049 and 50 as 1950. A trailing x or the wrong
  // separator refuses the whole text.
  const Case cases[] = {
      {"3/7/24", "m/d/yy", "2024-03-07"},
      {"3/7/49", "m/d/yy", "2049-03-07"},
      {"3/7/50", "m/d/yy", "1950-03-07"},
      {"03/07/2024", "mm/dd/yyyy", "2024-03-07"},
      {" 12/31/1999 ", "MM/DD/YYYY", "1999-12-31"},
      {"13/07/2024", "mm/dd/yyyy", std::nullopt},
      // Days past the month's end name no date (leap years known).
      {"02/31/2024", "mm/dd/yyyy", std::nullopt},
      {"02/29/2023", "mm/dd/yyyy", std::nullopt},
      {"02/29/2024", "mm/dd/yyyy", "2024-02-29"},
      {"02/29/1900", "mm/dd/yyyy", std::nullopt},
      {"02/29/2000", "mm/dd/yyyy", "2000-02-29"},
      {"04/31/2024", "mm/dd/yyyy", std::nullopt},
      {"3/7/2024x", "m/d/yyyy", std::nullopt},
      {"3-7-2024", "m/d/yyyy", std::nullopt},
      {"07 mmm 2024", "dd mmm yyyy", std::nullopt},  // no month
      {"soon", "mm/dd/yyyy", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_date(c.text, c.picture), c.iso) << c.text << " " << c.picture;
}

TEST(DatePicture, ReadsTheFieldsFormatAction) {
  test::FormDocument f;
  const auto picture_of = [&](const std::string& field) {
    return field_date_picture(f.document(), f.add_parsed(field));
  };
  EXPECT_EQ(picture_of("<< /AA << /F << /S /JavaScript /JS (AFDate_FormatEx\\(\"mm/dd/yyyy\", 1\\);) >> >> >>"),
            "mm/dd/yyyy");
  EXPECT_EQ(picture_of("<< /AA << /F << /JS (AFNumber_Format\\(2\\)) >> >> >>"), std::nullopt);
  // The script ends inside the quoted picture, so there is no complete picture to return.
  EXPECT_EQ(picture_of("<< /AA << /F << /JS (AFDate_FormatEx\\(\"mm) >> >> >>"), std::nullopt);
  EXPECT_EQ(picture_of("<< /T (x) >>"), std::nullopt);
}

}  // namespace
}  // namespace vl::xfa::data
