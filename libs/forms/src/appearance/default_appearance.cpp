/*
 * Reads a default-appearance text into a font name, a size and a colour operator ready to be
 * written into content. The text is cut into tokens and scanned once from left to right; each
 * recognised operator looks back at the operands before it, so a later one replaces what an
 * earlier one set. Operands are checked by a strict number reader, and colours are then copied as
 * spelled.
 */
#include <charconv>
#include <cmath>
#include <vector>

#include "appearance_detail.hpp"

namespace vl::forms::appearance {

namespace {

// Sizes above this are hostile; no viewer draws field text that large.
constexpr double kMaxFontSize = 300;

std::string joined(const std::vector<std::string_view>& tokens, std::size_t from, std::size_t to, std::string_view op) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) out += std::string(tokens[i]) + " ";
  return out + std::string(op);
}

}  // namespace

namespace detail {

// The tokens are views into text, which must outlive them.
std::vector<std::string_view> da_tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0'; };
  while (i < text.size()) {
    while (i < text.size() && space(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !space(text[i])) ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

// The spelling is checked by hand before from_chars runs, since that would accept "inf" and stop
// quietly at trailing characters. "-.5e1" gives -5, while "1e", "." and "2x" give none.
std::optional<double> decimal(std::string_view token) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  const std::size_t digits_from = i;
  bool digits = false;
  while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, digits = true;
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i, digits = true;
  }
  if (!digits) return std::nullopt;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < token.size() && (token[j] == '+' || token[j] == '-')) ++j;
    const std::size_t exp_from = j;
    while (j < token.size() && std::isdigit(static_cast<unsigned char>(token[j]))) ++j;
    if (j == exp_from) return std::nullopt;
    i = j;
  }
  if (i != token.size()) return std::nullopt;
  double value = 0;
  // from_chars takes no leading plus, so the sign is cut off here and a minus is applied again at
  // the end.
  const std::string_view body = token.substr(digits_from);
  const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  (void)end;
  // Out of range: too small to tell from 0 with a negative exponent, else
  // too large for a double.
  if (ec == std::errc::result_out_of_range) {
    // "1e-400" becomes 0 and "1e400" infinity, which parse_da rejects with its isfinite tests.
    value = body.find("e-") != body.npos || body.find("E-") != body.npos ? 0.0 : HUGE_VAL;
  } else if (ec != std::errc())
    return std::nullopt;
  return token[0] == '-' ? -value : value;
}

}  // namespace detail

// The result owns its strings, so text may be a temporary. A colour operator with missing or
// unusable operands is ignored and leaves the earlier colour in place.
DefaultAppearance parse_da(std::string_view text) {
  DefaultAppearance da;
  const std::vector<std::string_view> tokens = detail::da_tokens(text);
  const auto numeric = [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      // An operand too large for a double would be written into content
      // as it stands; no viewer reads it as a colour.
      const std::optional<double> v = detail::decimal(tokens[j]);
      if (!v || !std::isfinite(*v)) return false;
    }
    return true;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string_view t = tokens[i];
    if (t == "Tf" && i >= 2) {
      std::string_view font = tokens[i - 2];
      while (!font.empty() && font.front() == '/') font.remove_prefix(1);
      da.font = std::string(font);
      const std::optional<double> size = detail::decimal(tokens[i - 1]);
      // A size that is unreadable, negative or infinite becomes 0, which the text layout takes as
      // a request for automatic sizing; 500 becomes 300.
      da.size = size && std::isfinite(*size) && *size >= 0 ? std::min(*size, kMaxFontSize) : 0;
    } else if (t == "g" && i >= 1 && numeric(i - 1, i)) {
      da.colour = joined(tokens, i - 1, i, "g");
    } else if (t == "rg" && i >= 3 && numeric(i - 3, i)) {
      da.colour = joined(tokens, i - 3, i, "rg");
    } else if (t == "k" && i >= 4 && numeric(i - 4, i)) {
      da.colour = joined(tokens, i - 4, i, "k");
    }
  }
  return da;
}

}  // namespace vl::forms::appearance
