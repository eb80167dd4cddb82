// Helpers shared by the content tests.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "content/content.hpp"

namespace vl::content::test {

inline std::string str(base::ByteSpan b) { return std::string(base::as_chars(b)); }

// The operations as the writer writes them: a compact, exact picture.
inline std::string written(const Content& content) { return str(serialize(content.operations)); }

// parse, write, parse again, write again: the second writing must equal the
// first and the second parse must drop nothing.
struct RoundTrip {
  Content first;
  base::ByteVec once;  // the first writing, which second borrows
  Content second;
  std::string first_written;
  std::string second_written;
};

inline RoundTrip round_trip(base::ByteSpan input) {
  RoundTrip r;
  r.first = parse(input);
  r.once = serialize(r.first.operations);
  r.first_written = str(r.once);
  r.second = parse(r.once);
  r.second_written = written(r.second);
  return r;
}

}  // namespace vl::content::test
