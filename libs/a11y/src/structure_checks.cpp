#include <algorithm>

#include "a11y/checks.hpp"
#include "a11y/limits.hpp"

namespace vl::a11y::structure {
namespace {

constexpr std::string_view kRowParents[] = {"Table", "THead", "TBody", "TFoot"};
constexpr std::string_view kCellParents[] = {"TR"};
constexpr std::string_view kItemParents[] = {"L"};
constexpr std::string_view kLabelParents[] = {"LI", "TOCI", "BibEntry", "Note", "FENote"};

bool is_cell(const StructTree& tree, std::size_t index) {
  return tree.has_type(index, "TH") || tree.has_type(index, "TD");
}

std::string detail_of(const StructTree& tree, std::size_t index, std::string_view message) {
  std::string out = std::string(tree.type(index)) + " element";
  if (const auto page = tree.page(index)) out += " on page " + std::to_string(*page + 1);
  out += ": ";
  out += message;
  return out;
}

// For every element, whether an element above it has alternate text: one
// pass down, as parents come before their children, so deep trees cost no
// walk up per element.
std::vector<bool> alt_above(const StructTree& tree) {
  std::vector<bool> out(tree.size(), false);
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (const auto parent = tree.parent(i)) out[i] = tree.element(*parent).has_alt || out[*parent];
  }
  return out;
}

// For every element, whether it or an element below it is marked: one pass
// from the last element up, as children come after parents.
std::vector<bool> in_subtree(const StructTree& tree, std::vector<bool> marked) {
  for (std::size_t i = tree.size(); i-- > 0;) {
    if (marked[i] && tree.parent(i)) marked[*tree.parent(i)] = true;
  }
  return marked;
}

std::vector<bool> with_content(const StructTree& tree) {
  std::vector<bool> out(tree.size(), false);
  for (std::size_t i = 0; i < tree.size(); ++i) out[i] = tree.element(i).has_content;
  return out;
}

std::vector<bool> with_annotations(const StructTree& tree) {
  std::vector<bool> out(tree.size(), false);
  for (const std::uint32_t owner : tree.annotation_owners()) out[owner] = true;
  return out;
}

std::vector<std::size_t> table_rows(const StructTree& tree, std::size_t table) {
  std::vector<std::size_t> rows;
  for (const std::size_t child : tree.children(table)) {
    if (tree.has_type(child, "TR")) {
      rows.push_back(child);
    } else if (tree.has_type(child, "THead") || tree.has_type(child, "TBody") || tree.has_type(child, "TFoot")) {
      for (const std::size_t row : tree.children(child)) {
        if (tree.has_type(row, "TR")) rows.push_back(row);
      }
    }
  }
  return rows;
}

bool has_header_cell(const StructTree& tree, std::size_t table) {
  for (const std::size_t row : table_rows(tree, table)) {
    for (const std::size_t cell : tree.children(row)) {
      if (tree.has_type(cell, "TH")) return true;
    }
  }
  return false;
}

bool has_summary(const StructTree& tree, std::size_t table) {
  const auto attributes = tree.attributes(table);
  return std::any_of(attributes.begin(), attributes.end(), [&](std::uint32_t position) {
    return tree.attribute_dictionary(position).contains_key("Summary");
  });
}

// The digit of H1 to H6, else 0.
int heading_level(const StructTree& tree, std::size_t index) {
  const std::string_view type = tree.type(index);
  if (type.size() != 2 || type[0] != 'H' || type[1] < '1' || type[1] > '6') return 0;
  return type[1] - '0';
}

std::vector<Finding> heading_findings(const StructTree& tree) {
  detail::FindingList out;
  int previous = 0;
  // The record keeps its elements in document order.
  for (std::size_t index = 0; index < tree.size(); ++index) {
    const int level = heading_level(tree, index);
    if (level == 0) continue;
    if (previous + 1 < level) {
      const std::string heading = "H" + std::to_string(level);
      const std::string part =
          previous != 0 ? heading + " follows an H" + std::to_string(previous) : "the first heading is an " + heading;
      out.add(tree.page(index), [&] { return detail_of(tree, index, part + "; headings should not skip levels"); });
    }
    previous = level;
  }
  return std::move(out).take();
}

// The message for an element the rule reports, or none. related is the
// rule's fact per element: alternate text above it, or page content or
// annotations in its subtree.
std::optional<std::string> judge(const StructTree& tree, Rule rule, std::size_t index,
                                 const std::vector<bool>& related) {
  const StructElement& element = tree.element(index);
  switch (rule) {
    case Rule::FiguresAltText:
    case Rule::OtherElementsAltText:
      if (tree.has_type(index, rule == Rule::FiguresAltText ? "Figure" : "Formula") && !element.has_alt &&
          !related[index]) {
        return "no alternate text";
      }
      return std::nullopt;
    case Rule::NestedAltText:
      if (element.has_alt && related[index]) {
        return "its alternate text is inside another element's and will never be read";
      }
      return std::nullopt;
    case Rule::AltTextAssociated:
      if (element.has_alt && !related[index]) {
        return "alternate text on an element with no page content";
      }
      return std::nullopt;
    case Rule::AltTextHidesAnnotation:
      if (element.has_alt && related[index]) {
        return "alternate text hides an annotation inside it";
      }
      return std::nullopt;
    case Rule::TableRows:
      if (tree.has_type(index, "TR") && !parent_is_one_of(tree, index, kRowParents)) {
        return "not in a Table, THead, TBody or TFoot";
      }
      return std::nullopt;
    case Rule::TableCells:
      if (is_cell(tree, index) && !parent_is_one_of(tree, index, kCellParents)) return "not in a TR";
      return std::nullopt;
    case Rule::TableHeaders:
      if (tree.has_type(index, "Table") && !has_header_cell(tree, index)) return "no header cells (TH)";
      return std::nullopt;
    case Rule::TableSummary:
      if (tree.has_type(index, "Table") && !has_summary(tree, index)) return "no summary";
      return std::nullopt;
    case Rule::ListItems:
      if (tree.has_type(index, "LI") && !parent_is_one_of(tree, index, kItemParents)) return "not in an L (list)";
      return std::nullopt;
    case Rule::LblLbody:
      if ((tree.has_type(index, "Lbl") || tree.has_type(index, "LBody")) &&
          !parent_is_one_of(tree, index, kLabelParents)) {
        return "not in an LI (list item)";
      }
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

namespace {

// updates_left is shared by the tables of one check, so many tables can't
// multiply the work.
std::optional<std::string> irregularity(const StructTree& tree, std::size_t table, std::uint64_t& updates_left) {
  const std::vector<std::size_t> rows = table_rows(tree, table);
  if (rows.size() < 2) return std::nullopt;
  // For each column, the last row a cell from above still covers (one
  // more than the row position, 0 for none): rows are never copied, so
  // the work is the cells and the columns they span.
  std::vector<std::uint64_t> covered_until;
  std::vector<std::uint64_t> widths;
  for (std::uint64_t position = 1; position <= rows.size(); ++position) {
    std::uint64_t col = 0;
    auto skip_covered = [&] {
      while (col < covered_until.size() && covered_until[col] >= position) ++col;
    };
    for (const std::size_t cell : tree.children(rows[position - 1])) {
      if (!is_cell(tree, cell)) continue;
      skip_covered();
      const std::uint32_t span = tree.span_attribute(cell, "ColSpan");
      const std::uint32_t row_span = tree.span_attribute(cell, "RowSpan");
      // Cells of this row lie left of col, so covering them now never
      // changes what this row skips.
      if (row_span > 1 && updates_left >= span) {
        updates_left -= span;
        if (covered_until.size() < col + span) covered_until.resize(col + span, 0);
        for (std::uint64_t c = col; c < col + span; ++c) {
          covered_until[c] = std::max(covered_until[c], position + row_span - 1);
        }
      }
      col += span;
    }
    skip_covered();
    widths.push_back(col);
  }
  const auto [min, max] = std::minmax_element(widths.begin(), widths.end());
  if (*min == *max) return std::nullopt;
  return "rows have between " + std::to_string(*min) + " and " + std::to_string(*max) + " columns";
}

}  // namespace

std::optional<std::string> table_irregularity(const StructTree& tree, std::size_t table) {
  std::uint64_t updates_left = kMaxTableSpanUpdates;
  return irregularity(tree, table, updates_left);
}

std::vector<Finding> check(const StructTree& tree, Rule rule) {
  if (rule == Rule::HeadingNesting) return heading_findings(tree);
  if (static_cast<std::size_t>(rule) < static_cast<std::size_t>(Rule::FiguresAltText)) return {};
  std::uint64_t updates_left = kMaxTableSpanUpdates;
  std::vector<bool> related;
  switch (rule) {
    case Rule::FiguresAltText:
    case Rule::OtherElementsAltText:
    case Rule::NestedAltText: related = alt_above(tree); break;
    case Rule::AltTextAssociated: related = in_subtree(tree, with_content(tree)); break;
    case Rule::AltTextHidesAnnotation: related = in_subtree(tree, with_annotations(tree)); break;
    default: break;
  }
  detail::FindingList out;
  // The record keeps its elements in document order.
  for (std::size_t index = 0; index < tree.size(); ++index) {
    std::optional<std::string> message;
    if (rule == Rule::TableRegularity) {
      if (tree.has_type(index, "Table")) message = irregularity(tree, index, updates_left);
    } else {
      message = judge(tree, rule, index, related);
    }
    if (message) out.add(tree.page(index), [&] { return detail_of(tree, index, *message); });
  }
  return std::move(out).take();
}

}  // namespace vl::a11y::structure
