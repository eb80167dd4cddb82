// XFA layout: a form model and its data laid out into pages of positioned
// items (fills, lines, text runs, pictures and field widgets) that the PDF
// output writes. Page space: points, origin top-left, y down.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "xfa/data.hpp"
#include "xfa/error.hpp"
#include "xfa/geometry.hpp"
#include "xfa/model.hpp"
#include "xfa/occurrences.hpp"
#include "xfa/text.hpp"

namespace vl::xfa::layout {

// Stands for the page count in a text run until the last page is made.
inline constexpr char32_t kPageCountPlaceholder = 0xE000;

// Limits of one layout run.
inline constexpr std::size_t kMaxPages = 500;
inline constexpr std::uint64_t kMaxObjects = 400'000;
// Measurements and characters set: the budget against deep trees measured
// over and over and texts set again and again.
inline constexpr std::uint64_t kMaxMeasures = 2'000'000;
inline constexpr int kMaxDepth = 64;
inline constexpr std::size_t kMaxWarnings = 100;

using Colour = model::Color;

struct Fill {
  Rect rect;
  Colour colour;
  bool operator==(const Fill&) const = default;
};

struct Line {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0;
  Colour colour;
  bool dashed = false;
  bool operator==(const Line&) const = default;
};

// An arc of the ellipse with that centre and those radii (page space, y
// down), angles in degrees counterclockwise from three o'clock as the page
// shows them; a full turn may be filled.
struct Arc {
  double cx = 0, cy = 0, rx = 0, ry = 0;
  double start = 0, sweep = 360;
  double width = 0;
  std::optional<Colour> stroke;  // none: not stroked
  std::optional<Colour> fill;
  bool dashed = false;
  bool operator==(const Arc&) const = default;
};

struct TextItem {
  text::Run run;
  bool operator==(const TextItem&) const = default;
};

struct ImageItem {
  std::string label;
  base::SharedBytes data;  // as the form gives it, not decoded
  Rect rect;
};

namespace widget_kinds {
struct Text {
  bool operator==(const Text&) const = default;
};
struct Password {
  bool operator==(const Password&) const = default;
};
struct Choice {
  std::vector<std::pair<std::string, std::string>> items;  // (export value, display text)
  bool list_box = false;
  bool multi_select = false;
  bool editable = false;
  bool operator==(const Choice&) const = default;
};
struct Signature {
  bool operator==(const Signature&) const = default;
};
struct Date {
  std::string format;
  bool operator==(const Date&) const = default;
};
struct CheckBox {
  std::string on;
  bool circular = false;
  bool operator==(const CheckBox&) const = default;
};
struct Radio {
  std::string group;
  std::string on;
  bool circular = false;
  bool operator==(const Radio&) const = default;
};
struct Button {
  std::string label;
  bool operator==(const Button&) const = default;
};
}  // namespace widget_kinds

using WidgetKind =
    std::variant<widget_kinds::Text, widget_kinds::Password, widget_kinds::Choice, widget_kinds::Signature,
                 widget_kinds::Date, widget_kinds::CheckBox, widget_kinds::Radio, widget_kinds::Button>;

enum class BorderStyle : std::uint8_t { None = 0, Solid = 1, Underline = 2 };

struct Appearance {
  std::optional<Colour> border_colour;
  std::optional<Colour> background;
  double border_width = 0;
  BorderStyle style = BorderStyle::None;
  bool operator==(const Appearance&) const = default;
};

namespace button_actions {
struct ResetForm {
  bool operator==(const ResetForm&) const = default;
};
struct Print {
  bool operator==(const Print&) const = default;
};
struct SaveAs {
  bool operator==(const SaveAs&) const = default;
};
struct Uri {
  std::string address;
  bool operator==(const Uri&) const = default;
};
struct JavaScript {
  std::string script;
  bool operator==(const JavaScript&) const = default;
};
struct Submit {
  std::string target;
  bool operator==(const Submit&) const = default;
};
}  // namespace button_actions

using ButtonAction = std::variant<button_actions::ResetForm, button_actions::Print, button_actions::SaveAs,
                                  button_actions::Uri, button_actions::JavaScript, button_actions::Submit>;

struct FieldWidget {
  WidgetKind kind;
  Rect rect;
  std::string name;       // unique within the layout
  std::string data_path;  // the SOM path
  std::optional<std::string> value;
  std::optional<std::string> default_value;
  std::optional<std::string> tooltip;
  text::Font font;
  std::uint8_t alignment = 0;  // left, centre, right, justify
  bool multi_line = false;
  bool read_only = false;
  bool required = false;
  std::optional<std::uint64_t> max_chars;
  Appearance appearance;
  std::optional<ButtonAction> action;
  std::vector<std::string> export_values;
  bool operator==(const FieldWidget&) const = default;
};

struct FieldItem {
  std::shared_ptr<const FieldWidget> widget;
};

using Item = std::variant<Fill, Line, TextItem, ImageItem, FieldItem, Arc>;

struct Page {
  std::vector<Item> items;  // in painting order
  double width = 0;
  double height = 0;
};

struct Layout {
  std::vector<Page> pages;
  std::vector<std::string> warnings;
  std::uint64_t field_count = 0;
};

// The form laid out with its data (or none). Errors end the whole layout.
base::Result<Layout, Error> lay_out(model::Template form, const data::DataNode* data);

// At least the minimum, at most a maximum above 0, never below 0.
double clamp_extent(double value, std::optional<double> minimum, std::optional<double> maximum);

// Widget rules.
std::string sanitize_name(std::string_view text);
std::string date_format(const std::optional<std::string>& picture);
// A click script decides; a button without one sends the form where its
// submit element says, when it has one.
std::optional<ButtonAction> button_action(const std::vector<model::Script>& scripts,
                                          const std::optional<std::string>& submit = std::nullopt);
Appearance widget_appearance(const model::Border* border, bool white_background);

}  // namespace vl::xfa::layout
