// The working state of one layout run and the steps that share it: the
// flow of pages and content areas, containers measured and placed, and the
// leaves (fields, draws, exclusion groups) that make the items.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "xfa/layout.hpp"

namespace vl::xfa::layout {

using Status = base::Status<Error>;

struct Inherited {
  model::ParaStyle para;
  model::TextStyle style;
  std::string data_path;

  static Inherited for_node(const Inherited& parent, const model::NodeBase& node);
  static Inherited child(const Inherited& parent, const model::NodeBase& node, std::uint64_t index);
};

enum class CursorState : std::uint8_t { NoPage, Empty, Used };

struct Cursor {
  std::size_t page_area = 0;
  std::size_t content_area = 0;
  Rect area;
  double y = 0;
  CursorState state = CursorState::NoPage;
};

struct CurrentArea {
  Rect area;
  double y = 0;
  bool used = false;
};

struct Size2 {
  double width = 0;
  double height = 0;
};

struct MeasureKey {
  const void* node = nullptr;
  std::uint64_t width_bits = 0;
  int depth = 0;
  bool operator==(const MeasureKey&) const = default;
};

struct MeasureKeyHash {
  std::size_t operator()(const MeasureKey& k) const;
};

struct MeasureEntry {
  model::ParaStyle para;
  model::TextStyle style;
  Size2 size;
};

class LayoutContext {
 public:
  LayoutContext(const model::Subform& root, const std::vector<model::PageNumberField>& page_numbers,
                const std::vector<model::PageArea>& page_areas, const data::DataNode* data);

  Status push_item(Item item);
  void warn(std::string text);
  Status check_measure_limit() const;
  Status new_page();
  Status next_area();
  base::Result<bool, Error> ensure_room(double height);
  CurrentArea current_area() const;
  void advance(double height);
  void advance_margin(double length);
  bool page_has_content() const;

  // Counts one measurement; true while the budget lasts.
  bool count_measure();
  // Charges one instance of a repeated subform to the same budget: an
  // instance with nothing to measure still costs a step.
  Status count_instance();
  // Whether the page or object limit ended the flow: the layout keeps what
  // it placed before and says so.
  bool stopped_by_limit() const { return stopped_by_limit_; }
  // Characters set by text layout, charged to the same budget.
  void charge(std::uint64_t characters) { measures_ += characters; }

  std::string reference_text(std::string_view reference) const;
  text::TextCallback callback() const;
  std::string unique_name(const std::string& name);

  const model::Subform& root() const { return root_; }
  const data::DataNode* data() const { return data_; }
  const Cursor& cursor() const { return cursor_; }
  std::unordered_map<std::string, std::string>& reference_values() { return reference_values_; }
  std::unordered_map<MeasureKey, MeasureEntry, MeasureKeyHash>& cache() { return cache_; }
  void count_field() { ++field_count_; }

  Layout take_result();

