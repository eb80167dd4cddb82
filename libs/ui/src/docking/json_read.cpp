// Reading the JSON form. Types are checked here, ranges by is_valid; the
// tree is read under the depth limit and node budget so that it is never
// built (nor recursed into) past them.
#include "ui/docking/json.hpp"

#include <array>
#include <span>
#include <unordered_set>

#include "ui/docking/limits.hpp"

namespace vl::ui::docking {
namespace {

template <typename T>
using R = ReadResult<T>;

ReadError error(std::string message) { return ReadError{std::move(message), std::nullopt}; }
ReadError limit_error() { return ReadError{std::string(message(DockError::LimitExceeded)), DockError::LimitExceeded}; }

base::Err<ReadError> type_error(const Json& got, std::string_view expected) {
  return base::err(error("invalid type: " + std::string(got.type_name()) + ", expected " + std::string(expected)));
}

R<PanelId> read_panel(const Json& v) {
  if (!v.is_string()) return type_error(v, "a panel name");
  return v.get<std::string>();
}

R<bool> read_bool(const Json& v) {
  if (!v.is_boolean()) return type_error(v, "a boolean");
  return v.get<bool>();
}

R<float> read_float(const Json& v) {
  if (!v.is_number()) return type_error(v, "a number");
  return static_cast<float>(v.get<double>());
}

R<std::uint64_t> read_index(const Json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return static_cast<std::uint64_t>(v.get<std::int64_t>());
  return type_error(v, "a non-negative integer");
}

// A fixed-length array: a rect, a stack pair.
R<base::Unit> expect_tuple(const Json& v, std::size_t n, std::string_view what) {
  if (!v.is_array()) return type_error(v, what);
  if (v.size() != n)
    return base::err(error("invalid length " + std::to_string(v.size()) + ", expected " + std::string(what)));
  return base::Unit{};
}

R<FloatRect> read_rect(const Json& v) {
  VL_CHECK(expect_tuple(v, 4, "an array of 4 numbers"));
  FloatRect r{};
  for (std::size_t i = 0; i < 4; ++i) {
    VL_TRY(r[i], read_float(v[i]));
  }
  return r;
}

template <typename F>
auto read_list(const Json& v, F read_one) -> R<std::vector<typename std::invoke_result_t<F, const Json&>::value_type>> {
  using T = typename std::invoke_result_t<F, const Json&>::value_type;
  if (!v.is_array()) return type_error(v, "an array");
  std::vector<T> out;
  out.reserve(v.size());
  for (const Json& item : v) {
    VL_TRY(T one, read_one(item));
    out.push_back(std::move(one));
  }
  return out;
}

// Missing or null: absent.
template <typename F>
auto read_optional(const Json* v, F read_one)
    -> R<std::optional<typename std::invoke_result_t<F, const Json&>::value_type>> {
  using T = typename std::invoke_result_t<F, const Json&>::value_type;
  if (!v || v->is_null()) return std::optional<T>{};
  VL_TRY(T one, read_one(*v));
  return std::optional<T>(std::move(one));
}

struct FieldSpec {
  const char* name;
  bool optional = false;   // may be missing from an object
  bool defaulted = false;  // may be missing from an array too
};

// A record's field values, from an object by name or from an array in
// declaration order.
class Fields {
 public:
  static R<Fields> of(const Json& v, std::string_view record, std::span<const FieldSpec> specs) {
    Fields f;
    if (v.is_object()) {
      for (const FieldSpec& s : specs) {
        auto it = v.find(s.name);
        if (it == v.end() && !s.optional && !s.defaulted)
          return base::err(error("missing field `" + std::string(s.name) + "` of " + std::string(record)));
        f.values_.push_back(it == v.end() ? nullptr : &*it);
      }
      return f;
    }
    if (!v.is_array()) return type_error(v, "struct " + std::string(record));
    if (v.size() > specs.size()) return base::err(length_error(v.size(), record, specs.size()));
    for (std::size_t i = 0; i < specs.size(); ++i) {
      if (i >= v.size() && !specs[i].defaulted) return base::err(length_error(v.size(), record, specs.size()));
      f.values_.push_back(i < v.size() ? &v[i] : nullptr);
    }
    return f;
  }

  const Json* get(std::size_t i) const { return values_[i]; }
  const Json& at(std::size_t i) const { return *values_[i]; }

