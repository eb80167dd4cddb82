// The signature dialog: the mark's rules (initials from a name, when Apply
// may save, what it saves, modes that keep each other's contents, the pad's
// points), the typed signature's picture and the preview textures; and the
// dialog in the application, opened by the commands and the strip's menu,
// typed into, drawn on with the pointer and given picture files, with
// Apply saving into the settings and making the placing tool current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app_window_fixture.hpp"
#include "desktop/dialogs/signature/signature_dialog.hpp"
#include "desktop/dialogs/signature/signature_mark.hpp"
#include "desktop/models/fill_sign_tools.hpp"
#include "desktop/models/signature_texture.hpp"
#include "desktop/models/typed_signature.hpp"
#include "desktop/requests/dialogs.hpp"
#include "dialogs/signature/signature_unit.hpp"
#include "engine/signature_image.hpp"
#include "imaging/straight_png.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using fill_sign::MarkMode;
using fill_sign::SignatureMark;
namespace image = engine::signature_image;

// Sends the pixels through PNG and the real loader, so tests get a picture with the same encoded
// bytes and decoded pixels as one from a file. The buffer must hold width × height × 4 bytes. If
// loading fails, the failure is recorded and an empty picture is returned.
image::SignatureImage picture_of(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba) {
  auto png = imaging::encode_png_straight(width, height, rgba);
  EXPECT_TRUE(png.ok()) << png.error();
  auto picture = image::load(png.value());
  EXPECT_TRUE(picture.ok()) << picture.error().message();
  return picture.ok() ? picture.value() : image::SignatureImage{};
}

// Dark ink on the left half, white paper on the right.
image::SignatureImage scanned_picture() {
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Columns 0 to 9 are ink and 10 to 19 paper. The import test relies on this split when it
      // reads the alpha of pixels 0 and 15 in the first row.
      const std::uint8_t level = x < 10 ? 30 : 250;
      rgba.insert(rgba.end(), {level, level, level, 255});
    }
  }
  return picture_of(20, 10, rgba);
}

TEST(SignatureMark, InitialsAreTheFirstCharacterOfEachWord) {
  const std::pair<std::string, std::string> rows[] = {
      {"alex van doe", "avd"},
      {"Alex Doe", "AD"},
      {"  Alex \t van\nDoe  ", "AvD"},
      {"\u00c9mile Zola", "\u00c9Z"},  // a character, not a byte
      {"   ", ""},
      {"", ""},
      {"Jean-Luc Picard", "JP"},
      {"Ann\u3000Lee", "AL"},  // the ideographic space separates words too
  };
  // Case is kept as written, words are split at white space, and a hyphen doesn't start a new
  // word, so "Jean-Luc Picard" gives two initials and not three.
  for (const auto& [name, initials] : rows) EXPECT_EQ(fill_sign::initials_of(name), initials) << name;
}

TEST(SignatureMark, NewMarksStartTypedFromTheAuthorName) {
  const struct {
    std::string name;
    bool initials;
    std::string text;
  } rows[] = {
      {"  Alex van Doe ", false, "Alex van Doe"},
      {"  Alex van Doe ", true, "AvD"},
      {"Alex Doe", true, "AD"},
      {"    ", true, ""},
  };
  // The author name is trimmed for a signature and cut down to its initials for initials. Either
  // way the mark starts in Type mode with no strokes or picture, and isn't marked as replacing a
  // saved one.
  for (const auto& row : rows) {
    const SignatureMark mark = fill_sign::new_mark(row.name, row.initials);
    EXPECT_EQ(mark.text, row.text) << row.name;
    EXPECT_EQ(fill_sign::mode(mark), MarkMode::Type);
    EXPECT_EQ(mark.initials, row.initials);
    EXPECT_FALSE(mark.replacing);
    EXPECT_TRUE(mark.strokes.empty());
    EXPECT_FALSE(mark.image);
  }
  // A name of only spaces leaves nothing to apply.
  EXPECT_FALSE(fill_sign::ready(fill_sign::new_mark("    ", true)));
}

TEST(SignatureMark, AMarkFromASavedValueOpensInItsMode) {
  const image::SignatureImage picture = scanned_picture();
  const SignatureStrokes strokes{{{0.1f, 0.1f}, {0.5f, 0.2f}}};
  const struct {
    SavedSig saved;
    MarkMode mode;
  } rows[] = {
      {{SavedSig::Drawn{strokes}}, MarkMode::Draw},
      {{SavedSig::Typed{"  Ann  "}}, MarkMode::Type},
      {{SavedSig::Image{picture}}, MarkMode::Image},
  };
  for (const auto& row : rows) {
    for (const bool initials : {false, true}) {
      // The mode follows from the kind of value saved, not from whether it is a signature or
      // initials, which is why both are tried with each value.
      const SignatureMark mark = fill_sign::mark_from_saved(row.saved, initials);
      EXPECT_EQ(fill_sign::mode(mark), row.mode);
      EXPECT_TRUE(mark.replacing);
      EXPECT_EQ(mark.initials, initials);
      // Saved again unchanged, except that a typed text is trimmed.
      const std::optional<SavedSig> again = fill_sign::to_saved(mark);
      ASSERT_TRUE(again);
      // Only the typed row changes on the way through: "  Ann  " is saved again as "Ann", while
      // strokes and picture come back equal.
      EXPECT_EQ(*again, row.mode == MarkMode::Type ? SavedSig{SavedSig::Typed{"Ann"}} : row.saved);
    }
  }
}

