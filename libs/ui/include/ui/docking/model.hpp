// The dock layout of one window as a plain value: a tree whose inner nodes
// are two-way splits and whose leaves are tab groups or stacks, plus
// floating groups; and the records that travel with it (placements,
// remembered locations, edit requests, permissions). Copies are deep and
// records compare field by field. Not thread-safe: one owner at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "ui/docking/dock_error.hpp"
#include "ui/layout/geometry.hpp"

namespace vl::ui::docking {

// The application's panel identifier, written in JSON as a string.
using PanelId = std::string;

// x, y of the top-left corner, then width and height.
using FloatRect = std::array<float, 4>;

enum class Zone : std::uint8_t { Center, Left, Right, Top, Bottom };

// An owned value on the heap that copies deeply and compares by value.
template <typename T>
class Box {
 public:
  Box(T v) : p_(std::make_unique<T>(std::move(v))) {}
  Box(const Box& o) : p_(std::make_unique<T>(*o.p_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& o) {
    if (this != &o) p_ = std::make_unique<T>(*o.p_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }
  bool operator==(const Box& o) const { return *p_ == *o.p_; }

 private:
  std::unique_ptr<T> p_;
};

struct Node;

struct Split {
  SplitAxis axis = SplitAxis::Horizontal;
  SplitSize size;
  Box<Node> first;
  Box<Node> second;
  bool operator==(const Split&) const = default;
};

struct Tabs {
  std::vector<PanelId> panels;
  std::uint64_t active = 0;
  bool operator==(const Tabs&) const = default;
};

struct StackEntry {
  PanelId panel;
  bool open = true;
  std::optional<float> height;  // weight among the open entries; absent: the surface's default
  bool operator==(const StackEntry&) const = default;
};

struct Stack {
  std::vector<StackEntry> entries;
  bool operator==(const Stack&) const = default;
};

struct Node {
  std::variant<Split, Tabs, Stack> value;
  bool operator==(const Node&) const = default;
};

struct Floating {
  std::vector<PanelId> panels;
  std::uint64_t active = 0;
  FloatRect rect{};
  bool operator==(const Floating&) const = default;
};

struct TabPlacement {
  std::optional<PanelId> before;  // absent or elsewhere: at the end of the group
  bool operator==(const TabPlacement&) const = default;
};
struct SplitPlacement {
  Zone zone = Zone::Center;
  bool operator==(const SplitPlacement&) const = default;
};
using Placement = std::variant<TabPlacement, SplitPlacement>;

// Where a closed panel stood, for putting it back.
struct Location {
  std::optional<FloatRect> floating;
  std::optional<PanelId> anchor;
  Placement placement;
  std::optional<SplitSize> size;
  std::optional<std::pair<bool, std::optional<float>>> stack;
  std::vector<PanelId> sibling;
  bool operator==(const Location&) const = default;
};

// The edit requests, in their serialised order.
namespace action {
struct Move {
  PanelId panel, anchor;
  Placement placement;
  bool operator==(const Move&) const = default;
};
struct Float {
  PanelId panel;
  FloatRect rect{};
  bool operator==(const Float&) const = default;
};
struct Close {
  PanelId panel;
  bool operator==(const Close&) const = default;
};
struct Activate {
  PanelId panel;
  bool operator==(const Activate&) const = default;
};
struct Open {
  PanelId panel;
  std::optional<PanelId> anchor;
  bool operator==(const Open&) const = default;
};
struct OpenAt {
  PanelId panel, anchor;
  Placement placement;
  bool operator==(const OpenAt&) const = default;
};
struct MoveFloating {
  PanelId panel;
  FloatRect rect{};
  bool operator==(const MoveFloating&) const = default;
};
struct ResizeSplit {
  std::vector<bool> path;  // false: first child, true: second
  SplitSize size;
  bool operator==(const ResizeSplit&) const = default;
};
struct SetStackOpen {
  PanelId panel;
  bool open = true;
  bool operator==(const SetStackOpen&) const = default;
};
struct ResizeStack {
  PanelId panel;
  std::optional<float> height;
  bool operator==(const ResizeStack&) const = default;
};
}  // namespace action

using Action = std::variant<action::Move, action::Float, action::Close, action::Activate, action::Open, action::OpenAt,
                            action::MoveFloating, action::ResizeSplit, action::SetStackOpen, action::ResizeStack>;

struct PanelPermissions {
  bool movable = true;
  bool floatable = true;
  bool closable = true;
  bool joinable = true;
  bool operator==(const PanelPermissions&) const = default;
};

// Answers what edits may touch a panel.
class DockPolicy {
 public:
  virtual ~DockPolicy() = default;
  virtual PanelPermissions permissions(const PanelId& panel) const = 0;
};

// Grants everything.
class DefaultPolicy final : public DockPolicy {
 public:
  PanelPermissions permissions(const PanelId&) const override { return {}; }
};

using DockStatus = base::Status<DockError>;

struct Layout {
  std::optional<Node> root;
  std::vector<Floating> floating;

  bool operator==(const Layout&) const = default;

  // The first violation of the limits and invariants, walking without
  // recursion under a node budget.
  DockStatus is_valid() const;
  // Docked panels in tree order, then the floating groups' panels.
  std::vector<PanelId> panels() const;
  bool contains(const PanelId& panel) const;
  base::Result<Location, DockError> location_of(const PanelId& panel) const;

  // All or nothing: on failure the layout is unchanged.
  DockStatus apply(const Action& a, const DockPolicy& policy = DefaultPolicy{});
  DockStatus restore(const PanelId& panel, const Location& location);
};

// Four finite numbers of absolute value at most a million, width and
// height greater than 0.
bool valid_window_rect(const FloatRect& r);
bool valid_split_size(SplitSize s);
// Present heights finite within 0 to a million.
bool valid_stack_height(std::optional<float> h);

}  // namespace vl::ui::docking
