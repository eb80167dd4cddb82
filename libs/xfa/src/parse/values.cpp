// Measurements, colours, whole numbers and flags of template attributes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/utf8.hpp"
#include "readers.hpp"
#include "xfa/limits.hpp"
#include "xfa/parse.hpp"

namespace vl::xfa::parse {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Sign, digits with an optional point (".5" and "5." too), no exponent.
std::optional<double> decimal(std::string_view text) {
  text = base::utf8::trim(text);
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool digits = false;
  bool point = false;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  std::string number(text.substr(text[0] == '+' ? 1 : 0));
  if (number.starts_with('.')) number.insert(0, "0");
  if (number.starts_with("-.")) number.insert(1, "0");
  if (number.ends_with('.')) number += '0';
  double value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> parse_measurement(std::string_view text) {
  text = base::utf8::trim(text);
  std::size_t split = 0;
  while (split < text.size() && !is_letter(text[split]) && text[split] != '%') ++split;
  const auto number = decimal(text.substr(0, split));
  if (!number) return std::nullopt;
  const std::string_view unit = base::utf8::trim(text.substr(split));
  double factor = 0;
  if (unit.empty() || unit == "pt") {
    factor = 1;
  } else if (unit == "mm") {
    factor = 2.834645669291339;
  } else if (unit == "cm") {
    factor = 28.346456692913385;
  } else if (unit == "in") {
    factor = 72;
  } else if (unit == "px") {
    factor = 0.75;
  } else if (unit == "pc") {
    factor = 12;
  } else {
    return std::nullopt;
  }
  return std::clamp(*number * factor, -kMaxLength, kMaxLength);
}

std::optional<model::Color> parse_color(std::string_view text) {
  double parts[3] = {0, 0, 0};
  std::size_t at = 0;
  for (double& part : parts) {
    if (at > text.size()) return std::nullopt;
    std::size_t end = text.find(',', at);
    if (end == std::string_view::npos) end = text.size();
    const auto v = decimal(text.substr(at, end - at));
    if (!v) return std::nullopt;
    part = std::clamp(*v / 255.0, 0.0, 1.0);
    at = end + 1;
  }
  return model::Color{parts[0], parts[1], parts[2]};
}

std::optional<std::uint64_t> unsigned_number(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  std::string_view t = base::utf8::trim(*text);
  if (t.starts_with('+')) t.remove_prefix(1);
  if (t.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

std::optional<std::int64_t> signed_number(const std::string* text) {
  if (text == nullptr) return std::nullopt;
  std::string_view t = base::utf8::trim(*text);
  const bool plus = t.starts_with('+');
  if (plus) t.remove_prefix(1);
  if (t.empty() || (plus && t.starts_with('-'))) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return value;
}

bool flag(const std::string* text) { return text != nullptr && (*text == "1" || *text == "true"); }

std::optional<double> measure_attribute(const xml::Node& element, std::string_view name) {
  const std::string* text = element.attribute(name);
  return text == nullptr ? std::nullopt : parse_measurement(*text);
}

std::optional<double> number_attribute(const xml::Node& element, std::string_view name) {
  const std::string* text = element.attribute(name);
  return text == nullptr ? std::nullopt : decimal(*text);
}

bool attribute_is(const xml::Node& element, std::string_view name, std::string_view value) {
  const std::string* text = element.attribute(name);
  return text != nullptr && *text == value;
}

}  // namespace vl::xfa::parse