TEST(SignatureMark, ReadyAndWhatApplySaves) {
  const image::SignatureImage picture = scanned_picture();
  const SignaturePoint a{0.1f, 0.1f}, b{0.3f, 0.2f};
  const auto typed = [](std::string text) {
    SignatureMark mark;
    mark.text = std::move(text);
    return mark;
  };
  // The text is filled in on purpose: in Draw mode it must neither make the mark ready nor end up
  // in the saved value.
  const auto drawn = [](SignatureStrokes strokes) {
    SignatureMark mark;
    mark.strokes = std::move(strokes);
    mark.draw_mode = true;
    mark.text = "ignored in Draw mode";
    return mark;
  };
  SignatureMark no_picture;
  no_picture.image_mode = true;
  no_picture.draw_mode = true;  // Image wins
  no_picture.strokes = {{a, b}};
  // Copied before the picture is set, so the two image rows differ in the picture alone.
  SignatureMark with_picture = no_picture;
  with_picture.image = picture;
  const struct {
    std::string what;
    SignatureMark mark;
    bool ready;
    std::optional<SavedSig> saved;
  } rows[] = {
      {"blank text", typed(" \t "), false, SavedSig{SavedSig::Typed{""}}},
      {"padded text", typed("  Ann Lee "), true, SavedSig{SavedSig::Typed{"Ann Lee"}}},
      {"256 characters", typed(std::string(256, 'x')), true, SavedSig{SavedSig::Typed{std::string(256, 'x')}}},
      {"257 characters", typed(std::string(257, 'x')), false, SavedSig{SavedSig::Typed{std::string(257, 'x')}}},
      {"256 two-byte characters", typed(std::string(256, 'x').replace(0, 1, "\u00e9")), true,
       SavedSig{SavedSig::Typed{std::string(256, 'x').replace(0, 1, "\u00e9")}}},
      {"no strokes", drawn({}), false, SavedSig{SavedSig::Drawn{}}},
      {"single points", drawn({{a}, {}, {b}}), false, SavedSig{SavedSig::Drawn{{{a}, {}, {b}}}}},
      {"one line", drawn({{a}, {a, b}}), true, SavedSig{SavedSig::Drawn{{{a}, {a, b}}}}},
      {"image mode without a picture", no_picture, false, std::nullopt},
      {"image mode with a picture", with_picture, true, SavedSig{SavedSig::Image{picture}}},
  };
  for (const auto& row : rows) {
    // A mark can be unready and still give a value: blank text gives an empty Typed, and 257
    // characters come back uncut. Only Image mode without a picture gives nothing, so callers have
    // to ask ready() before saving. The limit counts characters: the row with one accented letter
    // has 256 characters in 257 bytes and passes. A drawing needs at least one stroke of two
    // points; single points don't count.
    EXPECT_EQ(fill_sign::ready(row.mark), row.ready) << row.what;
    EXPECT_EQ(fill_sign::to_saved(row.mark), row.saved) << row.what;
  }
}

TEST(SignatureMark, SwitchingModesKeepsEveryModesContents) {
  SignatureMark mark = fill_sign::new_mark("Ann Lee", false);
  mark.strokes = {{{0.1f, 0.1f}, {0.2f, 0.2f}}};
  mark.image = scanned_picture();
  // Kept for comparison after each switch, since set_mode may change the two flags and nothing
  // else.
  const SignatureMark before = mark;
  const struct {
    MarkMode to;
    bool draw_mode, image_mode;
  } steps[] = {
      {MarkMode::Draw, true, false},  {MarkMode::Image, true, true},  {MarkMode::Draw, true, false},
      {MarkMode::Type, false, false}, {MarkMode::Image, false, true}, {MarkMode::Type, false, false},
  };
  // Image mode leaves draw_mode as it finds it, and Type resets both flags. So Image reached from
  // Draw has both set, and Image reached from Type has image_mode alone.
  for (const auto& step : steps) {
    fill_sign::set_mode(mark, step.to);
    EXPECT_EQ(fill_sign::mode(mark), step.to);
    EXPECT_EQ(mark.draw_mode, step.draw_mode);
    EXPECT_EQ(mark.image_mode, step.image_mode);
    EXPECT_EQ(mark.text, before.text);
    EXPECT_EQ(mark.strokes, before.strokes);
    ASSERT_TRUE(mark.image);
    // Compares the shared pointers, so the mark must still hold the very same buffer and not just
    // equal bytes.
    EXPECT_EQ(mark.image->bytes, before.image->bytes);
  }
  // Clear empties every mode's contents, whatever the mode.
  fill_sign::clear(mark);
  // The last step above had already switched to Type, and clearing leaves the mark there.
  EXPECT_EQ(fill_sign::mode(mark), MarkMode::Type);
  EXPECT_TRUE(mark.text.empty());
  EXPECT_TRUE(mark.strokes.empty());
  EXPECT_FALSE(mark.image);
}