 private:
  static ReadError length_error(std::size_t got, std::string_view record, std::size_t n) {
    return error("invalid length " + std::to_string(got) + ", expected struct " + std::string(record) + " with " +
                 std::to_string(n) + " elements");
  }

  std::vector<const Json*> values_;
};

// An externally tagged variant: its name and, for variants with data, the
// value under it (null for a bare name).
struct Tagged {
  std::size_t index;
  const Json* value;
};

R<Tagged> read_tag(const Json& v, std::string_view what, std::span<const char* const> names) {
  std::string name;
  const Json* value = nullptr;
  if (v.is_string()) {
    name = v.get<std::string>();
  } else if (v.is_object()) {
    if (v.size() != 1) return base::err(error("expected " + std::string(what) + " as an object with a single key"));
    name = v.begin().key();
    value = &v.begin().value();
  } else {
    return type_error(v, std::string(what));
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return Tagged{i, value};
  std::string text = "unknown variant `" + name + "`, expected one of ";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i ? ", `" : "`") + std::string(names[i]) + "`";
  return base::err(error(std::move(text)));
}

// Variants without data must be bare names, variants with data objects.
R<const Json*> with_data(const Tagged& t, std::string_view what) {
  if (!t.value) return base::err(error("invalid type: unit variant, expected " + std::string(what)));
  return t.value;
}

R<Zone> read_zone(const Json& v) {
  static constexpr std::array kNames{"Center", "Left", "Right", "Top", "Bottom"};
  VL_TRY(Tagged t, read_tag(v, "enum Zone", kNames));
  if (t.value) return base::err(error("invalid type: map, expected unit variant Zone"));
  return static_cast<Zone>(t.index);
}

R<SplitAxis> read_axis(const Json& v) {
  static constexpr std::array kNames{"Horizontal", "Vertical"};
  VL_TRY(Tagged t, read_tag(v, "enum SplitAxis", kNames));
  if (t.value) return base::err(error("invalid type: map, expected unit variant SplitAxis"));
  return static_cast<SplitAxis>(t.index);
}

R<StackEntry> read_entry(const Json& v) {
  static constexpr std::array<FieldSpec, 3> kSpecs{{{"panel"}, {"open"}, {"height", true}}};
  VL_TRY(Fields f, Fields::of(v, "StackEntry", kSpecs));
  StackEntry e;
  VL_TRY(e.panel, read_panel(f.at(0)));
  VL_TRY(e.open, read_bool(f.at(1)));
  VL_TRY(e.height, read_optional(f.get(2), read_float));
  return e;
}

R<Floating> read_floating(const Json& v) {
  static constexpr std::array<FieldSpec, 3> kSpecs{{{"panels"}, {"active"}, {"rect"}}};
  VL_TRY(Fields f, Fields::of(v, "Floating", kSpecs));
  Floating g;
  VL_TRY(g.panels, read_list(f.at(0), read_panel));
  VL_TRY(g.active, read_index(f.at(1)));
  VL_TRY(g.rect, read_rect(f.at(2)));
  return g;
}

// Counts the nodes read so far; depth travels as an argument.
class TreeReader {
 public:
  R<Node> node(const Json& v, std::size_t depth) {
    if (++nodes_ > kMaxNodes || depth > kMaxDepth) return base::err(limit_error());
    static constexpr std::array kNames{"Split", "Tabs", "Stack"};
    VL_TRY(Tagged t, read_tag(v, "enum Node", kNames));
    VL_TRY(const Json* data, with_data(t, "struct variant"));
    switch (t.index) {
      case 0: {
        static constexpr std::array<FieldSpec, 4> kSpecs{{{"axis"}, {"size"}, {"first"}, {"second"}}};
        VL_TRY(Fields f, Fields::of(*data, "Split", kSpecs));
        VL_TRY(SplitAxis axis, read_axis(f.at(0)));
        VL_TRY(SplitSize size, read_split_size(f.at(1)));
        VL_TRY(Node first, node(f.at(2), depth + 1));
        VL_TRY(Node second, node(f.at(3), depth + 1));
        return Node{Split{axis, size, std::move(first), std::move(second)}};
      }
      case 1: {
        static constexpr std::array<FieldSpec, 2> kSpecs{{{"panels"}, {"active"}}};
        VL_TRY(Fields f, Fields::of(*data, "Tabs", kSpecs));
        Tabs tabs;
        VL_TRY(tabs.panels, read_list(f.at(0), read_panel));
        VL_TRY(tabs.active, read_index(f.at(1)));
        return Node{std::move(tabs)};
      }
      default: {
        static constexpr std::array<FieldSpec, 1> kSpecs{{{"entries"}}};
        VL_TRY(Fields f, Fields::of(*data, "Stack", kSpecs));
        Stack stack;
        VL_TRY(stack.entries, read_list(f.at(0), read_entry));
        return Node{std::move(stack)};
      }
    }
  }

