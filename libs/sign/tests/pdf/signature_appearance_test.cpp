/*
 * Checks the text drawn for a signature by searching decoded content streams for PDF string
 * literals. One test hands PDF dates straight to display_date; the other builds a stream per case
 * with appearance_stream, decodes it through content_of and looks for strings that must or must
 * not occur. The cases share one certificate and one date, so differences in the text come from
 * the box and the switches.
 */
#include "sign/signature_appearance.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cos/names.hpp"
#include "cos/stream.hpp"

namespace vl::sign::pdf {
namespace {

// The D: prefix is optional and missing parts print as 00. With "202" the year itself is
// incomplete, so it too becomes 00, not 0000.
TEST(DisplayDate, FieldsAndZone) {
  const std::pair<const char*, const char*> cases[] = {
      {"D:20240131235959+05'30'", "2024.01.31 23:59:59 +05'30'"},
      {"D:20240131235959Z", "2024.01.31 23:59:59 Z"},
      {"20240131235959", "2024.01.31 23:59:59"},
      {"D:2024", "2024.00.00 00:00:00"},
      {"202", "00.00.00 00:00:00"},  // a field that is not complete is 00
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(display_date(in), out) << in;
}

// A failed decode is recorded without stopping the test. The empty string returned then would
// satisfy the absence checks, so the recorded failure is what reveals it.
std::string content_of(const cos::Object& stream) {
  auto bytes = stream.as_stream()->decoded_content();
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
}

TEST(AppearanceStream, LinesFollowTheSwitches) {
  x509::Certificate cert;
  cert.subject = x509::Name::build("Ann Lee", "", "Acme", "", "DE");
  const std::string date = "D:20240131235959+05'30'";
  struct Case {
    const char* what;
    Rect rect;
    SignatureAppearance switches;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  SignatureAppearance no_labels;
  no_labels.show_labels = false;
  SignatureAppearance everything{true, true, true, true, true, true};
  SignatureAppearance no_name;
  no_name.show_name = false;
  // The default date spans two strings, so it is matched in halves. "Tm (Date: " proves the date
  // directly follows the text matrix, with no name line before it. The last three boxes must hold
  // no text object, hence no BT.
  const Case cases[] = {
      {"default",
       {0, 0, 200, 50},
       {},
       {"(Digitally signed by)", "(Ann Lee)", "(Date: 2024.01.31)", "(23:59:59 +05'30')"},
       {"Reason"}},
      {"no labels", {0, 0, 200, 50}, no_labels, {"(2024.01.31)"}, {"Digitally", "Date:"}},
      {"every line",
       {0, 0, 400, 120},
       everything,
       {"(DN: C=DE, O=Acme, CN=Ann Lee)", "(Reason: ok)", "(Location: Bonn)"},
       {}},
      {"no name column", {0, 0, 200, 50}, no_name, {"Tm (Date: "}, {"Ann Lee", "Digitally"}},
      {"invisible", {0, 0, 0, 0}, {}, {}, {"BT"}},
      {"one point high", {0, 0, 200, 1}, {}, {}, {"BT"}},
      {"x1 before x0", {200, 0, 100, 50}, {}, {}, {"BT"}},
  };
  for (const Case& c : cases) {
    const cos::Object stream = appearance_stream(c.rect, "Ann Lee", cert, c.switches, "ok", "Bonn", date);
    const std::string text = content_of(stream);
    for (const auto& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << c.what << ": " << p << "\n" << text;
    for (const auto& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << c.what << ": " << a << "\n" << text;
    // Even a box that shows no text must still yield a form XObject.
    const cos::Dictionary* d = stream.as_dict();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->get(cos::names::kSubtype)->is_name(cos::names::kForm));
  }
  // No labels with the name on: the name appears large and once in the
  // column, never as an empty first line.
  const std::string text = content_of(appearance_stream({0, 0, 200, 50}, "Ann Lee", cert, no_labels, {}, {}, date));
  std::size_t names = 0;
  for (std::size_t at = text.find("(Ann Lee)"); at != std::string::npos; at = text.find("(Ann Lee)", at + 1)) ++names;
  EXPECT_EQ(names, 2u);
  EXPECT_EQ(text.find("()"), std::string::npos);
}

}  // namespace
}  // namespace vl::sign::pdf