TEST(SignatureMark, TypedTextIsCutAtTheLimitInCharacters) {
  const struct {
    std::string text;
    std::string cut;
  } rows[] = {
      {std::string(300, 'a'), std::string(256, 'a')},
      {std::string(256, 'a'), std::string(256, 'a')},
      {"Ann", "Ann"},
  };
  // Taken by value because cut_to_limit shortens its argument in place and the table is const.
  for (auto row : rows) {
    fill_sign::cut_to_limit(row.text);
    EXPECT_EQ(row.text, row.cut);
  }
  std::string accents;
  // 600 bytes in all. A limit counted in bytes would leave 256 of them, or 128 characters.
  for (int i = 0; i < 300; ++i) accents += "\u00e9";
  fill_sign::cut_to_limit(accents);
  EXPECT_EQ(accents.size(), 512u);  // 256 characters of two bytes each
}

TEST(SignatureMark, PadPointsAreClampedNormalisedAndThinned) {
  // 460 × 150 points: y runs up to 150 / 460 pad widths.
  const canvas::Rect box{100, 200, 560, 350};
  // Both axes are divided by the pad's width, which keeps the drawing's proportions, so y ends
  // near 0.326 and not at 1. Pointer y runs down while stored y runs up: the middle, at 275, gives
  // (350 - 275) / 460, half of top.
  const float top = 150.0f / 460;
  const struct {
    std::string what;
    std::array<float, 2> pointer;
    SignaturePoint point;
  } starts[] = {
      {"bottom-left corner", {100, 350}, {0, 0}},
      {"top-right corner", {560, 200}, {1, top}},
      {"middle", {330, 275}, {0.5f, top / 2}},
      {"left of and below the pad", {40, 400}, {0, 0}},
      {"right of and above the pad", {900, 10}, {1, top}},
  };
  for (const auto& row : starts) {
    // Starting with a stroke already there shows that beginning a drag appends a new stroke
    // instead of extending the last one.
    SignatureStrokes strokes{{{0.9f, 0.1f}}};
    fill_sign::pad_drag(strokes, true, row.pointer, box);
    ASSERT_EQ(strokes.size(), 2u) << row.what;
    ASSERT_EQ(strokes[1].size(), 1u) << row.what;
    EXPECT_NEAR(strokes[1][0][0], row.point[0], 1e-6) << row.what;
    EXPECT_NEAR(strokes[1][0][1], row.point[1], 1e-6) << row.what;
    EXPECT_EQ(strokes[0].size(), 1u);  // the earlier stroke stays as it was
  }
  // Moves of 0.002 pad widths (0.92 points) or less are dropped.
  const struct {
    std::array<float, 2> to;
    bool added;
  } moves[] = {
      {{330.5f, 275.4f}, false},  // 0.9 points in all
      {{331, 275}, true},         // 1 point
      {{331, 275}, false},        // held still
      {{331, 274}, true},
  };
  SignatureStrokes strokes;
  fill_sign::pad_drag(strokes, true, {330, 275}, box);
  std::size_t expected = 1;
  for (const auto& move : moves) {
    // Distance counts from the last point kept, not from the last pointer position. The second
    // move is 1 point from the start, or 1 / 460 ≈ 0.0022 pad widths, and is added; measured from
    // the dropped move it would be 0.9 points and be lost too.
    fill_sign::pad_drag(strokes, false, move.to, box);
    expected += move.added ? 1 : 0;
    EXPECT_EQ(strokes.back().size(), expected) << move.to[0] << ", " << move.to[1];
  }
  // Without a drag begun there is no stroke to add to.
  SignatureStrokes none;
  // A move without a start can happen when the press fell elsewhere; the list is empty, so there
  // is no last stroke to extend and the call must leave it so.
  fill_sign::pad_drag(none, false, {330, 275}, box);
  EXPECT_TRUE(none.empty());
}

// The inked pixels' box, and whether every pixel is clear or opaque black.
struct Ink {
  // The box starts inside out, so the first black pixel sets its four sides. x1 and y1 are one
  // past the last inked pixel, which makes x1 - x0 the width. With no ink the box stays inside
  // out, so check count before using it.
  std::uint32_t x0 = UINT32_MAX, y0 = UINT32_MAX, x1 = 0, y1 = 0;
  std::size_t count = 0;
  bool two_tone = true;
};

