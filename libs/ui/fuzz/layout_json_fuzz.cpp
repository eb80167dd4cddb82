// Reading a stored or sent dock layout from arbitrary text: no crash,
// overflow or hang; a layout read and found valid writes back to text that
// reads as the same layout, and every edit on it either succeeds with a
// valid layout or leaves it exactly as it was.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/docking/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vl::ui::docking;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto layout = parse_layout(text);
  if (!layout.ok()) {
    (void)parse_action(text);
    (void)parse_location(text);
    return 0;
  }
  if (!layout->is_valid().ok()) return 0;
  auto again = parse_layout(to_json(*layout).dump());
  if (!again.ok() || !(*again == *layout)) std::abort();
  const auto panels = layout->panels();
  if (panels.empty()) return 0;
  const PanelId& a = panels.front();
  const PanelId& b = panels.back();
  const Action edits[] = {
      action::Move{a, b, SplitPlacement{Zone::Right}},
      action::Close{b},
      action::Float{a, {1, 2, 300, 200}},
      action::ResizeSplit{{true}, vl::ui::SplitSize::ratio(0.25f)},
      action::Activate{b},
      action::OpenAt{"new", a, TabPlacement{}},
  };
  for (const Action& edit : edits) {
    Layout before = *layout;
    if (layout->apply(edit).ok()) {
      if (!layout->is_valid().ok()) std::abort();
      for (const PanelId& p : layout->panels())
        if (!layout->location_of(p).ok()) std::abort();
    } else if (!(*layout == before)) {
      std::abort();
    }
  }
  return 0;
}
