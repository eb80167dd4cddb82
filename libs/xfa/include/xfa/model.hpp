// The form model: an XFA template as a tree of plain records. A parent owns
// its children in document order; nodes do not point back, so walkers pass
// parents and paths along. Lengths are points, texts UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "xfa/geometry.hpp"

namespace vl::xfa::model {

enum class Presence : std::uint8_t { Visible, Invisible, Hidden, Inactive };
enum class Access : std::uint8_t { Open, ReadOnly, Protected, NonInteractive };
enum class Layout : std::uint8_t { Positioned, Tb, LrTb, RlTb, Table, Row };
enum class HAlign : std::uint8_t { Left, Center, Right, Justify };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };
enum class UiKind : std::uint8_t {
  TextEdit,
  NumericEdit,
  DateTimeEdit,
  CheckButton,
  ChoiceList,
  Button,
  Signature,
  ImageEdit,
  Barcode,
  PasswordEdit,
  Unknown
};
enum class CaptionPlacement : std::uint8_t { Left, Right, Top, Bottom, Inline };
enum class Stroke : std::uint8_t { Solid, Dashed, Dotted, ThreeD };
enum class Language : std::uint8_t { FormCalc, JavaScript };

// Keyword readers: the attribute trimmed, then compared exactly; a missing
// attribute or another word gives the default (visible, positioned, unset).
Presence parse_presence(const std::string* text);
Layout parse_layout(const std::string* text);
std::optional<HAlign> parse_halign(const std::string* text);
std::optional<VAlign> parse_valign(const std::string* text);
// Visible and invisible nodes take up room; hidden and inactive do not.
bool takes_space(Presence presence);

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  bool operator==(const Color&) const = default;
};

struct Font {
  std::optional<double> size;  // > 0
  std::optional<Color> color;
  std::optional<std::string> typeface;  // not empty
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  bool operator==(const Font&) const = default;
};

struct Para {
  std::optional<double> line_height;  // > 0
  std::optional<double> margin_left, margin_right, space_above, space_below, text_indent;
  std::optional<VAlign> valign;
  std::optional<HAlign> halign;
  bool operator==(const Para&) const = default;
};

struct Edge {
  double thickness = 0.5;
  Color color;
  Presence presence = Presence::Visible;
  Stroke stroke = Stroke::Solid;

  // Visible and thicker than 0.
  bool is_drawn() const;
  bool operator==(const Edge&) const = default;
};

struct Border {
  std::optional<Color> fill;
  std::array<Edge, 4> edges;  // top, right, bottom, left
  Presence presence = Presence::Visible;

  // Each edge's is_drawn, all false for a border that is not visible.
  std::array<bool, 4> drawn_edges() const;
  std::optional<Color> visible_fill() const;
  bool operator==(const Border&) const = default;
};

struct RichRun {
  std::optional<double> size;
  std::string text;
  std::optional<std::string> embed;  // a field whose value stands in for the run
  std::optional<bool> bold, italic, underline;
  bool operator==(const RichRun&) const = default;
};

struct RichParagraph {
  std::vector<RichRun> runs;
  std::optional<HAlign> align;

  // Every run white space (or empty) without an embedded field.
  bool is_blank() const;
  bool operator==(const RichParagraph&) const = default;
};

struct ImageData {
  base::ByteVec data;
  std::string content_type;
  bool operator==(const ImageData&) const = default;
};

struct LineValue {
  Edge edge;
  bool slope = false;  // true for "/"
  bool operator==(const LineValue&) const = default;
};

// An arc of the ellipse that fills its box (of the largest circle in the
// middle of it when circular), angles in degrees counterclockwise from
// three o'clock.
struct ArcValue {
  Border look;  // its edge (the first) and its fill
  double start = 0;
  double sweep = 360;
  bool circular = false;
  bool operator==(const ArcValue&) const = default;
};

struct Value {
  // None, text (also dates, numbers and booleans), rich text, an image, a
  // line, a rectangle, an arc.
  std::variant<std::monostate, std::string, std::vector<RichParagraph>, ImageData, LineValue, Border, ArcValue> content;

  // Text, or the rich paragraphs' texts joined with line feeds.
  std::optional<std::string> as_text() const;
  bool is_blank() const;
  bool operator==(const Value&) const = default;
};

struct Caption {
  std::optional<double> reserve;  // >= 0
  Font font;
  Para para;
  Value value;
  Presence presence = Presence::Visible;
  CaptionPlacement placement = CaptionPlacement::Left;
  bool operator==(const Caption&) const = default;
};

// What a failed validate script does to a new value: refuse it, only warn,
// or nothing (the test is off).
enum class ValidationTest { Error, Warning, Disabled };

