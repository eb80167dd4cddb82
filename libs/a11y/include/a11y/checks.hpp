// The tests behind the automatic rules: document, page-content and form
// rules over the document with the content summary, and tag-tree rules
// over the tree record alone. Each returns the findings of one rule; none
// means it passed; a long list holds 200 and one counting the rest.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "a11y/content_scan.hpp"
#include "a11y/limits.hpp"
#include "a11y/rules.hpp"
#include "a11y/struct_tree.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"

namespace vl::a11y {
namespace detail {

// What one check run has read, shared by its rules.
struct CheckInput {
  const cos::Document& document;
  // The whole page list; checked holds the indexes the run examines.
  std::span<const model::Page> pages;
  std::span<const std::size_t> checked;
  const ContentSummary& summary;
  const StructTree& tree;
  // The XMP dc:title, when the caller read one: a non-blank one counts as
  // the document's title beside /Info /Title.
  std::optional<std::string_view> xmp_title;
};

// One rule's findings in the order met. Only the first 200 are kept and
// the rest counted, and a detail is built only for a kept finding, so a
// hostile document's findings can't fill memory.
class FindingList {
 public:
  template <typename MakeDetail>
  void add(std::optional<std::size_t> page, MakeDetail&& make_detail) {
    if (kept_.size() < kMaxFindings) {
      kept_.push_back({page, make_detail()});
    } else {
      ++more_;
    }
  }
  // The kept findings, then "\u2026 and {n} more" when n were only counted.
  std::vector<Finding> take() &&;

 private:
  std::vector<Finding> kept_;
  std::size_t more_ = 0;
};

}  // namespace detail

namespace content {

// Rules of the Document category; the others give nothing.
std::vector<Finding> check_document(const detail::CheckInput& input, Rule rule);
// Rules of the Page Content and Forms categories; the others give nothing.
std::vector<Finding> check_pages(const detail::CheckInput& input, Rule rule);

}  // namespace content

namespace structure {

// Rules of the Alternate Text, Tables, Lists and Headings categories; the
// others give nothing.
std::vector<Finding> check(const StructTree& tree, Rule rule);

// "rows have between {min} and {max} columns", when the table's rows
// (spans counted) differ in width.
std::optional<std::string> table_irregularity(const StructTree& tree, std::size_t table);

}  // namespace structure
}  // namespace vl::a11y
