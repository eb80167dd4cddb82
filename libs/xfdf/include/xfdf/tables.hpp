// The comment kinds and flag names shared by the writers and the readers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vl::xfdf {

// A PDF /Subtype and the XFDF element that carries it.
struct AnnotKindRow {
  std::string_view subtype;
  std::string_view element;
};

// Only these kinds travel; pop-ups, links, widgets and the rest never do.
inline constexpr std::array<AnnotKindRow, 17> kAnnotKinds{{
    {"Text", "text"},
    {"FreeText", "freetext"},
    {"Line", "line"},
    {"Square", "square"},
    {"Circle", "circle"},
    {"Polygon", "polygon"},
    {"PolyLine", "polyline"},
    {"Highlight", "highlight"},
    {"Underline", "underline"},
    {"Squiggly", "squiggly"},
    {"StrikeOut", "strikeout"},
    {"Stamp", "stamp"},
    {"Caret", "caret"},
    {"Ink", "ink"},
    {"FileAttachment", "fileattachment"},
    {"Sound", "sound"},
    {"Redact", "redact"},
}};

// A bit of the annotation flags /F and its XFDF name.
struct AnnotFlagRow {
  std::uint32_t bit;
  std::string_view name;
};

inline constexpr std::array<AnnotFlagRow, 9> kAnnotFlags{{
    {1, "invisible"},
    {2, "hidden"},
    {4, "print"},
    {8, "nozoom"},
    {16, "norotate"},
    {32, "noview"},
    {64, "readonly"},
    {128, "locked"},
    {256, "togglenoview"},
}};

// The row of a /Subtype, compared exactly.
std::optional<AnnotKindRow> kind_of_subtype(std::string_view subtype);
// The row of an XFDF element name, its ASCII letters lower-cased first.
std::optional<AnnotKindRow> kind_of_element(std::string_view element);

}  // namespace vl::xfdf
