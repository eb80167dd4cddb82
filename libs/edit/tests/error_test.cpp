#include "edit/error.hpp"

#include <gtest/gtest.h>

namespace vl::edit {
namespace {

TEST(EditError, DisplayTexts) {
  const struct {
    Error error;
    std::string text;
  } cases[] = {
      // The page index is shown as passed, counted from 0.
      {Error::no_such_page(0), "page 0 does not exist"},
      {Error::no_such_page(18446744073709551615ULL), "page 18446744073709551615 does not exist"},
      {Error::message("type the watermark text first"), "type the watermark text first"},
      // A file-layer error keeps its own text.
      {Error(cos::Error(cos::Error::NotPdf{})), cos::Error(cos::Error::NotPdf{}).fmt()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.fmt(), c.text);
}

}  // namespace
}  // namespace vl::edit