Ink ink_of(const fill_sign::RgbaPicture& picture) {
  Ink ink;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      // Pixels lie row by row, four bytes each, with no padding between rows. Widening y first
      // keeps the product from overflowing 32 bits.
      const std::uint8_t* p = &picture.pixels[(std::size_t{y} * picture.width + x) * 4];
      const bool clear = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0;
      const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 255;
      // Worked out before the skip below, so that a grey or half-clear pixel, which is neither
      // clear nor black, still turns two_tone off.
      ink.two_tone = ink.two_tone && (clear || black);
      if (!black) continue;
      ++ink.count;
      // Rebuilds the whole struct from its old values; count was raised just before, so it is
      // carried over and not counted again here.
      ink = {std::min(ink.x0, x),     std::min(ink.y0, y), std::max(ink.x1, x + 1),
             std::max(ink.y1, y + 1), ink.count,           ink.two_tone};
    }
  }
  return ink;
}

TEST(TypedSignaturePicture, NothingToDrawIsFullyTransparent) {
  // Empty, blank and one character past the limit. Each gives a picture of full size with zeros
  // throughout, so callers never have to deal with a missing one.
  for (const std::string& text : {std::string(), std::string("   "), std::string(257, 'a')}) {
    const fill_sign::RgbaPicture picture = fill_sign::render_typed_signature(text, 920, 300);
    EXPECT_EQ(picture.width, 920u);
    EXPECT_EQ(picture.height, 300u);
    ASSERT_EQ(picture.pixels.size(), 920u * 300 * 4);
    EXPECT_TRUE(std::ranges::all_of(picture.pixels, [](std::uint8_t v) { return v == 0; })) << text.size();
  }
}

TEST(TypedSignaturePicture, TheNameFillsTheHeightOrTheWidthCentred) {
  const struct {
    std::string text;
    bool wide;  // held by the width rule rather than the height rule
  } rows[] = {{"Al", false}, {"Bartholomew Maximilian Featherstonehaugh-Worthington", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const fill_sign::RgbaPicture picture = fill_sign::render_typed_signature(row.text, 920, 300);
    const Ink ink = ink_of(picture);
    EXPECT_TRUE(ink.two_tone);  // no anti-aliasing
    // Fatal because the box is meaningless without ink: the unsigned differences below would wrap
    // around.
    ASSERT_GT(ink.count, 0u);
    const double width = ink.x1 - ink.x0, height = ink.y1 - ink.y0;
    // The name may take up to 95% of the width and 90% of the height, 874 by 270 here; the extra
    // pixel allows for rounding.
    EXPECT_LE(width, 0.95 * 920 + 1);
    EXPECT_LE(height, 0.9 * 300 + 1);
    // Whichever limit is met first sets the size. The long name runs past 782 pixels wide but
    // stays under 150 high; "Al" is over 150 high and under 552 wide.
    if (row.wide) {
      EXPECT_GT(width, 0.85 * 920);
      EXPECT_LT(height, 0.5 * 300);
    } else {
      EXPECT_LT(width, 0.6 * 920);
      EXPECT_GT(height, 0.5 * 300);
    }
    // Centred across; the ink sits inside the line box, which is centred.
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 460, 0.05 * 920);
    // The 90% line box leaves 5% free above and below, 15 pixels here, so the ink must lie between
    // rows 14 and 286 with the rounding pixel counted.
    EXPECT_GT(ink.y0, 300 * 0.05 - 1);
    EXPECT_LT(ink.y1, 300 * 0.95 + 1);
  }
}

TEST(SignatureTextures, PicturesArePremultipliedForTheShell) {
  // Four pixels: half clear, fully clear, opaque and nearly clear. Colours are multiplied by alpha
  // / 255 and rounded, so 200 at alpha 128 becomes 100. At alpha 1, 90 falls to 0 while 255 stays
  // at 1. The clear pixel loses its colour altogether.
  std::vector<std::uint8_t> rgba = {200, 100, 50, 128, 10, 20, 30, 0, 255, 255, 255, 255, 90, 0, 255, 1};
  const image::SignatureImage picture = picture_of(4, 1, rgba);
  const fill_sign::RgbaPicture shown = fill_sign::premultiplied(picture);
  EXPECT_EQ(shown.width, 4u);
  EXPECT_EQ(shown.height, 1u);
  const std::vector<std::uint8_t> expected = {100, 50, 25, 128, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 1, 1};
  EXPECT_EQ(shown.pixels, expected);
}

