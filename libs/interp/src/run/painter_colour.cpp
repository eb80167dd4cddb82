// Colour operators.
#include <algorithm>

#include "colour/load_colour_space.hpp"
#include "paint/pattern.hpp"
#include "run/painter.hpp"

namespace vl::interp::detail {

// Fits the components to the space, then updates the stroke or fill entry of the state and its
// converted rgb. The space must not be null. The entry's pattern is left alone, so callers that
// want it gone reset it themselves.
void Painter::set_colour(bool stroke, std::shared_ptr<const ColourSpace> space, std::span<const float> components) {
  ColourState& c = stroke ? gs().stroke : gs().fill;
  const std::size_t n = std::min(space->components(), kMaxComponents);
  Components next{};
  // Surplus components are dropped and missing ones stay zero: {0.5} given for a three-component
  // space becomes {0.5, 0, 0}.
  std::copy_n(components.begin(), std::min(n, components.size()), next.begin());
  // Setting the colour it already has is common and costs no conversion.
  if (c.space == space &&
      std::equal(next.begin(), next.begin() + static_cast<std::ptrdiff_t>(n), c.components.begin())) {
    return;
  }
  c.components = next;
  c.space = std::move(space);
  // A pattern space has no colours of its own, so its numbers are converted in the base space that
  // tints uncoloured patterns. Without a base the rgb is plain black.
  const ColourSpace* target = c.space->family() == ColourSpace::Family::Pattern ? c.space->base() : c.space.get();
  c.rgb = target ? target->convert(std::span<const float>(c.components.data(), n), 1) : Colour{0, 0, 0, 1};
}

void Painter::colour_space(bool stroke, base::ByteSpan name) {
  if (uncoloured_) return;
  std::shared_ptr<const ColourSpace> space = load_named_colour_space(state_, name, &resources_);
  if (!space) {
    state_.warn(Warning::Kind::DamagedContent, "an unknown colour space was named; gray is used");
    space = device_gray();
  }
  Components initial{};
  space->initial_colour(initial);
  ColourState& c = stroke ? gs().stroke : gs().fill;
  // Naming a space also drops a pattern chosen earlier, even when the new space is a pattern space
  // again.
  c.pattern.reset();
  c.space.reset();  // forces the conversion below
  set_colour(stroke, std::move(space), std::span<const float>(initial.data(), kMaxComponents));
}

void Painter::colour(bool stroke, std::span<const double> components, const base::ByteVec* pattern) {
  if (uncoloured_) return;
  ColourState& c = stroke ? gs().stroke : gs().fill;
  Components values{};
  const std::size_t n = std::min(components.size(), kMaxComponents);
  for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<float>(components[i]);
  if (c.space->family() == ColourSpace::Family::Pattern) {
    // The result replaces the old pattern even when loading fails, so a missing pattern leaves
    // none rather than the previous one.
    if (pattern) c.pattern = PatternResource::load(state_, resources_, *pattern);
    if (pattern && !c.pattern) state_.warn(Warning::Kind::DamagedContent, "a pattern resource is missing");
    std::shared_ptr<const ColourSpace> space = c.space;
    if (space->base()) {
      // Emptying the entry makes set_colour see a different space and convert again. The local
      // copy keeps the space alive meanwhile, and set_colour puts it back.
      c.space.reset();
      set_colour(stroke, std::move(space), std::span<const float>(values.data(), n));
    }
    return;
  }
  // The colour is still set after the warning: 0.2 0.4 in a three-component space gives {0.2, 0.4,
  // 0}, since values starts out as zeros.
  if (n < c.space->components()) {
    state_.warn(Warning::Kind::DamagedContent, "a colour has too few components");
  }
  set_colour(stroke, c.space, std::span<const float>(values.data(), c.space->components()));
}

// Changes space and colour in one step. The pattern is reset here because set_colour never touches
// it; rgb and cmyk work the same way.
void Painter::gray(bool stroke, double g) {
  if (uncoloured_) return;
  const float v[1] = {static_cast<float>(g)};
  (stroke ? gs().stroke : gs().fill).pattern.reset();
  set_colour(stroke, device_gray(), v);
}

void Painter::rgb(bool stroke, double r, double g, double b) {
  if (uncoloured_) return;
  const float v[3] = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
  (stroke ? gs().stroke : gs().fill).pattern.reset();
  set_colour(stroke, device_rgb(), v);
}

void Painter::cmyk(bool stroke, double c, double m, double y, double k) {
  if (uncoloured_) return;
  const float v[4] = {static_cast<float>(c), static_cast<float>(m), static_cast<float>(y), static_cast<float>(k)};
  (stroke ? gs().stroke : gs().fill).pattern.reset();
  set_colour(stroke, device_cmyk(), v);
}

}  // namespace vl::interp::detail
