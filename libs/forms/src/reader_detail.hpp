// Steps of the field reader shared by its files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "forms/field.hpp"
#include "model/page_index.hpp"

namespace vl::forms::detail {

// The dictionary of an object by id; empty when it is none.
cos::Resolved<cos::Dictionary> dict_at(const cos::Document& document, cos::ObjectId id);

// The pages in page-tree order (page_ids), and, when asked for, each
// page's /Annots array resolved (empty where it has none), read on the same
// walk.
struct PageList {
  std::vector<cos::ObjectId> ids;
  std::vector<cos::Resolved<cos::Object::Array>> annots;
};
PageList page_list(const cos::Document& document, bool annots);
// The given pages, in the order given, each with its /Annots as page_list
// reads them: no other page of the tree is read.
PageList listed_pages(const cos::Document& document, std::span<const cos::ObjectId> ids);

// Every page, in page order, with the /Annots entries a walk of the tree
// took on its way (model::PageIndex::annotations): no page is read.
PageList walked_pages(const cos::Document& document, std::span<const cos::ObjectId> ids,
                      std::span<const model::PageAnnotations> annotations);

// The fields as read_fields reads them, their widgets placed only on the
// given pages (a widget's page then counts among those).
std::vector<Field> read_fields_on(const cos::Document& document, std::span<const cos::ObjectId> pages);
// The fields as read_fields reads them, over the pages of a walk.
std::vector<Field> read_fields_walked(const cos::Document& document, std::span<const cos::ObjectId> pages,
                                      std::span<const model::PageAnnotations> annotations);

// Where each widget is listed first: page index and /Annots position.
struct Placement {
  std::uint64_t page = 0;
  std::uint64_t position = 0;
};
using Placements = std::unordered_map<cos::ObjectId, Placement>;
Placements widget_placements(const std::vector<cos::Resolved<cos::Object::Array>>& annots_by_page);

// /Rect normalised, or all zero when it is not four finite numbers.
std::array<double, 4> widget_rect(const cos::Document& document, const cos::Resolved<cos::Dictionary>& widget);

FieldScripts read_field_scripts(const cos::Document& document, const cos::Resolved<cos::Dictionary>& field,
                                const std::vector<cos::ObjectId>& widget_ids);
std::optional<ButtonAction> read_button_action(const cos::Document& document,
                                               const cos::Resolved<cos::Dictionary>& field,
                                               const std::vector<cos::ObjectId>& widget_ids,
                                               const std::vector<cos::ObjectId>& pages);

// Numbers every placed widget's tab_order from 0 across the pages.
void assign_tab_order(const cos::Document& document, const std::vector<cos::ObjectId>& pages,
                      const Placements& placements, std::vector<Field>& fields);

TabOrder page_tab_order(const cos::Document& document, cos::ObjectId page);

}  // namespace vl::forms::detail