TEST(SignatureTextures, ASlotIsRemadeOnlyWhenItsValueChanges) {
  shell::TestShell shell;
  std::vector<shell::TextureId> retired;
  // The host refers to the list instead of copying it, so the ids replaced below show up in
  // retired.
  const fill_sign::TextureHost host{shell, retired};
  fill_sign::SignatureTexture slot;
  const SavedSig ann{SavedSig::Typed{"Ann"}};
  const shell::TextureId first = fill_sign::typed_signature_texture(host, ann, slot, 920, 300);
  EXPECT_NE(first, 0u);
  // A newly built value equal to the last one hits the slot: it is matched by value, not by
  // address.
  EXPECT_EQ(fill_sign::typed_signature_texture(host, SavedSig{SavedSig::Typed{"Ann"}}, slot, 920, 300), first);
  EXPECT_TRUE(retired.empty());
  EXPECT_EQ(shell.texture_count(), 1u);
  // Another text, then a picture: each replaces the texture before it.
  const shell::TextureId second = fill_sign::typed_signature_texture(host, {SavedSig::Typed{"Ann "}}, slot, 920, 300);
  // The trailing space matters here. The slot compares the saved value as it is, not the trimmed
  // text, so "Ann " makes a new texture and the id of the old one goes onto the retired list.
  EXPECT_NE(second, first);
  EXPECT_EQ(retired, std::vector<shell::TextureId>{first});
  const SavedSig picture{SavedSig::Image{scanned_picture()}};
  const shell::TextureId third = fill_sign::signature_image_texture(host, picture, slot);
  EXPECT_NE(third, second);
  // A copy shares the picture: the same value, no new texture.
  EXPECT_EQ(fill_sign::signature_image_texture(host, SavedSig(picture), slot), third);
  // The repeated picture retired nothing: the list still holds just the two textures that were
  // replaced.
  EXPECT_EQ(retired, (std::vector<shell::TextureId>{first, second}));
  // A value of the other kind gives no texture and leaves the slot.
  EXPECT_EQ(fill_sign::signature_image_texture(host, ann, slot), 0u);
  // A mismatch of kind is checked before the slot is touched, so the picture's texture can be used
  // again afterwards.
  EXPECT_EQ(slot.texture, third);
}

TEST(SavedSignatures, EqualByKindAndPayload) {
  const image::SignatureImage picture = scanned_picture();
  // The same picture in buffers of its own.
  image::SignatureImage copy = picture;
  // New buffers with the same contents: equality has to look at the bytes, since comparing
  // pointers would call these two pictures different.
  copy.bytes = std::make_shared<const base::ReadOnlyBytes>(picture.bytes->to_vec());
  copy.pixels = std::make_shared<const base::ReadOnlyBytes>(picture.pixels->to_vec());
  // Shares both buffers with the original, so the width alone tells the two apart.
  image::SignatureImage other_size = picture;
  other_size.width = 10;
  const SavedSig drawn{SavedSig::Drawn{{{{0.1f, 0.2f}}}}};
  const struct {
    SavedSig a, b;
    bool equal;
  } rows[] = {
      {drawn, drawn, true},
      {drawn, {SavedSig::Drawn{{{{0.1f, 0.2000001f}}}}}, false},
      {drawn, {SavedSig::Drawn{{{{0.1f, 0.2f}}, {}}}}, false},
      {{SavedSig::Typed{"Ann"}}, {SavedSig::Typed{"Ann"}}, true},
      {{SavedSig::Typed{"Ann"}}, {SavedSig::Typed{"Ann "}}, false},
      {{SavedSig::Drawn{}}, {SavedSig::Typed{}}, false},
      {{SavedSig::Image{picture}}, {SavedSig::Image{copy}}, true},
      {{SavedSig::Image{picture}}, {SavedSig::Image{other_size}}, false},
      {{SavedSig::Image{picture}}, {SavedSig::Image{scanned_picture().remove_background(245, 35).value()}}, false},
  };
  // Strokes are compared exactly: a coordinate off by 0.0000001 or an extra empty stroke makes
  // them differ. An empty drawing and an empty text differ by kind, though neither holds anything.
  // Each pair is tried both ways round, so equality can't depend on which side comes first.
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].a == rows[i].b, rows[i].equal) << "row " << i;
    EXPECT_EQ(rows[i].b == rows[i].a, rows[i].equal) << "row " << i;
  }
}

// The dialog in the application, over a blank US Letter page.
class SignatureDialogApp : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        test::open_pdf_bytes(app_, "form.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
    // New marks take their text from here, so the tests expect "Alex van Doe" for a signature and
    // "AvD" for initials.
    app_.settings().author = "Alex van Doe";
    settle();
    // The page has to be laid out before a click on it can land. A fatal failure here makes the
    // framework skip the test body.
    ASSERT_FALSE(app_.active_view()->placements.empty());
  }
  // Compares the whole Dialog value, so another open dialog, or none, gives false.
  bool signature_dialog_open() { return app_.dialog() == Dialog{DialogKind::Signature}; }
  // The command run, and the frames it asks for drawn.
  void run(const std::string& command) {
    ASSERT_TRUE(app_.run_command(command).ok()) << command;
    settle();
  }
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button(app_, label);
    // A fatal check in a helper returns from the helper alone; the calling test goes on with its
    // next line.
    ASSERT_TRUE(id) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
  }
  // Replaces what the name field holds with the text.
  void type_name(const std::string& text) {
    // Typing inserts into the field, so the old text has to go first or the new text would be
    // added to it. Clearing also drops any strokes and picture in the mark.
    click("Clear");
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role != "TextInput" || node.label != "Your name") continue;
      send({shell::WidgetAction{shell::WidgetActionKind::Focus, id}});
      send({shell::TextEvent{text}});
      // Leaves the loop at once, because the events just sent may have changed the tree that is
      // being walked.
      return;
    }
    ADD_FAILURE() << "no name field";
  }
  // Gives a copy of the node, so its rectangle can still be used after later frames. There is no
  // pad to find unless the dialog is showing one.
  std::optional<a11y::Node> pad() {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Canvas" && node.label == "Signature pad") return node;
    }
    return std::nullopt;
  }
  // Looked up again on each call, through the tab that is active at that moment.
  const engine::Document& document() { return *app_.engine().document(app_.active_view()->id); }

  testkit::ScratchDir folder_;
};

