#include "filters/find_keyword.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vl::filters {
namespace {

TEST(FindKeyword, FirstWholeWordInTheRange) {
  struct Case {
    std::string data;
    std::size_t from, to;
    std::size_t found;
  };
  const Case cases[] = {
      {"ab endobj", 0, 99, 3},         // at the end of the data
      {"endobjx endobj\n", 0, 99, 8},  // endobjx is another word
      {"endobj/Next", 0, 99, 0},       // a delimiter ends the word
      {"xendobj ", 0, 99, 1},          // what comes before does not matter
      {"ab endobj", 0, 6, 6},          // past the range: the range's end
      {"ab endobj", 4, 99, 9},         // begins before from: not found
      {"ab", 5, 9, 2},                 // from past the data
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(find_keyword(base::as_bytes(c.data), c.from, c.to, "endobj"), c.found);
  }
}

}  // namespace
}  // namespace vl::filters
