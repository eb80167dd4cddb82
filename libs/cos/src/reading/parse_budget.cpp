/*
 * Keeps one running total of bytes spent across calls. charge_read relies on reached_ from the
 * latest parse, so it has to follow the parse it belongs to, and once exhausted_ is set, parse
 * keeps answering none.
 */
#include "reading/parse_budget.hpp"

#include <algorithm>

#include "cos/limits.hpp"
#include "cos/object_parser.hpp"

namespace vl::cos::detail {

ParseBudget::ParseBudget(base::ByteSpan data)
    : data_(data), budget_(kHeaderSearchBudgetFactor * data.size() + kHeaderSearchBudgetFloor) {}

std::optional<bool> ParseBudget::parse(std::size_t header) {
  if (exhausted_ || spent_ >= budget_) {
    exhausted_ = true;
    return std::nullopt;
  }
  // With 1000 bytes of data, a header at 200 and 300 left to spend, the window ends at 500.
  const std::size_t window_end =
      static_cast<std::size_t>(std::min<std::uint64_t>(data_.size(), header + (budget_ - spent_)));
  ObjectParser parser(data_.first(window_end), header);
  parser.skip_space_and_comments();
  parser.read_token();
  parser.skip_space_and_comments();
  parser.read_token();
  const bool parsed = parser.eat_keyword("obj") && parser.parse_object().ok();
  reached_ = parser.pos();
  // Stopping at a cut window proves nothing about the object, as more bytes could change the
  // result.
  if (reached_ >= window_end && window_end < data_.size()) {
    exhausted_ = true;
    return std::nullopt;
  }
  spent_ += reached_ - std::min(header, reached_);
  return parsed;
}

void ParseBudget::charge_read(bool read_ok, bool parsed, std::optional<std::size_t> data_end) {
  if (!read_ok) {
    if (parsed) spent_ += data_.size() - std::min(reached_, data_.size());
    return;
  }
  if (data_end && *data_end > reached_) spent_ += *data_end - reached_;
}

}  // namespace vl::cos::detail
