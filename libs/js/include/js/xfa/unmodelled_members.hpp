// Members of form nodes that this system does not model (borders, fonts,
// geometry, bindings...): both script languages answer them with a
// placeholder instead of an error.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace vl::js::xfa {

// Names are matched in full and with their case: "minH" is in the list, "minh" and "min" are not.
// The size is written out and must move with the entries. One name more than 38 does not compile,
// while one name fewer does: the slot left over becomes an empty view, and is_unmodelled_member
// would then answer true for an empty name. The views point at string literals, which last for the
// whole program, so a view taken from here never dangles. The order carries no meaning, since the
// search goes through the list from the front.
inline constexpr std::array<std::string_view, 38> kUnmodelledMembers = {"border",
                                                                        "ui",
                                                                        "font",
                                                                        "caption",
                                                                        "fillColor",
                                                                        "borderColor",
                                                                        "fontColor",
                                                                        "margin",
                                                                        "para",
                                                                        "assist",
                                                                        "validate",
                                                                        "format",
                                                                        "items",
                                                                        "bind",
                                                                        "keep",
                                                                        "h",
                                                                        "w",
                                                                        "x",
                                                                        "y",
                                                                        "minH",
                                                                        "maxH",
                                                                        "minW",
                                                                        "maxW",
                                                                        "layout",
                                                                        "model",
                                                                        "oneOfChild",
                                                                        "locale",
                                                                        "relevant",
                                                                        "colSpan",
                                                                        "dataNode",
                                                                        "defaultValue",
                                                                        "editValue",
                                                                        "selectedIndex",
                                                                        "event",
                                                                        "calculate",
                                                                        "traversal",
                                                                        "extras",
                                                                        "desc"};

// A plain linear search, so the list needs no sorting and a name listed twice would change
// nothing. A name outside the list walks all 38 entries before the answer is false. Nothing is
// allocated or kept: the view passed in is only compared, so it need only live as long as the
// call. For example "font" stops at the third entry, while "fonts" runs to the end and gives
// false.
inline bool is_unmodelled_member(std::string_view name) {
  return std::find(kUnmodelledMembers.begin(), kUnmodelledMembers.end(), name) != kUnmodelledMembers.end();
}

}  // namespace vl::js::xfa