TEST_F(SignatureDialogApp, SignWithNothingSavedAsksForATypedNameAndApplyPlacesIt) {
  // With a saved signature the command would have nothing to ask; with none it opens the dialog
  // instead of reporting an error.
  run("sign.fill.signature");
  ASSERT_TRUE(signature_dialog_open());
  EXPECT_FALSE(app_.notice());
  EXPECT_TRUE(shows_label(app_, "Create signature"));
  EXPECT_TRUE(shows_label(app_, "Type your signature."));
  EXPECT_EQ(app_.unit<SignatureDialog>().mark().text, "Alex van Doe");
  type_name("  Jane Roe  ");
  // The mark keeps the spaces as typed. Trimming happens when Apply saves, which is why the
  // settings hold "Jane Roe" without them.
  EXPECT_EQ(app_.unit<SignatureDialog>().mark().text, "  Jane Roe  ");
  click("Apply");
  EXPECT_FALSE(app_.dialog());
  ASSERT_TRUE(app_.settings().signature);
  EXPECT_EQ(*app_.settings().signature, (SavedSig{SavedSig::Typed{"Jane Roe"}}));
  EXPECT_FALSE(app_.settings().initials);
  // Apply does more than save: it also makes the placing tool current, so the click on the page
  // further down needs no further command.
  EXPECT_EQ(app_.ctx().tools().current(), fill_sign::quick_tool(fill_sign::FillSignTool::Sign));
  // Kept by the settings record, read back as it was saved.
  Settings read = initial_settings();
  // Writes the settings to a record and reads it into fresh ones, so the equality below can't come
  // from values that were there before.
  load_settings(read, app_.engine(), save_settings(app_.settings(), app_.engine()));
  EXPECT_EQ(read.signature, app_.settings().signature);
  // The next click places it.
  click_page(100, 700);
  // One annotation from one click, and no dialog this time, since a signature is now saved.
  ASSERT_EQ(document().view().annotations.size(), 1u);
  EXPECT_EQ(document().undo_label(), "Add signature");
  EXPECT_FALSE(app_.dialog());
}

TEST_F(SignatureDialogApp, EachCommandOpensTheDialogForItsKindAndMark) {
  const SavedSig drawn{SavedSig::Drawn{{{{0.1f, 0.1f}, {0.4f, 0.2f}}}}};
  const struct {
    std::string command;
    std::optional<SavedSig> signature, initials;
    std::string heading;
    MarkMode mode;
    std::string text;
    std::size_t strokes;
  } rows[] = {
      {"sign.fill.initials", std::nullopt, std::nullopt, "Create initials", MarkMode::Type, "AvD", 0},
      {"sign.fill.signature.change", std::nullopt, std::nullopt, "Create signature", MarkMode::Type, "Alex van Doe", 0},
      {"sign.fill.signature.change", drawn, std::nullopt, "Change signature", MarkMode::Draw, "", 1},
      {"sign.fill.initials.change", drawn, SavedSig{SavedSig::Typed{"A.v.D."}}, "Change initials", MarkMode::Type,
       "A.v.D.", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command + " " + row.heading);
    // Both settings are written for each row, so no row depends on what an earlier one left
    // behind.
    app_.settings().signature = row.signature;
    app_.settings().initials = row.initials;
    run(row.command);
    ASSERT_TRUE(signature_dialog_open());
    EXPECT_TRUE(shows_label(app_, row.heading));
    // The dialog starts from the saved value of its own kind: in the last row the drawn signature
    // is passed over and the typed initials are opened. With nothing saved it starts from the
    // author name, but a drawn value leaves the text empty instead of filling that name in.
    EXPECT_EQ(fill_sign::mode(app_.unit<SignatureDialog>().mark()), row.mode);
    EXPECT_EQ(app_.unit<SignatureDialog>().mark().text, row.text);
    EXPECT_EQ(app_.unit<SignatureDialog>().mark().strokes.size(), row.strokes);
    // Cancel closes it and saves nothing.
    click("Cancel");
    EXPECT_FALSE(app_.dialog());
    // Compared with the row's values, so Cancel must neither save the mark on show nor clear what
    // was saved.
    EXPECT_EQ(app_.settings().signature, row.signature);
    EXPECT_EQ(app_.settings().initials, row.initials);
  }
}

