// Characters the interface shows beyond the ranges its fonts are baked for
// (a comment written in Japanese, a language's name in its own script):
// noted as a frame shows them, looked for between frames in the interface
// faces and the system face, the text-font library's faces (those with the
// preferred Han forms first), then the installed fonts fontconfig chooses,
// and baked into every family once a face has them. Each character is
// looked for once; the first frame that shows it still draws the toolkit's
// stand-in. Runs of scripts that need shaping are shaped and baked the
// same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl::desktop::theme {

// Notes the characters of a text shown in this frame that the fonts lack,
// and its runs not shaped yet; false (noting nothing) while the fonts are
// not made yet.
bool note_shown_text(std::string_view text);
// Whether characters noted wait to be looked for, which the next frame does.
bool shown_text_waiting();
// Between frames: looks for the characters noted and rebuilds the fonts
// when a face has some, or when the Han preference changed what the faces
// give; Simplified Chinese forms are preferred for a zh-hans interface,
// Japanese ones otherwise.
void bake_shown_text(bool prefer_simplified_chinese);

// The text as the toolkit draws it: each run of a script whose letters
// join, stack or reorder (Telugu, Devanagari) as the glyphs HarfBuzz shaped
// it into once they are baked, the rest as it is. A run shown for the
// first time is noted, shaped and baked between frames, and drawn as its
// own characters until then.
std::string shaped_for_drawing(std::string_view text);
// The glyph ids (of the face that shaped it) a run is drawn with; none
// while it is not shaped.
std::vector<std::uint32_t> shaped_glyph_ids(std::string_view run);

}  // namespace vl::desktop::theme
