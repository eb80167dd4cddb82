/*
 * Lines up, resizes or evenly spreads selected form fields and returns the result as one batch of
 * edits, without touching the fields it was given. Names are looked up as Placed copies, arranged,
 * then compared with their old rectangles so that only real changes become edits. An empty result
 * means there is nothing to do.
 */
#include "desktop/canvas/field_arrange.hpp"

#include <algorithm>
#include <array>
#include <memory>

#include "desktop/i18n.hpp"
#include "forms/field_props.hpp"

namespace vl::desktop::canvas {
namespace {

using Box = std::array<double, 4>;  // x0 y0 x1 y1, PDF space (y up)

// One widget stands for its field; the index is kept because the edit must name the widget it
// moves.
struct Placed {
  std::string name;
  std::uint64_t widget = 0;
  Box rect{};
};

// Takes the first widget that lies on a page. Any further widgets of the field stay where they
// are.
std::optional<Placed> placed(const forms::Field& field) {
  for (std::size_t i = 0; i < field.widgets.size(); ++i) {
    if (field.widgets[i].page) return Placed{field.name, i, field.widgets[i].rect};
  }
  return std::nullopt;
}

double width(const Box& b) { return b[2] - b[0]; }
double height(const Box& b) { return b[3] - b[1]; }

Box moved(const Box& b, double dx, double dy) { return {b[0] + dx, b[1] + dy, b[2] + dx, b[3] + dy}; }

// Centres spaced evenly between the first and the last along one axis.
void spread(std::vector<Placed>& fields, int axis) {
  // Axis 0 reads x0 and x1, axis 1 reads y0 and y1.
  const auto centre = [axis](const Placed& p) { return (p.rect[axis] + p.rect[axis + 2]) / 2; };
  std::sort(fields.begin(), fields.end(), [&](const Placed& a, const Placed& b) { return centre(a) < centre(b); });
  // Divides by the count less one, so the caller makes sure of at least three fields. Centres at
  // 10, 20 and 70 give a step of 30, and the middle one moves to 40.
  const double first = centre(fields.front()), step = (centre(fields.back()) - first) / (fields.size() - 1);
  for (std::size_t i = 1; i + 1 < fields.size(); ++i) {
    const double by = first + step * i - centre(fields[i]);
    fields[i].rect = axis == 0 ? moved(fields[i].rect, by, 0) : moved(fields[i].rect, 0, by);
  }
}

// With y up, the top edge is index 3: a box from 10 to 30 aligned to a top of 100 ends at 80 to
// 100.
Box arranged(const Box& b, const Box& to, FieldArrangement how) {
  switch (how) {
    case FieldArrangement::AlignLeft: return moved(b, to[0] - b[0], 0);
    case FieldArrangement::AlignRight: return moved(b, to[2] - b[2], 0);
    case FieldArrangement::AlignTop: return moved(b, 0, to[3] - b[3]);
    case FieldArrangement::AlignBottom: return moved(b, 0, to[1] - b[1]);
    case FieldArrangement::CentreHorizontally: return moved(b, (to[0] + to[2] - b[0] - b[2]) / 2, 0);
    case FieldArrangement::CentreVertically: return moved(b, 0, (to[1] + to[3] - b[1] - b[3]) / 2);
    // The top-left corner stays, as on the screen.
    case FieldArrangement::SameWidth: return {b[0], b[1], b[0] + width(to), b[3]};
    case FieldArrangement::SameHeight: return {b[0], b[3] - height(to), b[2], b[3]};
    case FieldArrangement::SameSize: return {b[0], b[3] - height(to), b[0] + width(to), b[3]};
    default: return b;
  }
}

}  // namespace

std::optional<engine::Edit> arrange_fields_edit(const std::string& reference, std::span<const forms::Field> fields,
                                                const std::vector<std::string>& selected, FieldArrangement how) {
  const auto field_named = [&](const std::string& name) -> std::optional<Placed> {
    for (const forms::Field& field : fields) {
      if (field.name == name) return placed(field);
    }
    return std::nullopt;
  };
  const std::optional<Placed> to = field_named(reference);
  // The reference must be on a page even for spreading, which does not use its rectangle.
  if (!to) return std::nullopt;
  std::vector<Placed> picked;
  for (const std::string& name : selected) {
    // A name selected twice must not count towards the three fields or produce two edits.
    if (std::any_of(picked.begin(), picked.end(), [&](const Placed& p) { return p.name == name; })) continue;
    if (std::optional<Placed> field = field_named(name)) picked.push_back(*field);
  }
  // spread sorts picked, so old and new are matched by name below, not by position.
  const std::vector<Placed> before = picked;
  if (how == FieldArrangement::DistributeHorizontally || how == FieldArrangement::DistributeVertically) {
    if (picked.size() < 3) return std::nullopt;
    spread(picked, how == FieldArrangement::DistributeHorizontally ? 0 : 1);
  } else {
    for (Placed& field : picked) {
      if (field.name != reference) field.rect = arranged(field.rect, to->rect, how);
    }
  }
  engine::Batch batch{std::string(i18n::tr("Arrange fields")), {}};
  for (const Placed& field : picked) {
    const auto old = std::find_if(before.begin(), before.end(), [&](const Placed& p) { return p.name == field.name; });
    if (old->rect == field.rect) continue;
    forms::FieldProps props;
    props.rect = forms::WidgetRect{field.widget, field.rect};
    batch.edits.emplace_back(engine::SetFieldProperties{field.name, std::make_shared<const forms::FieldProps>(props)});
  }
  if (batch.edits.empty()) return std::nullopt;
  return engine::Edit(std::move(batch));
}

}  // namespace vl::desktop::canvas
