#include "content/inline_image.hpp"

#include <optional>

#include "cos/object_parser.hpp"
#include "filters/byte_classes.hpp"

namespace vl::content {

namespace {

using filters::is_regular;
using filters::is_whitespace;

// "ID" at pos, followed by white space, a delimiter or the end.
bool at_image_data(base::ByteSpan data, std::size_t pos) {
  if (data.size() - pos < 2 || data[pos] != 'I' || data[pos + 1] != 'D') return false;
  return pos + 2 == data.size() || !is_regular(data[pos + 2]);
}

// The first "EI" at or after from that is preceded by white space (or
// stands at from) and followed by white space, a delimiter or the end.
std::optional<std::size_t> find_end_marker(base::ByteSpan data, std::size_t from) {
  for (std::size_t o = from; o + 2 <= data.size(); ++o) {
    if (data[o] != 'E' || data[o + 1] != 'I') continue;
    if (o != from && !is_whitespace(data[o - 1])) continue;
    if (o + 2 == data.size() || !is_regular(data[o + 2])) return o;
  }
  return std::nullopt;
}

}  // namespace

InlineImageRead parse_inline_image(base::ByteSpan data, std::size_t offset) {
  cos::ObjectParser parser(data, offset);
  InlineImage image;
  while (true) {
    parser.skip_space_and_comments();
    if (at_image_data(data, parser.pos())) break;
    // A broken dictionary swallows the rest of the buffer.
    auto key = parser.parse_object();
    if (!key || key->kind() != cos::Object::Kind::Name) return {std::move(image), data.size(), true};
    auto value = parser.parse_object();
    if (!value) return {std::move(image), data.size(), true};
    image.dictionary.set(*key->as_name(), std::move(value).value());
  }
  // One byte after "ID", normally its white-space separator, whatever it is.
  const std::size_t start = std::min(parser.pos() + 3, data.size());
  const std::optional<std::size_t> marker = find_end_marker(data, start);
  if (!marker) {
    image.data.assign(data.begin() + static_cast<std::ptrdiff_t>(start), data.end());
    return {std::move(image), data.size(), true};
  }
  std::size_t stop = *marker;
  if (stop > start && is_whitespace(data[stop - 1])) --stop;  // one separator before EI
  image.data.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                    data.begin() + static_cast<std::ptrdiff_t>(stop));
  return {std::move(image), *marker + 2, false};
}

}  // namespace vl::content
