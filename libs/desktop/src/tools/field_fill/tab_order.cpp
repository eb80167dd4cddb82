/*
 * Tab order is worked out in two steps: the form's fields are flattened into a list of stops
 * sorted by page, then a lookup steps through that list, wrapping at both ends.
 */
#include "tab_order.hpp"

#include <algorithm>

#include "inline_editor.hpp"

namespace vl::desktop::forms_ui {

std::vector<TabStop> tab_stops(std::span<const forms::Field> fields) {
  std::vector<TabStop> stops;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (!fillable_kind(fields[f])) continue;
    const std::vector<forms::Widget>& widgets = fields[f].widgets;
    for (std::size_t w = 0; w < widgets.size(); ++w) {
      if (widgets[w].page && !widgets[w].hidden) stops.push_back({f, w, *widgets[w].page});
    }
  }
  // Stable, so stops on one page keep the field and widget order they were pushed in.
  std::stable_sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) { return a.page < b.page; });
  return stops;
}

std::optional<TabStop> next_stop(std::span<const TabStop> stops, std::size_t field, std::size_t widget, bool forward) {
  auto at = std::find_if(stops.begin(), stops.end(),
                         [&](const TabStop& s) { return s.field == field && s.widget == widget; });
  if (at == stops.end()) {
    at = std::find_if(stops.begin(), stops.end(), [&](const TabStop& s) { return s.field == field; });
  }
  if (at == stops.end()) return std::nullopt;
  const std::size_t place = static_cast<std::size_t>(at - stops.begin());
  const std::size_t count = stops.size();
  // Adding count before subtracting keeps the unsigned value from wrapping below zero: from place
  // 0 of 3, back gives (0 + 3 - 1) % 3 = 2.
  return stops[forward ? (place + 1) % count : (place + count - 1) % count];
}

}  // namespace vl::desktop::forms_ui
