/*
 * Supplies the fixed choice lists and the state changes behind a field's format, range and
 * calculation settings, without drawing anything. The list functions return views of constant
 * arrays, and the positions in those arrays are what the settings store or are matched against, so
 * the order of entries matters. The other functions read or change a format, range or calculation
 * passed in by reference, and keep what is already set where a choice is made again.
 */
#include "desktop/dialogs/field_props/field_format.hpp"

#include <algorithm>
#include <iterator>

#include "forms/af/number_format.hpp"

namespace vl::desktop::prepare {
namespace {

namespace f = forms::af::formats;
namespace c = forms::af::calculations;

constexpr std::string_view kDatePatterns[] = {
    "m/d",      "m/d/yy",     "mm/dd/yy",   "mm/yy",       "d-mmm",        "d-mmm-yy",       "dd-mmm-yy",
    "yy-mm-dd", "mmm-yy",     "mmmm-yy",    "mmm d, yyyy", "mmmm d, yyyy", "m/d/yy h:MM tt", "m/d/yy HH:MM",
    "m/d/yyyy", "mm/dd/yyyy", "yyyy-mm-dd", "dd/mm/yyyy"};
constexpr std::string_view kTimePatterns[] = {"HH:MM", "h:MM tt", "HH:MM:ss", "h:MM:ss tt"};
constexpr std::string_view kSpecialChoices[] = {"Zip Code", "Zip Code + 4", "Phone Number", "Social Security Number",
                                                "Arbitrary Mask"};
constexpr std::string_view kSeparatorStyles[] = {"1,234.56", "1234.56", "1.234,56", "1234,56", "1'234.56"};
constexpr std::string_view kNegativeStyles[] = {"-1,234.01", "1,234.01 (red)", "(1,234.01)", "(1,234.01) (red)"};
// The stored currency is the entry's exact text, trailing space included; the empty entry means no
// symbol.
constexpr std::string_view kCurrencySymbols[] = {"", "$", "\u20ac", "\u00a3", "\u00a5", "CHF "};
// Position of "Arbitrary Mask" in kSpecialChoices; the four entries before it are the f::Special
// kinds 0 to 3.
constexpr std::size_t kMaskChoice = 4;
constexpr std::uint8_t kPhone = 2;

}  // namespace

// Category numbers follow the order of the Format tab's category list; 0 and numbers past 5 give
// no format.
FieldFormat default_format(std::uint8_t category) {
  switch (category) {
    case 1: return {f::Number{"", true, 2, 0, 0}};
    case 2: return {f::Percent{2, 0}};
    case 3: return {f::Date{"mm/dd/yyyy"}};
    case 4: return {f::Time{"HH:MM"}};
    case 5: return {f::Special{0}};
    default: return {f::None{}};
  }
}

std::span<const std::string_view> date_patterns() { return kDatePatterns; }
std::span<const std::string_view> time_patterns() { return kTimePatterns; }
std::span<const std::string_view> special_choices() { return kSpecialChoices; }

std::span<const std::string_view> separator_styles() { return kSeparatorStyles; }
std::span<const std::string_view> negative_styles() { return kNegativeStyles; }
std::string_view separator_label(std::uint8_t index) {
  // An index past the end takes the last label: 9 becomes 4, "1'234.56".
  return kSeparatorStyles[std::min<std::size_t>(index, std::size(kSeparatorStyles) - 1)];
}
std::string_view negative_label(std::uint8_t index) {
  return kNegativeStyles[std::min<std::size_t>(index, std::size(kNegativeStyles) - 1)];
}
std::span<const std::string_view> currency_symbols() { return kCurrencySymbols; }
std::string_view currency_label(std::string_view symbol) { return symbol.empty() ? "None" : symbol; }

std::size_t special_choice(const FieldFormat& format) {
  if (const auto* special = std::get_if<f::Special>(&format.value)) return std::min<std::size_t>(special->kind, 3);
  // Formats other than Special, not just Mask, land on the mask entry.
  return kMaskChoice;
}

void choose_special(FieldFormat& format, std::size_t choice) {
  if (choice >= kMaskChoice) {
    // A mask already there is kept, so picking the entry again does not wipe what was typed.
    if (!std::holds_alternative<f::Mask>(format.value)) format.value = f::Mask{"999-999"};
    return;
  }
  format.value = f::Special{static_cast<std::uint8_t>(choice)};
}

std::optional<std::string> format_example(const FieldFormat& format) {
  // The samples are string literals, so the views stay valid after the visitor returns. None and
  // Mask have no sample and so no example.
  const std::optional<std::string_view> sample = std::visit(
      [](const auto& value) -> std::optional<std::string_view> {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, f::Number> || std::is_same_v<T, f::Percent>) return "-1234.5";
        if constexpr (std::is_same_v<T, f::Date>) return "10/1/2026";
        if constexpr (std::is_same_v<T, f::Time>) return "14:05";
        if constexpr (std::is_same_v<T, f::Special>) return value.kind == kPhone ? "5551234567" : "123456789";
        return std::nullopt;
      },
      format.value);
  if (!sample) return std::nullopt;
  return forms::af::format_value(format.value, *sample);
}

void set_range_checked(FieldRange& range, bool checked) {
  if (!checked) {
    range.reset();
  } else if (!range) {
    // A range that is already on keeps its bounds; a new one starts at 0 to 100, the same numbers
    // shown_bound falls back to.
    range = forms::af::Range{0.0, 100.0};
  }
}

std::size_t calc_kind(const FieldCalc& calculation) { return calculation.index(); }

void choose_calc(FieldCalc& calculation, std::size_t kind) {
  if (kind == 0) {
    calculation = c::None{};
  } else if (kind == 1) {
    calculation = c::Simple{forms::af::CalcOp::Sum, {}};
  } else if (!std::holds_alternative<c::Notation>(calculation)) {
    calculation = c::Notation{""};
  }
}

double shown_bound(const std::optional<double>& bound, bool upper) { return bound.value_or(upper ? 100 : 0); }

void toggle_calc_field(FieldCalc& calculation, const std::string& name) {
  auto* simple = std::get_if<c::Simple>(&calculation);
  if (!simple) return;
  // std::erase returns how many it removed. Zero means the name was not listed, so it is added at
  // the end.
  if (std::erase(simple->fields, name) == 0) simple->fields.push_back(name);
}

}  // namespace vl::desktop::prepare
