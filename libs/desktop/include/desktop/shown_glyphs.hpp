// Characters the interface shows beyond the ranges its fonts are baked for
// (a comment written in Japanese, a language's name in its own script):
// noted as a frame shows them, looked for between frames in the interface
// faces and the system face, the text-font library's faces (those with the
// preferred Han forms first), then the installed fonts fontconfig chooses,
// and baked into every family once a face has them. Each character is
// looked for once; the first frame that shows it still draws the toolkit's
// stand-in.
#pragma once

#include <string_view>

namespace vl::desktop::theme {

// Notes the characters of a text shown in this frame that the fonts lack;
// false (noting nothing) while the fonts are not made yet.
bool note_shown_text(std::string_view text);
// Whether characters noted wait to be looked for, which the next frame does.
bool shown_text_waiting();
// Between frames: looks for the characters noted and rebuilds the fonts
// when a face has some, or when the Han preference changed what the faces
// give; Simplified Chinese forms are preferred for a zh-hans interface,
// Japanese ones otherwise.
void bake_shown_text(bool prefer_simplified_chinese);

}  // namespace vl::desktop::theme
