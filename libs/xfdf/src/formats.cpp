/*
 * Converts between stored PDF values and the text used in data files, in both directions. For
 * writing, an entry is resolved through its reference and then turned into plain text, a colour
 * code or escaped XML; for reading, text is parsed into numbers and colours. The functions share
 * no state and return no error objects: unusable input gives no value, an empty list or a shorter
 * one.
 */
#include "formats.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/utf8.hpp"
#include "content/number_text.hpp"
#include "cos/pdf_string.hpp"
#include "forms/texts.hpp"

namespace vl::xfdf::detail {

std::string format_number(double value) { return content::format_number(value, 4); }

std::optional<std::string> format_color(const std::vector<double>& numbers) {
  double rgb[3] = {};
  if (numbers.size() == 1) {
    rgb[0] = rgb[1] = rgb[2] = numbers[0];
  } else if (numbers.size() == 3) {
    std::copy(numbers.begin(), numbers.end(), rgb);
  } else if (numbers.size() == 4) {
    // Black darkens each channel: 1, 0, 0, 0.5 gives k = 0.5 and RGB 0, 0.5, 0.5, which is written
    // "#008080".
    const double k = 1 - numbers[3];
    for (int i = 0; i < 3; ++i) rgb[i] = (1 - numbers[i]) * k;
  } else {
    return std::nullopt;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text = "#";
  for (double channel : rgb) {
    // Clamping before scaling keeps an out-of-range channel within two hex digits: 1.2 becomes FF
    // and -0.1 becomes 00.
    const double scaled = std::clamp(std::round(std::clamp(channel, 0.0, 1.0) * 255), 0.0, 255.0);
    const int v = static_cast<int>(scaled);
    text += kHex[v >> 4];
    text += kHex[v & 15];
  }
  return text;
}

namespace {

bool is_xml_char(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const base::utf8::Char c = base::utf8::read(text, at);
    const std::string_view bytes = text.substr(at, c.length);
    at += c.length;
    // The position has already moved past the character, so dropping it cannot stall the loop.
    if (!c.valid || !is_xml_char(c.value)) continue;
    switch (c.value) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // An XML parser turns a raw carriage return into a line feed; the character reference
      // survives reading.
      case '\r': out += "&#13;"; break;
      default: out += bytes;
    }
  }
  return out;
}

std::vector<double> number_list(const cos::Document& document, const cos::Object* entry) {
  std::vector<double> numbers;
  if (entry == nullptr) return numbers;
  const auto resolved = follow(document, *entry);
  const cos::Object::Array* array = resolved->as_array();
  if (array == nullptr) return numbers;
  for (const cos::Object& element : *array) {
    const auto value = follow(document, element)->as_f64();
    if (!value) continue;
    // One non-finite number discards the whole list, while an element of another kind is merely
    // skipped. The result can therefore be shorter than the array, and callers that need a fixed
    // count must check it.
    if (!std::isfinite(*value)) return {};
    numbers.push_back(*value);
  }
  return numbers;
}

// A missing key and an entry of another kind look the same to the caller: both give no value.
std::optional<std::string> dict_text(const cos::Document& document, const cos::Dictionary& dict, std::string_view key) {
  const cos::Object* entry = dict.get(key);
  if (entry == nullptr) return std::nullopt;
  const auto resolved = follow(document, *entry);
  if (const cos::PdfString* s = resolved->as_string()) return s->to_text();
  if (const base::ByteVec* name = resolved->as_name()) return forms::name_text(*name);
  return std::nullopt;
}

std::string name_utf8(const base::ByteVec& name) { return base::utf8::lossy(base::ByteSpan(name)); }

std::optional<double> parse_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // from_chars does not accept a leading plus, so it is removed first. A lone "+" leaves empty
  // text, which then fails to parse.
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text such as "12pt". The finite check is needed because
  // from_chars also reads "inf" and "nan".
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::vector<double> parse_numbers(std::string_view text) {
  std::vector<double> numbers;
  std::size_t start = 0;
  const auto is_separator = [](char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
  };
  // The index runs one past the text so that the end closes the last piece. In "1, 2;x" the comma
  // closes 1, the blank closes an empty piece, the semicolon closes 2, and x is dropped, leaving 1
  // and 2. A dropped piece moves later numbers forward.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !is_separator(text[i])) continue;
    if (i > start) {
      if (auto value = parse_number(text.substr(start, i - start))) numbers.push_back(*value);
    }
    start = i + 1;
  }
  return numbers;
}

std::optional<std::array<double, 3>> parse_color(std::string_view text) {
  while (!text.empty() &&
         (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' || text.front() == '\r')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  while (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Exactly six digits must remain, so the short form "#FFF" is refused.
  if (text.size() != 6) return std::nullopt;
  std::array<double, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    const char* first = text.data() + 2 * i;
    // Both characters of a pair must be consumed, so "1G" fails. "#FF8000" gives 1, 128/255 (about
    // 0.502) and 0.
    const auto [end, ec] = std::from_chars(first, first + 2, v, 16);
    if (ec != std::errc() || end != first + 2) return std::nullopt;
    rgb[i] = v / 255.0;
  }
  return rgb;
}

cos::Object real_array(const std::vector<double>& numbers) {
  cos::Object::Array array;
  array.reserve(numbers.size());
  for (double n : numbers) array.emplace_back(n);
  return cos::Object(std::move(array));
}

}  // namespace vl::xfdf::detail
