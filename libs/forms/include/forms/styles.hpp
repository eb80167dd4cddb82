// The three style vocabularies of form fields: border styles, field fonts
// and check marks, with their labels and PDF spellings.
#pragma once

#include <array>
#include <string_view>

namespace vl::forms {

// In this order; written as /BS /S.
enum class BorderStyle { Solid = 0, Dashed = 1, Beveled = 2, Inset = 3, Underline = 4 };
std::string_view label(BorderStyle style);
// "S", "D", "B", "I" or "U".
std::string_view pdf_name(BorderStyle style);

// In this order; named in /DA by its /DR /Font resource.
enum class FieldFont { Helvetica = 0, TimesRoman = 1, Courier = 2 };
std::string_view label(FieldFont font);
// "Helv", "TiRo" or "Cour".
std::string_view resource_name(FieldFont font);
// "Helvetica", "Times-Roman" or "Courier".
std::string_view base_font(FieldFont font);

// In this order; stored as the ZapfDingbats character of /MK /CA.
enum class CheckStyle { Check = 0, Circle = 1, Cross = 2, Diamond = 3, Square = 4, Star = 5 };
inline constexpr std::array<CheckStyle, 6> kCheckStyles{CheckStyle::Check,   CheckStyle::Circle, CheckStyle::Cross,
                                                        CheckStyle::Diamond, CheckStyle::Square, CheckStyle::Star};
std::string_view label(CheckStyle style);
std::string_view zapf_char(CheckStyle style);

}  // namespace vl::forms
