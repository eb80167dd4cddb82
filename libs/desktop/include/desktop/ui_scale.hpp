// The interface scale: automatic (the window system's own scaling as it
// is) or a fixed factor from 50 % to 300 %, stored as ui_scale and given
// for one run as --ui-scale. The toolkit draws its text and widget sizes
// larger; positions stay in window points, the unit of the window's size,
// of the accessibility tree and of the control channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vl::desktop::ui_scale {

inline constexpr double kMin = 0.5;
inline constexpr double kMax = 3.0;

// The factor as a 32-bit float when that is finite and within 0.5..3.0.
std::optional<float> checked(double factor);

// The override's value: "auto" (trimmed, any ASCII case) gives none, to
// follow the system; a percentage (trimmed, trailing "%" removed) gives
// the factor. Else "ui-scale must be auto or a percentage, not {value}"
// or "ui-scale must be between 50% and 300%".
base::Result<std::optional<float>, std::string> parse_setting(std::string_view value);

// What the interface is drawn with: the fixed factor, or for automatic
// the system's factor when it is valid, else 1.
float effective(std::optional<float> setting, float automatic = 1.0f);

// The factor as a whole percentage, rounded half away from zero and held
// to 0..1000, as the preferences show it.
std::uint32_t percent(float factor);

// Hands the factor to the toolkit (widget sizes, the colours kept, and
// the fonts rebuilt at the new text size) when it differs from the one
// applied last, which it then records. Called between frames: the shell
// uploads the rebuilt fonts as the next frame begins, and sizes and text
// then change together.
void apply(float factor, std::optional<float>& applied);

// A fixed layout size in window points at the applied factor: what every
// margin, gap and widget size of the program's own layout goes through,
// so that it grows with the toolkit's text. Exactly points at 100 %, and
// outside a frame (no toolkit context).
float px(float points);

}  // namespace vl::desktop::ui_scale
