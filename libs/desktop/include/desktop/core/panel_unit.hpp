// A panel: the body of a dock slot, or of the centre, chosen within its
// slot by its key and drawn by the panel host.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/core/unit.hpp"
#include "desktop/core/view_types.hpp"

namespace vl::desktop {

// Bar: a bar along the window's edge (BarUnit), or an item a bar draws
// inline at its place (the main menu's button in the mode bar).
enum class Slot : std::uint8_t { Centre, Tools, Inspector, Overlay, Bar };

// The Tools panel is the tool hub, the Tools panel of this key; a Tools
// panel of a tool's id (the measuring panel, "measure") is drawn by the
// hub as that tool's page.
inline constexpr std::string_view kToolHubKey = "hub";

class PanelUnit : public Unit {
 public:
  virtual Slot slot() const = 0;
  // What selects it within its slot: the tool panel's key ("measure"), the
  // centre view's ("organise").
  virtual std::string_view key() const = 0;
  // English source text; the host translates.
  virtual std::string_view title() const = 0;
  // Whether it may show now; the centre shows the first centre view that
  // serves, in the order they were registered.
  virtual bool serves(const Ctx&) const { return true; }
  virtual void draw(Ctx& ctx, canvas::Rect area) = 0;
  // Whether it has something to show now (a centre view that shows only
  // while no tab is active and it was opened).
  virtual bool showing(const Ctx&) const { return true; }
  // The frame's keys while it shows, after the program's own; true when it
  // took them.
  virtual bool keys(Ctx&) { return false; }
};

}  // namespace vl::desktop
