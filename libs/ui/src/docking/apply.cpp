// Applying one edit request: permissions first, then the edit on a copy,
// then the structural check of the copy; only a valid copy is kept.
#include "ui/docking/model.hpp"

#include <algorithm>

#include "base/overloaded.hpp"
#include "docking/tree.hpp"
#include "ui/docking/limits.hpp"

namespace vl::ui::docking {
namespace {

using detail::index_of;

DockStatus ok() { return base::ok_status<DockError>(); }
DockStatus fail(DockError e) { return base::err(e); }

bool is_side(const Placement& p) {
  const auto* split = std::get_if<SplitPlacement>(&p);
  return split && split->zone != Zone::Center;
}

bool permitted(const Action& a, const DockPolicy& policy) {
  auto of = [&](const PanelId& p) { return policy.permissions(p); };
  return std::visit(
      base::Overloaded{
          [&](const action::Move& m) { return of(m.panel).movable && (is_side(m.placement) || of(m.anchor).joinable); },
          [&](const action::OpenAt& m) {
            return of(m.panel).movable && (is_side(m.placement) || of(m.anchor).joinable);
          },
          [&](const action::Float& f) { return of(f.panel).floatable && of(f.panel).movable; },
          [&](const action::Close& c) { return of(c.panel).closable; },
          [&](const action::Open& o) { return !o.anchor || of(*o.anchor).joinable; },
          [&](const action::MoveFloating& m) { return of(m.panel).movable; },
          [](const auto&) { return true; },
      },
      a);
}

DockStatus activate(Layout& l, const PanelId& panel);

bool activate_in(Node& node, const PanelId& panel) {
  if (auto* split = std::get_if<Split>(&node.value))
    return activate_in(*split->first, panel) || activate_in(*split->second, panel);
  if (auto* tabs = std::get_if<Tabs>(&node.value)) {
    auto at = index_of(tabs->panels, panel);
    if (at) tabs->active = *at;
    return at.has_value();
  }
  for (StackEntry& e : std::get<Stack>(node.value).entries)
    if (e.panel == panel) {
      e.open = true;
      return true;
    }
  return false;
}

DockStatus activate(Layout& l, const PanelId& panel) {
  if (l.root && activate_in(*l.root, panel)) return ok();
  for (Floating& f : l.floating)
    if (auto at = index_of(f.panels, panel)) {
      f.active = *at;
      return ok();
    }
  return fail(DockError::PanelNotFound);
}

DockStatus move(Layout& l, const action::Move& m) {
  if (m.panel == m.anchor) return fail(DockError::UnsupportedPlacement);
  if (!l.contains(m.anchor)) return fail(DockError::DestinationMissing);
  if (const auto* tab = std::get_if<TabPlacement>(&m.placement); tab && tab->before) {
    if (*tab->before == m.panel)
      return detail::in_same_group(l, m.panel, m.anchor) ? ok() : fail(DockError::UnsupportedPlacement);
    if (!detail::in_same_group(l, *tab->before, m.anchor)) return fail(DockError::DestinationMissing);
  }
  auto taken = detail::take_panel(l, m.panel);
  if (!taken) return fail(DockError::PanelNotFound);
  return detail::insert_panel(l, m.anchor, m.placement, std::move(*taken));
}

DockStatus resize_split(Layout& l, const action::ResizeSplit& r) {
  if (r.path.size() > kMaxPathLength) return fail(DockError::LimitExceeded);
  if (!valid_split_size(r.size)) return fail(DockError::InvalidGeometry);
  if (!l.root) return fail(DockError::DestinationMissing);
  Node* node = &*l.root;
  for (bool second : r.path) {
    auto* split = std::get_if<Split>(&node->value);
    if (!split) return fail(DockError::DestinationMissing);
    node = second ? &*split->second : &*split->first;
  }
  auto* split = std::get_if<Split>(&node->value);
  if (!split) return fail(DockError::DestinationMissing);
  split->size = r.size;
  return ok();
}

}  // namespace

DockStatus detail::apply_unchecked(Layout& l, const Action& a) {
  return std::visit(
      base::Overloaded{
          [&](const action::Move& m) { return move(l, m); },
          [&](const action::Float& f) {
            if (!valid_window_rect(f.rect)) return fail(DockError::InvalidGeometry);
            if (!detail::take_panel(l, f.panel)) return fail(DockError::PanelNotFound);
            l.floating.push_back(Floating{{f.panel}, 0, f.rect});
            return ok();
          },
          [&](const action::Close& c) {
            return detail::take_panel(l, c.panel) ? ok() : fail(DockError::PanelNotFound);
          },
          [&](const action::Activate& a) { return activate(l, a.panel); },
          [&](const action::Open& o) {
            if (l.contains(o.panel)) return activate(l, o.panel);
            StackEntry entry{o.panel, true, std::nullopt};
            if (o.anchor) return detail::insert_panel(l, *o.anchor, TabPlacement{}, std::move(entry));
            if (l.root) return fail(DockError::DestinationMissing);
            l.root = Node{Tabs{{o.panel}, 0}};
            return ok();
          },
          [&](const action::OpenAt& o) {
            if (l.contains(o.panel)) return move(l, action::Move{o.panel, o.anchor, o.placement});
            if (const auto* tab = std::get_if<TabPlacement>(&o.placement); tab && tab->before)
              if (!detail::in_same_group(l, *tab->before, o.anchor)) return fail(DockError::DestinationMissing);
            return detail::insert_panel(l, o.anchor, o.placement, StackEntry{o.panel, true, std::nullopt});
          },
          [&](const action::MoveFloating& m) {
            if (!valid_window_rect(m.rect)) return fail(DockError::InvalidGeometry);
            for (Floating& f : l.floating)
              if (index_of(f.panels, m.panel)) {
                f.rect = m.rect;
                return ok();
              }
            return fail(DockError::PanelNotFound);
          },
          [&](const action::ResizeSplit& r) { return resize_split(l, r); },
          [&](const action::SetStackOpen& s) {
            StackEntry* e = detail::stack_entry(l, s.panel);
            if (!e) return fail(DockError::PanelNotFound);
            e->open = s.open;
            return ok();
          },
          [&](const action::ResizeStack& r) {
            if (!valid_stack_height(r.height)) return fail(DockError::InvalidGeometry);
            StackEntry* e = detail::stack_entry(l, r.panel);
            if (!e) return fail(DockError::PanelNotFound);
            e->height = r.height;
            return ok();
          },
      },
      a);
}

DockStatus Layout::apply(const Action& a, const DockPolicy& policy) {
  VL_CHECK(is_valid());
  if (!permitted(a, policy)) return fail(DockError::NotPermitted);
  Layout copy = *this;
  VL_CHECK(detail::apply_unchecked(copy, a));
  VL_CHECK(copy.is_valid());
  *this = std::move(copy);
  return ok();
}

}  // namespace vl::ui::docking
