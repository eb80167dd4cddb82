/*
 * Keeps the text of pages by page number and asks the renderer for what is missing. wanted() drops
 * old texts, then returns a text-only request for each visible page that has neither a text nor a
 * recorded failure; a page still awaiting its answer is requested again. accept() takes the
 * answers back, and a failed page is not requested again until clear(), which also runs when the
 * tag changes.
 */
#include "desktop/canvas/page_texts.hpp"

#include <algorithm>
#include <iterator>

namespace vl::desktop::canvas {

// turn_ counts changes of the visible set, not calls, so texts do not age while the same pages
// stay on screen. The held page outlives its age here.
void PageTexts::age(const std::set<std::uint64_t>& visible, std::optional<std::uint64_t> held) {
  if (visible == shown_) return;
  shown_ = visible;
  ++turn_;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (visible.contains(it->first)) it->second.turn = turn_;
    if (turn_ - it->second.turn > kPageTextTurns && it->first != held) {
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<render::raster::RenderRequest> PageTexts::wanted(const std::set<std::uint64_t>& visible, std::uint64_t tag,
                                                             std::optional<std::uint64_t> held) {
  if (tag != tag_) {
    clear();
    tag_ = tag;
  }
  age(visible, held);
  // Off-screen texts beyond the limit go, farthest page numbers first.
  if (texts_.size() > kPageTextLimit && !visible.empty()) {
    const std::uint64_t middle = *visible.begin();
    while (texts_.size() > kPageTextLimit) {
      const auto first = texts_.begin(), last = std::prev(texts_.end());
      // The distances are unsigned, so each is clamped to zero. With middle 10, first 2 and last
      // 15 they are 8 and 5, and page 2 goes.
      const bool drop_first = middle - std::min(middle, first->first) >= last->first - std::min(last->first, middle);
      const auto victim = drop_first ? first : last;
      // Visible texts stay even if that leaves the cache above its limit.
      if (visible.contains(victim->first)) break;
      texts_.erase(victim);
    }
  }
  std::vector<render::raster::RenderRequest> requests;
  for (const std::uint64_t page : visible) {
    if (texts_.contains(page) || failed_.contains(page)) continue;
    render::raster::RenderRequest request;
    request.page = page;
    request.tag = tag_;
    request.text_only = true;
    requests.push_back(request);
    asked_.insert(page);
  }
  return requests;
}

bool PageTexts::accept(const render::raster::PageImage& answer) {
  if (!answer.request.text_only) return false;
  // True means the answer was a text one and is used up, even when it is late or unasked and
  // nothing is stored.
  if (answer.request.tag != tag_ || !asked_.contains(answer.request.page)) return true;
  asked_.erase(answer.request.page);
  if (answer.ok() && answer.text) {
    texts_[answer.request.page] = {answer.text, turn_};
  } else {
    failed_.insert(answer.request.page);
  }
  return true;
}

const render::text::PageText* PageTexts::find(std::uint64_t page) const { return share(page).get(); }

std::shared_ptr<const render::text::PageText> PageTexts::share(std::uint64_t page) const {
  const auto found = texts_.find(page);
  return found == texts_.end() ? nullptr : found->second.text;
}

void PageTexts::clear() {
  shown_.clear();
  asked_.clear();
  texts_.clear();
  failed_.clear();
}

}  // namespace vl::desktop::canvas
