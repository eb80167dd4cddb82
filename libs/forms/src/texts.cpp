/*
 * Turns the names, strings and streams of a form into text, and name text back into bytes.
 * name_text and decode_pdf_name are a pair: the first escapes what the second restores.
 * read_value_texts and read_action_script resolve references first and branch on the object's type
 * after that, with object_text handling a single string or name and bounded_content capping how
 * much of a stream is decoded. An object of any other type gives no text and raises no error.
 */
#include "forms/texts.hpp"

#include "base/digit_value.hpp"
#include "base/utf8.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "forms/limits.hpp"

namespace vl::forms {

namespace names = cos::names;

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// A stream's data decoded, or none when it fails or is longer than a form
// value or script can usefully be.
std::optional<base::ByteVec> bounded_content(const cos::Stream& stream) {
  auto decoded = stream.decoded_content_limited(limits::kMaxScriptBytes);
  if (!decoded.ok()) return std::nullopt;
  return std::move(decoded).value();
}

}  // namespace

// '#' is escaped even in valid UTF-8, so that decode_pdf_name can tell it from an escape: "A#"
// becomes "A#23". Bytes that are not valid UTF-8 as a whole keep just '!' to '~' as they are, so a
// lone E9 becomes "#E9".
std::string name_text(base::ByteSpan bytes) {
  const std::string_view chars = base::as_chars(bytes);
  std::string out;
  out.reserve(chars.size());
  const bool utf8 = base::utf8::is_valid(chars);
  for (const char c : chars) {
    // Unsigned, since a negative char shifted right would index before kHex.
    const auto b = static_cast<unsigned char>(c);
    if (c != '#' && (utf8 || (b >= '!' && b <= '~'))) {
      out += c;
    } else {
      out += '#';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

// A '#' without two hex digits after it stands for itself: "#4" stays two bytes, while "#41" gives
// "A".
base::ByteVec decode_pdf_name(std::string_view text) {
  base::ByteVec out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '#' && i + 2 < text.size() && base::hex_digit_value(text[i + 1]) >= 0 &&
        base::hex_digit_value(text[i + 2]) >= 0) {
      out.push_back(
          static_cast<std::uint8_t>(base::hex_digit_value(text[i + 1]) * 16 + base::hex_digit_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(static_cast<std::uint8_t>(text[i]));
    }
  }
  return out;
}

std::optional<std::string> object_text(const cos::Object& object) {
  if (const cos::PdfString* s = object.as_string()) return s->to_text();
  if (const base::ByteVec* n = object.as_name()) return name_text(*n);
  return std::nullopt;
}

// A null object gives an empty list. Items that are neither string nor name, nested arrays and
// streams included, are left out, so positions in the result need not match those in the array.
std::vector<std::string> read_value_texts(const cos::Document& document, const cos::Object* object) {
  std::vector<std::string> texts;
  if (object == nullptr) return texts;
  const cos::Resolved<cos::Object> value = cos::resolve(document, cos::Resolved<cos::Object>(*object));
  if (const cos::Object::Array* items = value->as_array()) {
    for (const cos::Object& item : *items) {
      if (auto text = object_text(*cos::resolve(document, cos::Resolved<cos::Object>(value, &item)))) {
        texts.push_back(std::move(*text));
      }
    }
  } else if (const cos::Stream* stream = value->as_stream()) {
    if (auto bytes = bounded_content(*stream)) texts.push_back(cos::PdfString::to_text(*bytes));
  } else if (auto text = object_text(*value)) {
    texts.push_back(std::move(*text));
  }
  return texts;
}

std::optional<std::string> read_action_script(const cos::Document& document, const cos::Object& action) {
  const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(action));
  if (!dict) return std::nullopt;
  const cos::Resolved<cos::Object> js = cos::resolve(document, dict, names::kJS);
  if (const cos::PdfString* s = js->as_string()) return s->to_text();
  // A script stream is text as a script string is: UTF-16BE or UTF-8 after
  // their byte order marks, else PDFDocEncoding.
  if (const cos::Stream* stream = js->as_stream()) {
    if (auto bytes = bounded_content(*stream)) return cos::PdfString::to_text(*bytes);
  }
  return std::nullopt;
}

}  // namespace vl::forms
