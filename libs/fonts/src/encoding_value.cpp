#include "encoding_value.hpp"

#include <limits>

#include "cos/names.hpp"
#include "font_values.hpp"

namespace vl::fonts::detail {

namespace names = cos::names;

namespace {

constexpr std::uint32_t kLastCode = std::numeric_limits<std::uint32_t>::max();

}  // namespace

EncodingValue read_encoding_value(const cos::Document& document, const cos::Dictionary& font) {
  EncodingValue value;
  value.encoding = resolved(document, font, names::kEncoding);
  // A stream is no encoding dictionary: only a Dictionary object counts.
  const cos::Dictionary* dict =
      value.encoding && value.encoding->kind() == cos::Object::Kind::Dictionary
          ? value.encoding->as_dict()
          : nullptr;
  if (dict) {
    value.base = resolved(document, *dict, names::kBaseEncoding);
    value.differences = resolved(document, *dict, names::kDifferences);
  }
  return value;
}

const base::ByteVec* EncodingValue::base_name() const {
  if (base) return base->as_name();
  return encoding ? encoding->as_name() : nullptr;
}

const cos::Object::Array* EncodingValue::differences_array() const {
  return differences ? differences->as_array() : nullptr;
}

void for_each_difference(const cos::Object::Array& differences,
                         const std::function<void(std::uint32_t, std::string_view)>& f) {
  std::uint32_t code = 0;
  for (const cos::Object& element : differences) {
    if (const std::int64_t* n = std::get_if<std::int64_t>(&element.value())) {
      code = *n < 0 ? 0 : *n > kLastCode ? kLastCode : static_cast<std::uint32_t>(*n);
    } else if (const base::ByteVec* glyph = element.as_name()) {
      f(code, base::as_chars(*glyph));
      if (code != kLastCode) ++code;
    }
  }
}

}  // namespace vl::fonts::detail
