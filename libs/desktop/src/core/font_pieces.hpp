// Fonts baked as the toolkit bakes faces merged into one font (the first
// face's size and metrics, each character from the first face that maps
// it), but in pieces built side by side: the toolkit builds an atlas on one
// thread, and one size of the interface's, with its system face and icons,
// took it 10-20 ms.
#pragma once

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

#include "base/bytes.hpp"

namespace vl::desktop::theme {

// One face of a font as the toolkit is given it.
struct FaceInput {
  std::string name;
  base::ByteSpan data;              // empty: the toolkit's built-in face
  int index = 0;                    // of the face within a collection
  float pixels = 0;                 // the size it is baked at
  const ImWchar* ranges = nullptr;  // zero-ended pairs; unused by the built-in face
  float min_advance = 0;            // a glyph's least advance
};

// Adds the faces to the atlas as one font, unbuilt. The atlas reads the
// faces' bytes and ranges when it is built, and never frees them.
void add_font(ImFontAtlas& atlas, const std::vector<FaceInput>& faces);

// Each font's faces baked and stacked into atlas, which holds nothing yet:
// after, it is built and holds the fonts in order, as if it had baked them
// itself. False when a piece did not build or a font's first face maps
// none of its characters; atlas then still holds nothing. after[i], when
// given, is a built atlas of one font whose glyphs join font i for the
// characters its faces lack (shaped glyphs).
bool bake_in_pieces(ImFontAtlas& atlas, const std::vector<std::vector<FaceInput>>& fonts,
                    std::vector<std::unique_ptr<ImFontAtlas>> after = {});

}  // namespace vl::desktop::theme
