// The signature drag preview's rules: the background's scale and key, the
// picture's aspect and alpha, and which applied edits keep the prepared
// pictures.
#include "desktop/canvas/signature_drag.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/comment_edits.hpp"

namespace vl::desktop {
namespace {

using signature_drag::background_scale;
using signature_drag::shown_aspect;
using signature_drag::tint_alpha;

// At scale 4 the side of 842 would take 3368 pixels, so the scale drops to 2048 / 842, about
// 2.4323. The key is the scale times 1000, cut to a whole number: 2432. At scale 2 the side takes
// 1684 and nothing changes. A side under 1 point counts as 1, so the tiny page is capped at 2048
// and not at 4096.
TEST(SignatureDrag, BackgroundScaleKeepsTheLongestSideWithin2048Pixels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float width, height, render_scale;
    float scale;
    std::uint64_t key;
  } rows[] = {
      {595, 842, 4, 2048.0f / 842, 2432},  // held to 2048 ÷ 842
      {842, 595, 4, 2048.0f / 842, 2432},  // either side may be the longest
      {595, 842, 1, 1, 1000},
      {595, 842, 2, 2, 2000},
      {595, 842, 1.2345f, 1.2345f, 1234},  // cut, not rounded
      {0, 0, 4, 4, 4000},                  // a side of at least 1 point
      {0.5f, 0.25f, 3000, 2048, 2048000},
      {595, 842, -1, -1, 0},  // negative keys become 0
  };
  for (const auto& row : rows) {
    const signature_drag::BackgroundScale got = background_scale(row.width, row.height, row.render_scale);
    EXPECT_FLOAT_EQ(got.scale, row.scale) << row.width << " × " << row.height << " at " << row.render_scale;
    EXPECT_EQ(got.key, row.key) << row.width << " × " << row.height << " at " << row.render_scale;
  }
  // Converting NaN to an integer is undefined in C++, so the key needs a fixed value for it.
  EXPECT_EQ(background_scale(595, 842, nan).key, 0u);
}

// The aspect is width over height, turned over when page and picture rotation differ by an odd
// number of quarter turns. For page 0 and picture 270 the difference is -270, whose C++ remainder
// by 180 is -90. Compared with 90 as it stands it would miss the turn, and 400 × 100 would show as
// 4 instead of 0.25.
TEST(SignatureDrag, AspectTurnsWhenThePageTurnedAQuarterSincePlacing) {
  const struct {
    std::uint32_t width, height;
    std::int64_t page_rotation, picture_rotation;
    float aspect;
  } rows[] = {
      {400, 100, 0, 0, 4},    {400, 100, 90, 0, 0.25f},  {400, 100, 90, 90, 4},
      {400, 100, 180, 0, 4},  {400, 100, 0, 270, 0.25f},  // the remainder taken non-negative
      {400, 100, 270, 90, 4}, {100, 400, 0, 90, 4},
  };
  for (const auto& row : rows) {
    EXPECT_FLOAT_EQ(shown_aspect(row.width, row.height, row.page_rotation, row.picture_rotation), row.aspect)
        << row.width << " × " << row.height << ", page " << row.page_rotation << ", picture " << row.picture_rotation;
  }
}

// The opacity is multiplied by 255 and rounded: 0.25 gives 63.75 and so 64, 0.002 gives 0.51 and
// so 1. Values outside 0 to 1 end at 0 or 255 instead of wrapping round in a byte.
TEST(SignatureDrag, AlphaIsTheOpacityRoundedWithin0To255) {
  const std::pair<float, int> rows[] = {
      {0.5f, 128},  // 127.5, half away from zero
      {1.2f, 255}, {1, 255}, {0, 0}, {-0.3f, 0}, {0.002f, 1}, {0.25f, 64},
  };
  for (const auto& [opacity, alpha] : rows) EXPECT_EQ(tint_alpha(opacity), alpha) << opacity;
}

// A state as update() leaves it once the pictures of comment 2 on page 1
// were prepared at revision 5.
SignatureDrag prepared() {
  SignatureDrag state;
  // The key reads revision, page, comment. The tests change one part at a time to see what still
  // matches.
  state.key = SignatureDragKey{5, 1, 2};
  state.aspect = 3;
  // The two textures have different ids so that the tests can tell which picture was kept or given
  // up, and in which order.
  state.preview = SignaturePreview{.signature = 7, .background = 8};
  return state;
}

// Moving or resizing the signature leaves its picture and the background behind it usable, so
// after_edit() only carries the key on to the new revision. Both page and comment must match:
// comment 2 on page 0 is a different comment.
TEST(SignatureDrag, AMoveOrResizeOfTheSignatureKeepsThePicturesAndEverythingElseEmpties) {
  const struct {
    std::string what;
    engine::Edit edit;
    bool kept;
  } rows[] = {
      {"its move", engine::MoveComment{{1, 2}, 10, -4}, true},
      {"its resize", engine::ResizeComment{{0, 0, 40, 10}, {1, 2}}, true},
      {"another comment's move", engine::MoveComment{{1, 3}, 10, -4}, false},
      {"a move on another page", engine::MoveComment{{0, 2}, 10, -4}, false},
      {"another page's resize", engine::ResizeComment{{0, 0, 40, 10}, {2, 2}}, false},
      {"its deletion", engine::DeleteComment{{1, 2}}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SignatureDrag state = prepared();
    state.after_edit(row.edit, 6);
    if (row.kept) {
      EXPECT_EQ(state.key, (SignatureDragKey{6, 1, 2}));
      ASSERT_TRUE(state.preview);
      // The flag marks pictures kept across an edit. It stays set until take_moved() is called for
      // that page.
      EXPECT_TRUE(state.preview->moved);
      EXPECT_EQ(state.preview->background, 8u);
      EXPECT_EQ(state.aspect, 3);
      EXPECT_TRUE(state.take_retired().empty());
    } else {
      EXPECT_FALSE(state.key);
      EXPECT_FALSE(state.preview);
      EXPECT_FALSE(state.aspect);
      // The textures are handed over through take_retired() for the caller to release. Emptying
      // the preview without listing them would lose the only ids by which they can be freed.
      EXPECT_EQ(state.take_retired(), (std::vector<shell::TextureId>{7, 8}));
    }
  }
  // Without pictures there is nothing to keep.
  SignatureDrag unread;
  // The same move that kept the prepared state empties this one, because a key without a preview
  // has nothing worth carrying on.
  unread.key = SignatureDragKey{5, 1, 2};
  unread.after_edit(engine::MoveComment{{1, 2}, 10, -4}, 6);
  EXPECT_FALSE(unread.key);
}

// matches() asks for page, comment and prepared pictures together, while aspect_for() needs only
// the key and the aspect.
TEST(SignatureDrag, MatchesAspectAndTheFreshPageImage) {
  SignatureDrag state = prepared();
  EXPECT_TRUE(state.matches(1, 2));
  EXPECT_FALSE(state.matches(1, 3));
  EXPECT_FALSE(state.matches(2, 2));
  EXPECT_EQ(state.aspect_for(1, 2), 3);
  EXPECT_EQ(state.aspect_for(1, 3), std::nullopt);

  state.after_edit(engine::MoveComment{{1, 2}, 1, 1}, 6);
  // An image of another page must not use up the flag, or the image of page 1 would later find
  // nothing to take.
  EXPECT_EQ(state.take_moved(0), nullptr);  // another page's image
  EXPECT_TRUE(state.preview->moved);
  // The matching page gets the preview and clears the flag in the same call. The pictures
  // themselves stay, as signature 7 shows.
  SignaturePreview* preview = state.take_moved(1);
  ASSERT_NE(preview, nullptr);
  EXPECT_FALSE(preview->moved);
  EXPECT_EQ(preview->signature, 7u);

  // The aspect is known before the pictures are made, and without them.
  SignatureDrag unread;
  unread.key = SignatureDragKey{5, 1, 2};
  unread.aspect = 0.5f;
  // The same page and comment give an aspect but no match, so a caller can't take a known aspect
  // as a sign that there are pictures to draw.
  EXPECT_FALSE(unread.matches(1, 2));
  EXPECT_EQ(unread.aspect_for(1, 2), 0.5f);
  EXPECT_EQ(unread.take_moved(1), nullptr);
}

}  // namespace
}  // namespace vl::desktop
