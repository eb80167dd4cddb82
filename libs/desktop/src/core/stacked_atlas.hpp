// Font atlases built apart made one. The toolkit bakes an atlas on one
// thread; the interface's sizes are baked into atlases of their own side
// by side, and their pictures are then stacked one under another into the
// context's atlas, which takes their fonts and inputs with the glyphs'
// texture coordinates moved to where their texels went.
#pragma once

#include <memory>
#include <vector>

struct ImFontAtlas;

namespace vl::desktop::theme {

// The parts are built, with one byte a texel, and atlas holds nothing yet;
// after, atlas is built (as if it had baked them itself: their fonts in
// order, the first part's white pixel and lines) and the parts are empty.
void stack_atlases(ImFontAtlas& atlas, std::vector<std::unique_ptr<ImFontAtlas>>& parts);

}  // namespace vl::desktop::theme
