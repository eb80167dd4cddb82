// Font atlases built apart made one. The toolkit bakes an atlas on one
// thread; the interface's fonts are baked in parts side by side, and their
// pictures are then laid out in columns in the context's atlas, which takes
// their fonts and inputs with the glyphs' texture coordinates moved to
// where their texels went. A font baked in several parts is made one as
// the toolkit merges faces: the first part's font takes the later parts'
// glyphs for the characters it lacks, on its own baseline.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

struct ImFontAtlas;

namespace vl::desktop::theme {

// The parts are built, with one byte a texel and one font each, and atlas
// holds nothing yet. fonts[i] is the font part i belongs to: a font's
// parts follow one another, in the order of its faces, and fonts in the
// order they take in atlas. After, atlas is built (as if it had baked them
// itself: their fonts in order, the first part's white pixel and lines)
// and the parts hold nothing of what it took.
void stack_atlases(ImFontAtlas& atlas, std::vector<std::unique_ptr<ImFontAtlas>>& parts,
                   std::span<const std::size_t> fonts);

}  // namespace vl::desktop::theme
