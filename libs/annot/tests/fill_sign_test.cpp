// The fill-and-sign test on stored annotations.
#include "annot/fill_sign.hpp"

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace vl::annot {
namespace {

TEST(FillSignItem, RulesInOrder) {
  // Object 3 is true, object 4 false.
  cos::Document doc = test::document_with_annotations({}, {.extra_objects = {"true", "false"}});
  const struct {
    const char* dict;
    bool mark;
  } rows[] = {
      {"<< /Subtype /Square /VLFillSign true >>", true},   // the program's own flag
      {"<< /Subtype /Square /VLFillSign 3 0 R >>", true},  // followed through a reference
      {"<< /Subtype /Square /VLFillSign 4 0 R >>", false},
      {"<< /Subtype /Square /VLFillSign (true) >>", false},        // not a boolean
      {"<< /Subtype /FreeText /IT /FreeTextTypeWriter >>", true},  // typewriter text
      {"<< /Subtype /FreeText /IT /FreeTextCallout >>", false},
      {"<< /Subtype /Stamp /Name /VLCheck >>", true},  // the four marks
      {"<< /Subtype /Stamp /Name /VLCross >>", true},
      {"<< /Subtype /Stamp /Name /VLDot >>", true},
      {"<< /Subtype /Stamp /Name /VLLine >>", true},
      {"<< /Subtype /Stamp /Name /VLTypedSignature >>", true},  // typed signatures
      {"<< /Subtype /Stamp /Name /Approved >>", false},
      {"<< /Subtype /Square /Name /VLCheck >>", false},                               // marks are stamps
      {"<< /Subtype /Stamp /Name /VLCustomSignature /VLPictureImage true >>", true},  // placed pictures
      {"<< /Subtype /Stamp /Name /VLCustomInitials /VLPictureImage 3 0 R >>", true},
      {"<< /Subtype /Stamp /Name /VLCustomSignature >>", false},
      {"<< /Subtype /Stamp /Name /VLCustomLogo /VLPictureImage true >>", false},
      {"<< /Subtype /Ink /Subj (Signature) >>", true},                                 // drawn signatures
      {"<< /Subtype /Ink /Subj <FEFF005300690067006E00610074007500720065> >>", true},  // as UTF-16
      {"<< /Subtype /Ink /Subj (Signature  ) >>", true},                               // the subject is trimmed
      {"<< /Subtype /Ink /Subj /Signature >>", true},                                  // a name reads as text too
      {"<< /Subtype /Ink /Subj (signature) >>", false},
      {"<< /Subtype /Ink >>", false},
      {"<< /Subtype 5 0 R /Name /VLCheck >>", false},  // Subtype must be written in place
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dict);
    EXPECT_EQ(is_fill_sign_item(doc, test::dict_of(row.dict)), row.mark);
  }
}

}  // namespace
}  // namespace vl::annot