TEST_F(SignatureDialogApp, TheStripMenuChangesTheSavedSignature) {
  app_.settings().signature = SavedSig{SavedSig::Typed{"Old Name"}};
  run("sign.fill.text");
  // The menu takes two clicks: this one opens it from the strip and the next picks its entry,
  // which leads to the same dialog as the change command.
  click("Fill & Sign");
  click("Change signature");
  ASSERT_TRUE(signature_dialog_open());
  EXPECT_TRUE(shows_label(app_, "Change signature"));
  EXPECT_EQ(app_.unit<SignatureDialog>().mark().text, "Old Name");
  type_name("New Name");
  click("Apply");
  // The new name replaces the old one instead of being added to it, since type_name clears the
  // field first.
  EXPECT_EQ(app_.settings().signature, (SavedSig{SavedSig::Typed{"New Name"}}));
  EXPECT_EQ(app_.ctx().tools().current(), fill_sign::quick_tool(fill_sign::FillSignTool::Sign));
}

TEST_F(SignatureDialogApp, StrokesDrawnOnThePadAreSavedAsDrawn) {
  run("sign.fill.initials");
  click("Draw");
  EXPECT_TRUE(shows_label(app_, "Draw your initials below."));
  // Draw mode doesn't fall back on the typed initials already in the mark: without a stroke, Apply
  // isn't offered.
  EXPECT_FALSE(button(app_, "Apply"));  // nothing drawn yet
  const std::optional<a11y::Node> node = pad();
  ASSERT_TRUE(node && node->rect);
  const auto [x0, y0, x1, y1] = *node->rect;
  // Saved points are in units of the pad's width on both axes, so the expected values below are
  // divided by this one number.
  const float width = x1 - x0;
  // Starts 20 points in from the bottom-left corner, which is stored as 20 / width on both axes
  // because y is counted from the bottom. It ends 30 below the top edge, at height - 30.
  drag({x0 + 20, y1 - 20}, {x0 + 200, y0 + 30});
  // The second stroke runs out past the right edge and is held to it.
  drag({x1 - 100, y0 + 60}, {x1 + 80, y0 + 60});
  ASSERT_TRUE(button(app_, "Apply"));
  // A look at Image mode, with no picture chosen, keeps the strokes.
  click("Image");
  // The strokes are still held but belong to another mode, and in Image mode only a picture makes
  // the mark ready.
  EXPECT_FALSE(button(app_, "Apply"));
  click("Draw");
  EXPECT_EQ(app_.unit<SignatureDialog>().mark().strokes.size(), 2u);
  click("Apply");
  ASSERT_TRUE(app_.settings().initials);
  // Null unless the initials were saved as a drawing, so this also checks the kind of value.
  const auto* saved = std::get_if<SavedSig::Drawn>(&app_.settings().initials->value);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->strokes.size(), 2u);
  for (const SignatureStroke& stroke : saved->strokes) {
    ASSERT_GT(stroke.size(), 1u);
    for (const SignaturePoint& p : stroke) {
      EXPECT_GE(p[0], 0);
      EXPECT_LE(p[0], 1);
      EXPECT_GE(p[1], 0);
      // The highest y is the pad's height over its width, not 1; the small margin covers float
      // rounding.
      EXPECT_LE(p[1], (y1 - y0) / width + 1e-6);
    }
  }
  const SignatureStroke& first = saved->strokes[0];
  EXPECT_NEAR(first.front()[0], 20 / width, 1e-4);
  EXPECT_NEAR(first.front()[1], 20 / width, 1e-4);
  EXPECT_NEAR(first.back()[0], 200 / width, 1e-4);
  EXPECT_NEAR(first.back()[1], (y1 - y0 - 30) / width, 1e-4);
  // Let go 80 points beyond the right edge, the stroke ends at exactly 1, where the edge is.
  EXPECT_NEAR(saved->strokes[1].back()[0], 1, 1e-6);
  // The dialog was opened for initials, so the signature stays unset and the tool made current is
  // the one for initials.
  EXPECT_FALSE(app_.settings().signature);
  EXPECT_EQ(app_.ctx().tools().current(), fill_sign::quick_tool(fill_sign::FillSignTool::Initials));
}

TEST_F(SignatureDialogApp, APictureFileBecomesTheImageWithItsPaperMadeTransparent) {
  run("sign.fill.signature");
  click("Image");
  EXPECT_FALSE(button(app_, "Apply"));
  click("Browse\u2026");
  // Browse leaves a request waiting, marked with its purpose. The test answers it further down, so
  // no real file picker is shown.
  ASSERT_EQ(test::file_request(app_), FilePurpose::SignatureImage);
  const std::filesystem::path file = folder_.path() / "scan.png";
  // The file is written with its paper still opaque, so any clear pixel found later comes from the
  // import.
  auto png = imaging::encode_png_straight(20, 10, scanned_picture().pixels->to_vec());
  ASSERT_TRUE(png.ok());
  ASSERT_TRUE(testkit::write_file(file, png.value()));
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {file});
  settle();
  EXPECT_FALSE(app_.notice());
  ASSERT_TRUE(app_.unit<SignatureDialog>().mark().image);
  // A reference into the dialog's mark that is read again after Apply, so the mark has to keep its
  // picture once the dialog has closed.
  const image::SignatureImage& picture = *app_.unit<SignatureDialog>().mark().image;
  ASSERT_EQ(picture.pixels->size(), 20u * 10 * 4);
  EXPECT_EQ((*picture.pixels).data()[3], 255);         // ink keeps its alpha
  // Pixel 15 of the first row lies in the paper half; its alpha is byte 15 × 4 + 3 = 63.
  EXPECT_EQ((*picture.pixels).data()[15 * 4 + 3], 0);  // paper (250) is clear
  click("Apply");
  ASSERT_TRUE(app_.settings().signature);
  EXPECT_EQ(*app_.settings().signature, (SavedSig{SavedSig::Image{picture}}));
}

