/*
 * Keeps the open documents' views in tab order, the active one held as an optional position in
 * that list. Whatever changes the list also mends that position. Stamps pair a document with its
 * revision, so that a later check can tell whether the active document is still as it was.
 */
#include "desktop/core/tabs.hpp"

#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/core.hpp"
#include "engine/engine.hpp"

namespace vl::desktop {

// Points into views_, so it is not to be kept across adding, removing or moving a tab.
DocView* Tabs::active_view() {
  if (!active_ || *active_ >= views_.size()) return nullptr;
  return &views_[*active_];
}

const DocView* Tabs::active_view() const {
  if (!active_ || *active_ >= views_.size()) return nullptr;
  return &views_[*active_];
}

std::optional<std::size_t> Tabs::index_of(engine::DocumentId document) const {
  for (std::size_t tab = 0; tab < views_.size(); ++tab) {
    if (views_[tab].id == document) return tab;
  }
  return std::nullopt;
}

DocView* Tabs::find(engine::DocumentId document) {
  const std::optional<std::size_t> tab = index_of(document);
  return tab ? &views_[*tab] : nullptr;
}

void Tabs::activate(std::size_t index) {
  if (index < views_.size()) active_ = index;
}

DocView& Tabs::add(DocView view) {
  views_.push_back(std::move(view));
  active_ = views_.size() - 1;
  return views_.back();
}

void Tabs::remove(std::size_t index) {
  if (index >= views_.size()) return;
  views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(index));
  if (views_.empty()) {
    active_.reset();
  } else if (active_ && *active_ > index) {
    // The active view slid down by one: with tab 3 active, removing tab 1 leaves it at 2.
    --*active_;
  } else if (active_ && *active_ >= views_.size()) {
    // When the active tab goes, the one after it takes its position; only removing the last has to
    // step back.
    active_ = views_.size() - 1;
  }
}

void Tabs::move(std::size_t from, std::size_t to) {
  if (from >= views_.size() || to >= views_.size() || from == to) return;
  // Remembered by document, as the positions shift below.
  const std::optional<engine::DocumentId> shown =
      active_ && *active_ < views_.size() ? std::optional(views_[*active_].id) : std::nullopt;
  DocView moved = std::move(views_[from]);
  views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(from));
  // The position is counted after the erase, so it is where the view ends up: moving 0 to 2 turns
  // A B C into B C A.
  views_.insert(views_.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
  if (shown) active_ = index_of(*shown);
}

void Tabs::open_result(Ctx& ctx, std::string name, engine::FileBytes bytes, std::string_view message) {
  auto opened = ctx.engine().open_bytes(std::move(name), std::move(bytes));
  if (!opened.ok()) return ctx.notices().notify("Couldn't open the result: {e}", {{"e", opened.error().message()}});
  if (!ctx.engine().document(opened.value())) return;
  ctx.requests().ask(ctx, AddTab{opened.value(), std::nullopt});
  ctx.notices().show(std::string(message));
}

std::optional<DocStamp> Tabs::stamp_if(bool wanted, engine::DocumentId document) const {
  if (!wanted) return std::nullopt;
  const engine::Document* session = engine_.document(document);
  // A document the engine no longer has is stamped without a revision.
  return DocStamp{document, session ? std::optional(session->revision()) : std::nullopt};
}

bool Tabs::still_same(const std::optional<DocStamp>& stamp) const {
  std::optional<DocStamp> now;
  if (const DocView* view = active_view()) now = stamp_if(true, view->id);
  return same_document(stamp, now);
}

}  // namespace vl::desktop
