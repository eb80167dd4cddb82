/*
 * Reads a font's encoding entry in one pass, so that later questions about it need no document,
 * and turns a differences array into calls of one code with one glyph name each.
 */
#include "encoding_value.hpp"

#include <limits>

#include "cos/names.hpp"

namespace vl::fonts::detail {

namespace names = cos::names;

namespace {

constexpr std::uint32_t kLastCode = std::numeric_limits<std::uint32_t>::max();

}  // namespace

EncodingValue read_encoding_value(const cos::Document& document, const cos::Dictionary& font) {
  EncodingValue value;
  value.encoding = cos::resolve(document, font, names::kEncoding);
  // A stream is no encoding dictionary: only a Dictionary object counts.
  if (value.encoding->kind() == cos::Object::Kind::Dictionary) {
    // The two-argument form ties the dictionary pointer to the resolved object it points into.
    const cos::Resolved<cos::Dictionary> dict(value.encoding, value.encoding->as_dict());
    value.base = cos::name(document, dict, names::kBaseEncoding);
    value.differences = cos::array(document, dict, names::kDifferences);
  }
  return value;
}

const base::ByteVec* EncodingValue::base_name() const {
  // A name under /BaseEncoding wins; otherwise /Encoding itself may be the name.
  if (base) return base.get();
  return encoding ? encoding->as_name() : nullptr;
}

const cos::Object::Array* EncodingValue::differences_array() const { return differences.get(); }

void for_each_difference(const cos::Object::Array& differences,
                         const std::function<void(std::uint32_t, std::string_view)>& f) {
  std::uint32_t code = 0;
  for (const cos::Object& element : differences) {
    if (const std::int64_t* n = std::get_if<std::int64_t>(&element.value())) {
      // Compared as 64-bit before narrowing, so nothing wraps: -3 gives 0 and 4294967300 gives
      // 4294967295.
      code = *n < 0 ? 0 : *n > kLastCode ? kLastCode : static_cast<std::uint32_t>(*n);
    } else if (const base::ByteVec* glyph = element.as_name()) {
      f(code, base::as_chars(*glyph));
      // Stays on the last code instead of wrapping to 0. For [65 /A /B 97 /a] the calls are 65 A,
      // 66 B, 97 a.
      if (code != kLastCode) ++code;
    }
  }
}

}  // namespace vl::fonts::detail