 private:
  std::size_t nodes_ = 0;
};

// Containers of JSON text nesting: a layout within the depth limit nests
// about two levels per tree level.
constexpr int kMaxTextDepth = 2 * int(kMaxDepth) + 8;

struct TextLimit {};
struct DuplicateKey {
  std::string key;
};

// Parses text, refusing duplicate keys and nesting past kMaxTextDepth.
R<Json> parse_text(std::string_view text) {
  std::vector<std::unordered_set<std::string>> keys;
  auto watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        if (depth >= kMaxTextDepth) throw TextLimit{};
        keys.emplace_back();
        break;
      case Json::parse_event_t::array_start:
        if (depth >= kMaxTextDepth) throw TextLimit{};
        break;
      case Json::parse_event_t::key:
        if (!keys.empty() && !keys.back().insert(parsed.get<std::string>()).second)
          throw DuplicateKey{parsed.get<std::string>()};
        break;
      case Json::parse_event_t::object_end:
        if (!keys.empty()) keys.pop_back();
        break;
      default: break;
    }
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), watch);
  } catch (const TextLimit&) {
    return base::err(limit_error());
  } catch (const DuplicateKey& d) {
    return base::err(error("duplicate field `" + d.key + "`"));
  } catch (const Json::exception& e) {
    return base::err(error(e.what()));
  }
}

template <typename T>
R<T> parse_with(std::string_view text, R<T> (*read)(const Json&)) {
  VL_TRY(Json value, parse_text(text));
  return read(value);
}

}  // namespace

R<SplitSize> read_split_size(const Json& v) {
  static constexpr std::array kNames{"Ratio", "FixedFirst", "FixedSecond"};
  VL_TRY(Tagged t, read_tag(v, "enum SplitSize", kNames));
  VL_TRY(const Json* data, with_data(t, "newtype variant"));
  VL_TRY(float payload, read_float(*data));
  return SplitSize{static_cast<SplitSize::Kind>(t.index), payload};
}

R<Node> read_node(const Json& v) { return TreeReader{}.node(v, 1); }

R<Layout> read_layout(const Json& v) {
  static constexpr std::array<FieldSpec, 2> kSpecs{{{"root", true}, {"floating"}}};
  VL_TRY(Fields f, Fields::of(v, "Layout", kSpecs));
  Layout l;
  if (f.get(0) && !f.get(0)->is_null()) {
    VL_TRY(Node root, read_node(*f.get(0)));
    l.root = std::move(root);
  }
  VL_TRY(l.floating, read_list(f.at(1), read_floating));
  return l;
}

R<Placement> read_placement(const Json& v) {
  static constexpr std::array kNames{"Tab", "Split"};
  VL_TRY(Tagged t, read_tag(v, "enum Placement", kNames));
  VL_TRY(const Json* data, with_data(t, "variant with data"));
  if (t.index == 1) {
    VL_TRY(Zone zone, read_zone(*data));
    return Placement{SplitPlacement{zone}};
  }
  static constexpr std::array<FieldSpec, 1> kSpecs{{{"before", true}}};
  VL_TRY(Fields f, Fields::of(*data, "Tab", kSpecs));
  TabPlacement tab;
  VL_TRY(tab.before, read_optional(f.get(0), read_panel));
  return Placement{std::move(tab)};
}

R<Location> read_location(const Json& v) {
  static constexpr std::array<FieldSpec, 6> kSpecs{
      {{"floating", true}, {"anchor", true}, {"placement"}, {"size", true}, {"stack", true}, {"sibling", true, true}}};
  VL_TRY(Fields f, Fields::of(v, "Location", kSpecs));
  Location l;
  VL_TRY(l.floating, read_optional(f.get(0), read_rect));
  VL_TRY(l.anchor, read_optional(f.get(1), read_panel));
  VL_TRY(l.placement, read_placement(f.at(2)));
  VL_TRY(l.size, read_optional(f.get(3), read_split_size));
  auto read_stack = [](const Json& s) -> R<std::pair<bool, std::optional<float>>> {
    VL_CHECK(expect_tuple(s, 2, "a tuple of 2 elements"));
    VL_TRY(bool open, read_bool(s[0]));
    VL_TRY(std::optional<float> height, read_optional(&s[1], read_float));
    return std::pair{open, height};
  };
  VL_TRY(l.stack, read_optional(f.get(4), read_stack));
  if (f.get(5)) {
    VL_TRY(l.sibling, read_list(*f.get(5), read_panel));
  }
  return l;
}