struct Script {
  std::string activity;
  std::string text;
  Language language = Language::FormCalc;
  bool operator==(const Script&) const = default;
};

struct Occur {
  std::optional<std::uint32_t> max = 1;  // none: unbounded
  std::uint32_t min = 1;
  std::uint32_t initial = 1;
  bool operator==(const Occur&) const = default;
};

struct NodeBase {
  std::optional<std::string> name;  // never empty
  std::optional<std::string> id;
  std::optional<double> x, y, w, h, min_w, max_w, min_h, max_h;
  Presence presence = Presence::Visible;
  layout::Insets margin;
  std::optional<Border> border;
  Font font;
  Para para;
  std::uint32_t col_span = 1;  // 1 to 64
  bool operator==(const NodeBase&) const = default;
};

struct Node;

struct Field {
  NodeBase base;
  std::optional<double> check_size;        // > 0
  std::optional<std::uint64_t> max_chars;  // never 0
  std::optional<Border> ui_border;
  std::optional<Caption> caption;
  Value value;
  std::vector<std::string> display_items;
  std::vector<std::string> save_items;  // empty, or at least as long as display_items
  std::vector<Script> events;
  std::optional<std::string> tool_tip;
  std::optional<std::string> picture;
  std::optional<Script> calculate;
  std::optional<Script> validate;
  std::optional<std::string> validation_message;
  ValidationTest validation_test = ValidationTest::Error;
  // The validate element's nullTest is "error": the field must be filled.
  bool required = false;
  // Where a click event's submit element sends the form, when it has one.
  std::optional<std::string> submit_target;
  layout::Insets ui_margin;
  bool round = false;
  bool multi_line = false;
  bool list_open = false;
  bool multi_select = false;
  bool text_entry = false;
  bool numeric = false;
  Access access = Access::Open;
  UiKind ui = UiKind::TextEdit;

  // The save item of a display item, else the text itself.
  std::string save_value(std::string_view text) const;
  // What a choice list stores for a text a user or script gave: the save
  // values of its non-blank lines (one unless multiple selection).
  std::string choice_value(std::string_view text) const;
  bool operator==(const Field&) const = default;
};

struct Draw {
  NodeBase base;
  Value value;
  bool operator==(const Draw&) const = default;
};

struct ExclGroup {
  NodeBase base;
  std::vector<Field> fields;
  std::vector<Script> events;
  std::optional<std::string> tool_tip;
  Layout layout = Layout::Positioned;
  bool operator==(const ExclGroup&) const = default;
};

struct PageArea {
  std::optional<std::uint32_t> max_occur;   // none: unlimited
  std::vector<layout::Rect> content_areas;  // never empty
  std::vector<Node> content;
  std::optional<std::string> name;
  double width = 612;
  double height = 792;
  bool operator==(const PageArea&) const;
};

struct Area {
  NodeBase base;
  std::vector<Node> children;
  bool operator==(const Area&) const;
};

struct Subform {
  NodeBase base;
  Occur occur;
  std::vector<Node> children;
  std::vector<Script> events;
  std::optional<std::vector<double>> column_widths;
  std::optional<std::vector<PageArea>> page_set;
  std::optional<std::string> overflow_leader;
  bool break_before = false;
  bool break_after = false;
  Layout layout = Layout::Positioned;
  bool operator==(const Subform&) const;
};

enum class NodeKind : std::uint8_t { Subform, Area, Field, Draw, ExclGroup };

struct Node {
  std::variant<Subform, Area, Field, Draw, ExclGroup> record;

  NodeKind kind() const { return static_cast<NodeKind>(record.index()); }
  const NodeBase& base() const;
  NodeBase& base();
  bool operator==(const Node&) const = default;
};

struct PageNumberField {
  std::string id;
  bool page_count = false;  // shows the page count, else the page number
  bool operator==(const PageNumberField&) const = default;
};

struct Template {
  Subform root;
  std::vector<PageNumberField> page_number_fields;
};

// Resolved styles: every property set, inherited from the parent where the
// node's own font or para leaves it unset.
struct TextStyle {
  std::string typeface = "Courier";
  double size = 10;
  Color color;
  bool bold = false;
  bool italic = false;
  bool underline = false;

  static TextStyle resolve(const Font& font, const TextStyle& parent);
  bool operator==(const TextStyle&) const = default;
};

struct ParaStyle {
  std::optional<double> line_height;
  double margin_left = 0, margin_right = 0, space_above = 0, space_below = 0, text_indent = 0;
  VAlign valign = VAlign::Top;
  HAlign halign = HAlign::Left;

  static ParaStyle resolve(const Para& para, const ParaStyle& parent);
  bool operator==(const ParaStyle&) const = default;
};

}  // namespace vl::xfa::model
