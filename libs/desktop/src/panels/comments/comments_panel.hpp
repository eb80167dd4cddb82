// The Inspector's Comments tab: the active document's comments as cards,
// searched, filtered, sorted and grouped, each selected with its comment
// on the page. Every change made on a card is one engine edit.
#pragma once

#include <optional>
#include <string>

#include "comments_view.hpp"
#include "desktop/core/inspector_tab.hpp"
#include "desktop/core/per_document.hpp"

namespace vl::desktop {

class CommentsPanel final : public InspectorTab {
 public:
  std::string_view id() const override { return "panel.comments"; }
  RightPanel tab() const override { return RightPanel::Comments; }
  // The panel's own command, and the ones that act on every comment at
  // once: hiding them and flattening them into the pages.
  void attach(CommandTable& commands, Requests& requests) override;
  // "comment PAGE:INDEX" selects that comment of the page (both counted
  // from 1) and brings its card into view.
  void attach_settings(SettingTable& settings) override;
  // The comments that answer none.
  std::optional<std::size_t> count(const Ctx&, const TabFrame& frame) const override;
  void header_buttons(Ctx& ctx, TabFrame& frame, InspectorRequests& requests, float& right) override;
  void above_body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) override;
  void after(Ctx& ctx, TabFrame& frame) override;
  void document_closed(engine::DocumentId id) override { views_.forget(id); }
  std::size_t documents_kept() const override { return views_.size(); }

 private:
  PerDocument<comments::CommentsView> views_;
  std::optional<std::string> copied_;
};

}  // namespace vl::desktop
