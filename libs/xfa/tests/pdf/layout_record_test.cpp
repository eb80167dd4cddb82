/*
 * Covers the /VLXfaLayout record in the AcroForm from two sides: needs_layout, which uses it to
 * decide whether a form still has to be laid out, and stored_layout_info, which reads its counts
 * and warnings back within limits. Each case builds a fresh document from a catalog fragment.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"
#include "xfa/form.hpp"

namespace vl::xfa {
namespace {

using test::FormDocument;
using test::ref;

// Layout is due if there are packets, no record dictionary, and either no fields or a request
// through NeedsRendering. The record outweighs the request, so a form is not laid out twice.
TEST(NeedsLayout, OnlyDynamicFormsWithoutARecord) {
  struct Case {
    const char* what;
    std::string catalog;  // S for the template stream
    bool needs;
  };
  const Case cases[] = {
      {"no fields", "/AcroForm << /XFA S >>", true},
      {"a static form", "/AcroForm << /XFA S /Fields [1 0 R] >>", false},
      {"a static form asking for rendering", "/NeedsRendering true /AcroForm << /XFA S /Fields [1 0 R] >>", true},
      {"asking in the AcroForm", "/AcroForm << /XFA S /Fields [1 0 R] /NeedsRendering true >>", true},
      {"laid out before", "/NeedsRendering true /AcroForm << /XFA S /VLXfaLayout << /Pages 2 >> >>", false},
      {"a record that is not a dictionary", "/AcroForm << /XFA S /VLXfaLayout 5 >>", true},
      {"no packets", "/AcroForm << >>", false},
  };
  for (const Case& c : cases) {
    FormDocument f;
    std::string catalog = c.catalog;
    // The blanks on both sides keep the search from hitting an S inside a name, and at + 1 leaves
    // them in place.
    if (const auto at = catalog.find(" S "); at != std::string::npos) {
      catalog.replace(at + 1, 1, ref(f.stream("<template/>")));
    }
    EXPECT_EQ(needs_layout(f.with_catalog(catalog)), c.needs) << c.what;
  }
}

// Odd records are read leniently: counts are held to 0..100000, 3.0 passes as 3, 3.5 counts as 0,
// and warnings that are not strings are skipped.
TEST(LayoutRecord, ReadsBackWithinItsBounds) {
  struct Case {
    const char* record;
    std::uint64_t pages;
    std::uint64_t fields;
    std::size_t warnings;
  };
  const Case cases[] = {
      {"<< /Pages 2000000 /Fields -5 >>", 100000, 0, 0},
      {"<< /Pages 3.0 >>", 3, 0, 0},
      {"<< /Pages 3.5 >>", 0, 0, 0},
      {"<< /Warnings [(a) 1 (b) /c] >>", 0, 0, 2},
  };
  for (const Case& c : cases) {
    FormDocument f;
    const auto info =
        pdf::stored_layout_info(f.with_catalog("/AcroForm << /VLXfaLayout " + std::string(c.record) + " >>"));
    ASSERT_TRUE(info.has_value()) << c.record;
    EXPECT_EQ(info->pages, c.pages) << c.record;
    EXPECT_EQ(info->fields, c.fields) << c.record;
    EXPECT_EQ(info->warnings.size(), c.warnings) << c.record;
  }
  std::string many = "[";
  // A number follows each string, so the limit of 100 is shown to count kept warnings and not
  // array entries: the last one is w99, not w49.
  for (int i = 0; i < 150; ++i) many += "(w" + std::to_string(i) + ") 0 ";
  FormDocument f;
  const auto info =
      pdf::stored_layout_info(f.with_catalog("/AcroForm << /VLXfaLayout << /Warnings " + many + "] >> >>"));
  ASSERT_TRUE(info.has_value());
  ASSERT_EQ(info->warnings.size(), 100u);
  EXPECT_EQ(info->warnings.back(), "w99");
  FormDocument none;
  EXPECT_FALSE(pdf::stored_layout_info(none.with_catalog("/AcroForm << >>")).has_value());
}

}  // namespace
}  // namespace vl::xfa