R<Action> read_action(const Json& v) {
  static constexpr std::array kNames{"Move",   "Float",        "Close",       "Activate",     "Open",
                                     "OpenAt", "MoveFloating", "ResizeSplit", "SetStackOpen", "ResizeStack"};
  VL_TRY(Tagged t, read_tag(v, "enum Action", kNames));
  VL_TRY(const Json* data, with_data(t, "struct variant"));
  const std::string_view name = kNames[t.index];
  auto fields = [&](std::span<const FieldSpec> specs) { return Fields::of(*data, name, specs); };
  switch (t.index) {
    case 0:
    case 5: {
      static constexpr std::array<FieldSpec, 3> kSpecs{{{"panel"}, {"anchor"}, {"placement"}}};
      VL_TRY(Fields f, fields(kSpecs));
      VL_TRY(PanelId panel, read_panel(f.at(0)));
      VL_TRY(PanelId anchor, read_panel(f.at(1)));
      VL_TRY(Placement placement, read_placement(f.at(2)));
      if (t.index == 0) return Action{action::Move{panel, anchor, placement}};
      return Action{action::OpenAt{panel, anchor, placement}};
    }
    case 1:
    case 6: {
      static constexpr std::array<FieldSpec, 2> kSpecs{{{"panel"}, {"rect"}}};
      VL_TRY(Fields f, fields(kSpecs));
      VL_TRY(PanelId panel, read_panel(f.at(0)));
      VL_TRY(FloatRect rect, read_rect(f.at(1)));
      if (t.index == 1) return Action{action::Float{panel, rect}};
      return Action{action::MoveFloating{panel, rect}};
    }
    case 2:
    case 3: {
      static constexpr std::array<FieldSpec, 1> kSpecs{{{"panel"}}};
      VL_TRY(Fields f, fields(kSpecs));
      VL_TRY(PanelId panel, read_panel(f.at(0)));
      if (t.index == 2) return Action{action::Close{panel}};
      return Action{action::Activate{panel}};
    }
    case 4: {
      static constexpr std::array<FieldSpec, 2> kSpecs{{{"panel"}, {"anchor", true}}};
      VL_TRY(Fields f, fields(kSpecs));
      VL_TRY(PanelId panel, read_panel(f.at(0)));
      VL_TRY(std::optional<PanelId> anchor, read_optional(f.get(1), read_panel));
      return Action{action::Open{panel, anchor}};
    }
    case 7: {
      static constexpr std::array<FieldSpec, 2> kSpecs{{{"path"}, {"size"}}};
      VL_TRY(Fields f, fields(kSpecs));
      VL_TRY(std::vector<bool> path, read_list(f.at(0), read_bool));
      VL_TRY(SplitSize size, read_split_size(f.at(1)));
      return Action{action::ResizeSplit{std::move(path), size}};
    }
    case 8: {
      static constexpr std::array<FieldSpec, 2> kSpecs{{{"panel"}, {"open"}}};
      VL_TRY(Fields f, fields(kSpecs));
      VL_TRY(PanelId panel, read_panel(f.at(0)));
      VL_TRY(bool open, read_bool(f.at(1)));
      return Action{action::SetStackOpen{panel, open}};
    }
    default: {
      static constexpr std::array<FieldSpec, 2> kSpecs{{{"panel"}, {"height", true}}};
      VL_TRY(Fields f, fields(kSpecs));
      VL_TRY(PanelId panel, read_panel(f.at(0)));
      VL_TRY(std::optional<float> height, read_optional(f.get(1), read_float));
      return Action{action::ResizeStack{panel, height}};
    }
  }
}

R<Layout> parse_layout(std::string_view text) { return parse_with(text, read_layout); }
R<Action> parse_action(std::string_view text) { return parse_with(text, read_action); }
R<Location> parse_location(std::string_view text) { return parse_with(text, read_location); }

}  // namespace vl::ui::docking