TEST_F(SignatureDialogApp, AFileThatIsNoUsablePictureIsReportedAndNothingChanges) {
  const std::filesystem::path text = folder_.path() / "notes.png", big = folder_.path() / "big.jpg",
                              gif = folder_.path() / "anim.gif";
  // Named .png but holding plain text, so the refusal has to come from the contents and not from
  // the extension.
  ASSERT_TRUE(testkit::write_file(text, base::as_bytes("these are notes, not a picture")));
  // The signature and the start of a GIF header are enough for the format to be recognised, so the
  // message asks for PNG or JPEG instead of saying it is not a picture.
  ASSERT_TRUE(testkit::write_file(gif, base::ByteVec{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}));
  // 4,194,305 bytes, one more than 4 MiB. The contents are no picture either, yet the message is
  // about size, so the size is checked before any decoding.
  ASSERT_TRUE(testkit::write_file(big, base::ByteVec((std::size_t{4} << 20) + 1, 0xFF)));
  const struct {
    std::filesystem::path file;
    std::string message;
  } rows[] = {
      {text, "Couldn't import the signature image: Couldn't decode the signature image: not a picture"},
      {gif, "Couldn't import the signature image: Choose a PNG or JPEG image."},
      {big,
       "Couldn't import the signature image: Choose an image smaller than 4 MiB and 4 megapixels (at most 4096 "
       "pixels per side)."},
      {folder_.path() / "gone.png",
       "Couldn't import the signature image: Couldn't read the signature image: No such file or directory"},
  };
  run("sign.fill.signature");
  click("Image");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file.filename().string());
    // Replaces the notice from the row before, so a message left over from it can't satisfy the
    // check below.
    app_.ctx().notices().show("");
    click("Browse\u2026");
    ASSERT_EQ(test::file_request(app_), FilePurpose::SignatureImage);
    app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {row.file});
    settle();
    ASSERT_TRUE(app_.notice());
    EXPECT_EQ(app_.notice()->text, row.message);
    // A refused file leaves the mark without a picture and the dialog open in Image mode, so the
    // next row can browse again straight away.
    EXPECT_FALSE(app_.unit<SignatureDialog>().mark().image);
    EXPECT_TRUE(signature_dialog_open());
    EXPECT_FALSE(button(app_, "Apply"));
  }
  click("Cancel");
  EXPECT_FALSE(app_.settings().signature);
}

TEST_F(SignatureDialogApp, APictureForAnotherOpeningOrKindIsDropped) {
  const std::filesystem::path file = folder_.path() / "scan.png";
  auto png = imaging::encode_png_straight(20, 10, scanned_picture().pixels->to_vec());
  ASSERT_TRUE(png.ok());
  ASSERT_TRUE(testkit::write_file(file, png.value()));
  const struct {
    std::string what;
    bool initials;
    std::uint64_t openings_back;
    bool closed;
    bool used;
  } rows[] = {
      {"this opening", false, 0, false, true},
      {"an earlier opening", false, 1, false, false},
      {"the other kind", true, 0, false, false},
      {"a closed dialog", false, 0, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Rows that don't close the dialog are followed by another opening on top of it. Each opening
    // starts a fresh mark: the picture accepted in the first row must be gone by the second.
    app_.ctx().requests().ask(app_.ctx(), OpenSignatureDialog{false, false});
    settle();
    if (row.closed) click("Cancel");
    // Called directly, as a picker answering late would. The picture is taken if the opening
    // number is the current one, the kind matches and the dialog is still open; each later row
    // breaks one of these three. Going one opening back can't fall below zero, because the second
    // row is at least the second opening.
    app_.unit<SignatureDialog>().picture_chosen(app_.ctx(), app_.unit<SignatureDialog>().openings() - row.openings_back,
                                                row.initials, file);
    EXPECT_EQ(app_.unit<SignatureDialog>().mark().image.has_value(), row.used);
    // A late picture is dropped without a word, since the user has moved on from the question it
    // answers.
    EXPECT_FALSE(app_.notice());
  }
  // Cancelling the picker leaves the mark as it was.
  app_.ctx().requests().ask(app_.ctx(), OpenSignatureDialog{false, false});
  settle();
  click("Image");
  click("Browse\u2026");
  ASSERT_EQ(test::file_request(app_), FilePurpose::SignatureImage);
  // An empty list of files is how a cancelled picker answers; it must change nothing and must not
  // close the dialog.
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(), {});
  settle();
  EXPECT_FALSE(app_.unit<SignatureDialog>().mark().image);
  EXPECT_TRUE(signature_dialog_open());
}

}  // namespace
}  // namespace vl::desktop
