// The interface fonts made before the window's toolkit context exists:
// Debian's faces read, the system fallback face found and every size
// baked at the default interface scale into an atlas of its own, on a
// worker, while the window and its renderer come up.
#pragma once

#include <filesystem>
#include <optional>

struct ImFontAtlas;

namespace vl::desktop::theme {

// Starts making them; a second call does nothing while they are unused.
// With a cache folder, the atlas kept there is taken when it was baked
// from the same faces by the same program, and one baked anew is kept
// there for the next start.
void make_fonts_ahead(const std::optional<std::filesystem::path>& cache = std::nullopt);
// Waits until an atlas baked anew is written to the cache folder (the
// program's exit waits for it too).
void wait_for_kept_fonts();
// Waits for the atlas and hands it over, to start the window's toolkit
// context with (whoever takes it owns it); none when none is being made.
// That context's first build_fonts adopts it when it needs the default
// scale at one pixel per point, and bakes its own from the faces already
// read otherwise.
ImFontAtlas* take_fonts_ahead();

}  // namespace vl::desktop::theme
