// The pages a document view went back and forward through, as the
// "Previous view" and "Next view" steps read them. Pure, so the canvas and
// its tests share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "desktop/core/view_types.hpp"

namespace vl::desktop::canvas {

// How many pages each list keeps; the oldest go first.
inline constexpr std::size_t kHistoryLength = 200;

// A jump from page `from` to page `to`: a move to another page puts `from`
// on the back list (not twice in a row) and forgets the forward list; a
// jump to the page already shown changes nothing.
void record_jump(ViewHistory& history, std::uint64_t from, std::uint64_t to);

// One step back or forward from page `current`: the page it lands on,
// held to the last page (pages may have gone since it was recorded), with
// `current` put on the other list; none when that list is empty or the
// document has no pages.
std::optional<std::uint64_t> step_history(ViewHistory& history, std::uint64_t current, bool back,
                                          std::uint64_t page_count);

}  // namespace vl::desktop::canvas
