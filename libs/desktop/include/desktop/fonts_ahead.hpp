// The interface fonts made before the window's toolkit context exists:
// Debian's faces read, the system fallback face found and every size
// baked at the default interface scale into an atlas of its own, on a
// worker, while the window and its renderer come up.
#pragma once

struct ImFontAtlas;

namespace vl::desktop::theme {

// Starts making them; a second call does nothing while they are unused.
void make_fonts_ahead();
// Waits for the atlas and hands it over, to start the window's toolkit
// context with (whoever takes it owns it); none when none is being made.
// That context's first build_fonts adopts it when it needs the default
// scale at one pixel per point, and bakes its own from the faces already
// read otherwise.
ImFontAtlas* take_fonts_ahead();

}  // namespace vl::desktop::theme
