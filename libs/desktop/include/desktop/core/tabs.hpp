// The open documents' views in tab order and which one is active, with the
// stamps that tell whether a document changed while something waited.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/doc_view.hpp"
#include "desktop/file_choice.hpp"
#include "engine/file_bytes.hpp"

namespace vl::engine {
class Engine;
}

namespace vl::desktop {

class Ctx;

class Tabs {
 public:
  explicit Tabs(const engine::Engine& engine) : engine_(engine) {}

  std::vector<DocView>& views() { return views_; }
  const std::vector<DocView>& views() const { return views_; }
  std::optional<std::size_t> active() const { return active_; }
  DocView* active_view();
  const DocView* active_view() const;
  // The tab that shows the document; none when no tab does.
  std::optional<std::size_t> index_of(engine::DocumentId document) const;
  DocView* find(engine::DocumentId document);
  // Out of range: nothing changes.
  void activate(std::size_t index);
  // The Home view (or the combine view) shows in the centre.
  void deactivate() { active_.reset(); }
  // Appended as the active tab.
  DocView& add(DocView view);
  // The one to its left stays active when the active tab goes, the last one
  // when it was the last.
  void remove(std::size_t index);
  // The tab at from goes to to, the others keeping their order; the active
  // tab stays active. Out of range: nothing changes.
  void move(std::size_t from, std::size_t to);
  // A made document (extracted pages, combined files) as a new active tab,
  // unsaved; then the message. "Couldn't open the result: {e}" when the
  // engine refuses the bytes.
  void open_result(Ctx& ctx, std::string name, engine::FileBytes bytes, std::string_view message);

  // The document as it is now; none when not wanted.
  std::optional<DocStamp> stamp_if(bool wanted, engine::DocumentId document) const;
  // Whether the active document is still the stamped one, unchanged.
  bool still_same(const std::optional<DocStamp>& stamp) const;

 private:
  const engine::Engine& engine_;
  std::vector<DocView> views_;
  std::optional<std::size_t> active_;
};

}  // namespace vl::desktop
