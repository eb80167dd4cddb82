// The tag tree's root and the role map: custom structure types map, step
// by step, onto the standard ones.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "cos/resolve.hpp"

namespace vl::a11y::structure {

// The names at which role mapping stops, compared byte for byte.
inline constexpr std::array<std::string_view, 57> kStandardStructureTypes = {"Document",   "DocumentFragment",
                                                                             "Part",       "Art",
                                                                             "Sect",       "Div",
                                                                             "BlockQuote", "Caption",
                                                                             "TOC",        "TOCI",
                                                                             "Index",      "NonStruct",
                                                                             "Private",    "Aside",
                                                                             "Title",      "FENote",
                                                                             "P",          "H",
                                                                             "H1",         "H2",
                                                                             "H3",         "H4",
                                                                             "H5",         "H6",
                                                                             "L",          "LI",
                                                                             "Lbl",        "LBody",
                                                                             "Table",      "TR",
                                                                             "TH",         "TD",
                                                                             "THead",      "TBody",
                                                                             "TFoot",      "Span",
                                                                             "Quote",      "Note",
                                                                             "Reference",  "BibEntry",
                                                                             "Code",       "Link",
                                                                             "Annot",      "Ruby",
                                                                             "RB",         "RT",
                                                                             "RP",         "Warichu",
                                                                             "WT",         "WP",
                                                                             "Figure",     "Formula",
                                                                             "Form",       "Sub",
                                                                             "Em",         "Strong",
                                                                             "Artifact"};

bool is_standard_type(std::string_view name);

// The catalog's /StructTreeRoot dictionary; empty when there is none.
cos::Resolved<cos::Dictionary> struct_tree_root(const cos::Document& document);
// The root's /RoleMap dictionary; empty when there is none.
cos::Resolved<cos::Dictionary> role_map(const cos::Document& document, const cos::Resolved<cos::Dictionary>& root);

// The name after role mapping: at most twelve lookups, stopping at a
// standard type, at a missing or non-name mapping, or at a name that maps
// to itself. A standard type is never remapped.
std::string resolve_role(const cos::Document& document, const cos::Resolved<cos::Dictionary>& map,
                         std::string_view name);

}  // namespace vl::a11y::structure
