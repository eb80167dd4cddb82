/*
 * Keeps distinct messages up to a cap and counts the rest until they are taken.
 */
#include "detail/warning_list.hpp"

#include <algorithm>
#include <utility>

#include "imaging/limits.hpp"

namespace vl::imaging::detail {

void WarningList::add(std::string text) {
  if (std::find(texts_.begin(), texts_.end(), text) != texts_.end()) return;
  if (texts_.size() >= kMaxWarnings) {
    // The dropped text is not stored, so each repeat of it counts again.
    ++dropped_;
    return;
  }
  texts_.push_back(std::move(text));
}

std::vector<std::string> WarningList::take() {
  std::vector<std::string> out = std::move(texts_);
  if (dropped_ > 0) out.push_back(std::to_string(dropped_) + " more warnings");
  // A moved-from vector has unspecified contents; clearing makes the list reusable.
  texts_.clear();
  dropped_ = 0;
  return out;
}

}  // namespace vl::imaging::detail
