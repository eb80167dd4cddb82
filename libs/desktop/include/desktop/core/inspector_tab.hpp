// An Inspector tab: one view of the active document in the right-hand side
// panel. The base draws the frame every tab shares (the header with the
// title, the count and the close button, the tab's own rows, a scroll area
// for the body) and carries out what the tab asked for once the whole body
// is drawn, so that nothing changes the document while a frame lays it out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "desktop/core/panel_unit.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/enumerations.hpp"
#include "engine/edit.hpp"
#include "engine/engine.hpp"
#include "render/inspect/destination.hpp"

namespace vl::desktop {

// What a tab's widgets asked for this frame, carried out in this order
// after drawing: the tab closes, the edit is applied to the document (one
// undo step), the command runs, the view moves.
struct InspectorRequests {
  bool close = false;
  std::optional<engine::Edit> edit;
  std::optional<std::string> command;
  // A page (to its top) or a destination (page and view).
  std::optional<std::variant<std::size_t, render::inspect::Destination>> navigation;
};

// What a tab draws with: the active document, its view and the area of
// the panel inside its margins.
struct TabFrame {
  DocView& view;
  const engine::Document& document;
  canvas::Rect area;
};

// The tab's title as the header shows it ("Accessibility Checker").
std::string_view panel_title(RightPanel tab);

class PanelHost;
// Whether a registered unit draws that tab: only those are offered (the
// rail, View > Side panels, ui.set), so none opens an empty panel.
bool has_tab(const PanelHost& panels, RightPanel tab);

class InspectorTab : public PanelUnit {
 public:
  Slot slot() const final { return Slot::Inspector; }
  std::string_view key() const final { return panel_name(tab()); }
  std::string_view title() const override { return panel_title(tab()); }
  virtual RightPanel tab() const = 0;
  void draw(Ctx& ctx, canvas::Rect area) final;

  // The number after the title; none for tabs without one.
  virtual std::optional<std::size_t> count(const Ctx&, const TabFrame&) const { return std::nullopt; }
  // A note after the count ("2 pages selected"); empty for none.
  virtual std::string note(const Ctx&, const TabFrame&) const { return {}; }
  // The tab's own header buttons, right to left from `right` (window
  // points) before the close button; each moves `right` past itself. The
  // cursor starts at `right` on the header's top edge.
  virtual void header_buttons(Ctx&, TabFrame&, InspectorRequests&, float& /*right*/) {}
  // Rows between the header and the scrolling body (a search box).
  virtual void above_body(Ctx&, TabFrame&, InspectorRequests&) {}
  // The body, inside a scroll area that fills the rest of the panel.
  virtual void body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) = 0;
  // After the requests were carried out: what the tab does itself once
  // the frame is drawn (a dialog it asks for, an attachment it saves).
  virtual void after(Ctx&, TabFrame&) {}

  // The header's height and the square of its buttons (points).
  static constexpr float kHeaderHeight = 26;
};

// The block a tab shows when the document has nothing for it: an icon
// and a message, centred under some space.
void empty_state(Ctx& ctx, std::string_view icon, std::string_view message);

// Carries the requests out on the active document's view.
void carry_out(Ctx& ctx, TabFrame& frame, InspectorRequests requests);

}  // namespace vl::desktop
