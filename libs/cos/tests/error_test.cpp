/*
 * Pins the exact texts that fmt() gives, the position of chosen alternatives in the error's
 * variant, and the conversion of a filter error into a Decode error. The errors are built
 * directly, so no document is loaded.
 */
#include "cos/error.hpp"

#include <gtest/gtest.h>

namespace vl::cos {
namespace {

TEST(Error, DisplayTextsAreExact) {
  // Object ids print with their generation, so {7, 2} becomes "7 2 R", while MissingObject carries
  // a number alone.
  const std::pair<Error, std::string> rows[] = {
      {Error::NotPdf{}, "not a PDF file (no %PDF- header)"},
      {Error::syntax("unterminated string", 1234), "syntax error at byte 1234: unterminated string"},
      {Error::syntax("x", 0), "syntax error at byte 0: x"},
      {Error::MissingObject{7}, "object 7 is missing"},
      {Error::NotADictionary{{7, 2}}, "object 7 2 R is not a dictionary"},
      {Error::NotADictionary{{5, 0}}, "object 5 0 R is not a dictionary"},
      {Error::Decode{"m"}, "stream data could not be decoded: m"},
      {Error::PasswordRequired{}, "the document is protected by a password"},
      {Error::WrongPassword{}, "the password is incorrect"},
      {Error::UnsupportedSecurity{"revision 9"}, "unsupported security: revision 9"},
      {Error::LockPoisoned{}, "internal lock poisoned"},
      {Error::ReadOnly{}, "this document was opened read-only with a decode limit and cannot be saved"},
  };
  for (const auto& [error, text] : rows) EXPECT_EQ(error.fmt(), text);
}

// An alternative inserted before ReadOnly moves it off index 9 and fails here; new ones can go
// after it.
TEST(Error, VariantOrderIsFixed) {
  EXPECT_EQ(Error(Error::NotPdf{}).value().index(), 0u);
  EXPECT_EQ(Error(Error::Syntax{}).value().index(), 1u);
  EXPECT_EQ(Error(Error::Decode{}).value().index(), 4u);
  EXPECT_EQ(Error(Error::ReadOnly{}).value().index(), 9u);
  EXPECT_TRUE(Error(Error::WrongPassword{}).is<Error::WrongPassword>());
  // This stops the test before the next line could dereference null. The pointer leads into a
  // temporary Error, valid only until the statement ends.
  ASSERT_NE(Error(Error::MissingObject{3}).get_if<Error::MissingObject>(), nullptr);
  EXPECT_EQ(Error(Error::MissingObject{3}).get_if<Error::MissingObject>()->number, 3u);
}

TEST(Error, FromFilterErrorKeepsTheFilterText) {
  // The limit given here, 1073741824, must come back digit for digit in the text.
  const Error e = Error::from_filter_error(filters::FilterError::limit_exceeded(1073741824));
  EXPECT_EQ(e, Error(Error::Decode{"decoded output exceeds the limit of 1073741824 bytes"}));
  EXPECT_EQ(e.fmt(), "stream data could not be decoded: decoded output exceeds the limit of 1073741824 bytes");
}

}  // namespace
}  // namespace vl::cos
