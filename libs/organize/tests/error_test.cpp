// The display texts users see, exactly.
#include <gtest/gtest.h>

#include "organize/error.hpp"
#include "organize/labels.hpp"
#include "organize/outline.hpp"

namespace vl::organize {
namespace {

using outline::OutlineError;

TEST(ErrorText, EveryVariantShowsItsMessage) {
  struct Case {
    Error error;
    const char* text;
  };
  // The largest 64-bit index is the edge case: adding 1 in 64 bits would give 0 and the text "page
  // 0", so the expected number is one more than the type can hold. Box and plain messages appear
  // exactly as given, while label_error puts a sentence in front of its own.
  const Case cases[] = {
      {Error::NoPageTree{}, "the document has no page tree"},
      {Error::page_out_of_range(7), "page 8 does not exist"},  // the index counted from 1, as users count
      {Error::page_out_of_range(0), "page 1 does not exist"},
      {Error::page_out_of_range(18446744073709551615u), "page 18446744073709551616 does not exist"},  // no wrap
      {Error::LastPage{}, "a document must keep at least one page"},
      {Error::invalid_box("the media box can't be removed"), "the media box can't be removed"},
      {Error::invalid("rotation must be a multiple of 90 degrees"), "rotation must be a multiple of 90 degrees"},
      {cos::Error(cos::Error::NotADictionary{{12, 0}}), "object 12 0 R is not a dictionary"},  // unchanged
      {labels::label_error("a page number overflows"), "Page labels could not be processed: a page number overflows"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.fmt(), c.text);
  // Label errors have no variant of their own; they arrive as Invalid, with the longer text
  // already inside.
  EXPECT_TRUE(labels::label_error("x").is<Error::Invalid>());
}

TEST(ErrorText, OutlineErrorsShowTheirMessageAndWrapOthersUnchanged) {
  struct Case {
    OutlineError error;
    const char* text;
  };
  // A bookmark's path is shown as held, counted from 0, unlike page numbers: {0, 2} prints as [0,
  // 2], yet page index 3 prints as page 4. An empty path prints as [].
  const Case cases[] = {
      {OutlineError::NoBookmark{{0, 2}}, "there is no bookmark at [0, 2]"},
      {OutlineError::NoBookmark{{}}, "there is no bookmark at []"},
      {OutlineError::NoBookmark{{5}}, "there is no bookmark at [5]"},
      {OutlineError::MovedIntoItself{}, "a bookmark cannot be moved inside itself"},
      {OutlineError::EmptyTitle{}, "the title must not be empty"},
      {OutlineError::NoHeadings{}, "this document has no tagged headings to make bookmarks from"},
      {Error::page_out_of_range(3), "page 4 does not exist"},
      {cos::Error(cos::Error::NotADictionary{{4, 0}}), "object 4 0 R is not a dictionary"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.fmt(), c.text);
  // A file-layer error is carried as itself, not inside organize::Error.
  EXPECT_TRUE(OutlineError(cos::Error(cos::Error::ReadOnly{})).is<cos::Error>());
}

}  // namespace
}  // namespace vl::organize
