/*
 * Turns the document's form fields into what a list can show: groups of field indexes, shortened
 * values, icon names and hover texts. The functions keep no state and draw nothing. The groups
 * hold positions in the span given to by_page, so they are valid only against that same field
 * list.
 */
#include "field_groups.hpp"

#include <algorithm>
#include <numeric>

#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::field_groups {

namespace inspect = render::inspect;

std::vector<Group> by_page(std::span<const inspect::FieldInfo> fields) {
  // Indexes are sorted in place of the fields, which stay untouched. Fields on pages 2, none, 0, 2
  // give the order 1, 2, 0, 3 and so the groups none {1}, page 0 {2} and page 2 {0, 3}.
  std::vector<std::size_t> order(fields.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // None sorts before every page; stable keeps the document's order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return fields[a].page < fields[b].page; });
  std::vector<Group> groups;
  for (const std::size_t index : order) {
    if (groups.empty() || groups.back().page != fields[index].page) groups.push_back({fields[index].page, {}});
    groups.back().fields.push_back(index);
  }
  return groups;
}

std::string shown_value(std::string_view value) {
  constexpr std::size_t kWhole = 18, kKept = 17;
  std::size_t at = 0, characters = 0, cut = 0;
  while (at < value.size()) {
    // next_char moves the byte offset past a whole character, so the cut never splits a UTF-8
    // sequence. With 18 characters the loop ends and the value stays whole; the 19th triggers the
    // return of the first 17 and the ellipsis.
    base::utf8::next_char(value, at);
    if (++characters == kKept) cut = at;
    if (characters > kWhole) return std::string(value.substr(0, cut)) + "\u2026";
  }
  return std::string(value);
}

std::string_view kind_icon(inspect::FieldKind kind) {
  switch (kind) {
    case inspect::FieldKind::Text: return "text-cursor-input";
    case inspect::FieldKind::CheckBox: return "check-circle-2";
    case inspect::FieldKind::RadioButton: return "circle";
    case inspect::FieldKind::ComboBox: return "chevron-down";
    case inspect::FieldKind::ListBox: return "list";
    case inspect::FieldKind::Signature: return "signature";
    case inspect::FieldKind::PushButton:
    case inspect::FieldKind::Unknown: break;
  }
  return "square";
}

std::string hover_text(const inspect::FieldInfo& field, bool name_cut) {
  std::string text = name_cut ? field.name + "\n" : std::string();
  text += i18n::fill(i18n::tr("{kind} field"), {{"kind", i18n::tr(inspect::field_kind_name(field.kind))}});
  if (field.tooltip) text += " \u2014 " + *field.tooltip;
  if (field.has_actions) text += "\n" + std::string(i18n::tr("Has JavaScript actions"));
  return text;
}

}  // namespace vl::desktop::field_groups