 private:
  const model::Subform& root_;
  const std::vector<model::PageNumberField>& page_numbers_;
  const std::vector<model::PageArea>& page_areas_;
  const data::DataNode* data_;
  std::vector<std::uint64_t> uses_;
  std::vector<Page> pages_;
  std::vector<std::string> warnings_;
  std::unordered_set<std::string> seen_;
  Cursor cursor_;
  std::unordered_map<std::string, std::uint64_t> name_counts_;
  std::unordered_set<std::string> names_made_;
  std::unordered_map<std::string, std::string> reference_values_;
  std::uint64_t field_count_ = 0;
  std::uint64_t objects_ = 0;
  std::unordered_map<MeasureKey, MeasureEntry, MeasureKeyHash> cache_;
  std::uint64_t measures_ = 0;
  bool stopped_by_limit_ = false;
};

// Flow (pages and content areas).
Status flow_subform(LayoutContext& c, const model::Node& child, std::optional<std::pair<double, double>> position,
                    const Inherited& inherited, int depth, std::uint64_t base_index);
Status flow_table(LayoutContext& c, const model::Subform& table, double x, double width, const Inherited& inherited,
                  int depth);
// Every instance of a child that is not a flowing subform, one block each
// below the last, at x with the given width available.
Status flow_blocks(LayoutContext& c, const model::Node& child, double x, double width, const Inherited& inherited,
                   int depth, std::uint64_t base_index);
std::uint32_t instance_count(const LayoutContext& c, const model::Node& child, std::string_view parent_path);
bool is_flowing(const model::Node& child);
bool is_row(const model::Node& child);
// The value texts of the fields with an id, the node's own page areas
// included; fields of exclusion groups are not looked at.
void collect_reference_values(const model::Node& node, std::unordered_map<std::string, std::string>& map, int depth);

// Containers.
Size2 measure(LayoutContext& c, const model::Node& node, double avail, const Inherited& inherited, int depth);
// A member field of an exclusion group.
Size2 measure(LayoutContext& c, const model::Field& field, double avail, const Inherited& inherited, int depth);
Size2 measure_uncached(LayoutContext& c, const model::Node& node, double avail, const Inherited& inherited, int depth);
struct Cell {
  std::size_t position = 0;
  Rect rect;
};
struct Cells {
  std::vector<Cell> cells;
  double height = 0;
};
// Over nodes, or over the member fields of an exclusion group.
template <typename Child>
Cells wrap_positions(LayoutContext& c, const std::vector<Child>& children, double avail, const Inherited& style,
                     int depth);
template <typename Child>
double positioned_height(LayoutContext& c, const std::vector<Child>& children, double avail, const Inherited& style,
                         int depth);
inline const model::NodeBase& base_of(const model::Node& n) { return n.base(); }
inline const model::NodeBase& base_of(const model::Field& f) { return f.base; }
std::vector<double> column_widths(const model::Subform& table, double avail);
Cells row_cells(LayoutContext& c, const model::Subform& row, const std::vector<double>& widths, double avail,
                const Inherited& inherited, int depth);
Status place(LayoutContext& c, const model::Node& child, const Rect& r, const Inherited& inherited, int depth,
             std::uint64_t index);
Status place_positioned(LayoutContext& c, const model::Node& child, const Rect& r, const Inherited& inherited,
                        int depth, std::uint64_t index);
Status place_row(LayoutContext& c, const model::Subform& row, const std::vector<double>& widths, const Rect& r,
                 const Inherited& inherited, int depth, std::uint64_t index);

// Leaves.
struct GroupMember {
  std::optional<std::string> tooltip;
  std::string group;
  std::string on;
  bool selected = false;
};
Status place_field(LayoutContext& c, const model::Field& field, const Rect& r, const Inherited& inherited,
                   const GroupMember* member, std::uint64_t index);
Status place_draw(LayoutContext& c, const model::Draw& draw, const Rect& r, const Inherited& inherited);
Status place_exclusion_group(LayoutContext& c, const model::ExclGroup& group, const Rect& r, const Inherited& inherited,
                             int depth, std::uint64_t index);
double field_height(LayoutContext& c, const model::Field& field, double width, const Inherited& style);
double draw_height(LayoutContext& c, const model::Value& value, double width, const Inherited& style);
double exclusion_group_height(LayoutContext& c, const model::ExclGroup& group, double width, const Inherited& style,
                              int depth);
Status draw_border(LayoutContext& c, const model::Border& border, const Rect& r);
// Whether a leaf's height may depend on the page it is set on: its text
// or caption embeds a field reference.
bool has_references(const model::Node& node);
bool has_references(const model::Field& field);

// max and min that ignore a NaN operand.
inline double nmax(double a, double b) { return std::fmax(a, b); }
inline double nmin(double a, double b) { return std::fmin(a, b); }
Rect inset(const Rect& r, const Insets& in);

}  // namespace vl::xfa::layout
