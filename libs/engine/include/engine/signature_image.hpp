// Signatures and initials of Fill & Sign: a picture of a handwritten
// signature checked under fixed limits and placed as an image stamp, or a
// typed name drawn in the handwriting script font. The placement follows
// the page as displayed, so a rotated page turns the box with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "annot/kind.hpp"
#include "annot/point.hpp"
#include "base/bytes.hpp"
#include "base/result.hpp"
#include "engine/edit.hpp"
#include "engine/file_bytes.hpp"
#include "engine/session.hpp"
#include "render/inspect/page_geometry.hpp"

namespace vl::engine::signature_image {

inline constexpr std::uint64_t kMaxFileBytes = std::uint64_t{4} << 20;
inline constexpr std::uint32_t kMaxSide = 4096;
inline constexpr std::uint64_t kMaxPixels = 4'194'304;
// The box a picture is fitted into: as wide as this, as high as the kind's
// height.
inline constexpr double kMaxWidth = 150;
inline constexpr double kSignatureHeight = 32;
inline constexpr double kInitialsHeight = 24;

struct SignatureImageError {
  enum class Kind : std::uint8_t { Unsupported, TooLarge, Read, Decode };
  Kind kind = Kind::Decode;
  std::string detail;  // the reason behind Read and Decode
  std::string message() const;
};

// A checked picture as PNG (a JPEG is turned upright when its orientation
// asks for it and written again as PNG), its size in pixels and its pixels
// as RGBA, 8 bits a channel, straight alpha, rows from the top (what an
// on-screen picture of it is made from).
struct SignatureImage {
  FileBytes bytes;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  FileBytes pixels;

  // A paper background made transparent: a pixel whose darkest channel
  // reaches threshold loses its alpha, one darker than threshold − softness
  // keeps it, and in between it fades linearly (softness 0 acts as 1). The
  // result is checked again as a loaded picture; pixels that do not fill the
  // size are TooLarge.
  base::Result<SignatureImage, SignatureImageError> remove_background(std::uint8_t threshold,
                                                                      std::uint8_t softness) const;
};

// PNG or JPEG only, at most kMaxFileBytes, each side 1..kMaxSide and at most
// kMaxPixels; the header is read before anything is decoded.
base::Result<SignatureImage, SignatureImageError> load(base::ByteSpan bytes);
// The file's bytes through load: at most kMaxFileBytes + 1 of them are
// read, so a larger file is TooLarge without being read whole; a file
// that cannot be opened or read is Read. Opened without blocking, so a
// pipe without a writer cannot hold the caller.
base::Result<SignatureImage, SignatureImageError> load_file(const std::filesystem::path& path);

// The box of width × height points laid along the displayed page from the
// anchor: its left edge (as displayed) through the anchor, centred on it
// vertically. None when any number is not finite.
std::optional<annot::Rect> rect_at(std::uint16_t rotation, annot::Point anchor, double width, double height);

// The picture fitted into kMaxWidth × the kind's height (enlarged when
// small), keeping its proportions.
std::optional<annot::Rect> default_rect(const SignatureImage& picture, std::uint16_t rotation, annot::Point anchor,
                                        bool initials);

// "Add signature" or "Add initials": one picture stamp named Signature or
// Initials. None when the box is not finite.
std::optional<Edit> place_edit(const SignatureImage& picture, std::uint64_t page,
                               const render::inspect::PageGeometry& geometry, annot::Point anchor, bool initials,
                               std::string author);

// The text set in the script font, height points high and as wide as its
// proportions give, its outline in the unit square turned with the page.
// None when there is nothing to draw.
std::optional<annot::AnnotKind> typed_signature(annot::Point anchor, std::string_view text, double height,
                                                std::uint16_t rotation);

// A picture signature or picture initials already on a page, read back so
// that a caller can draw it moving: its picture, the page rotation
// recorded when it was placed, and the document without it.
struct PlacedSignature {
  SignatureImage picture;
  int rotation = 0;  // 0, 90, 180 or 270
  std::uint64_t page = 0;
  FileBytes without;   // the document with this comment removed
  double opacity = 1;  // 0..1
};

// None when the comment is no picture signature or initials. Fails with
// "the document can't be read" for a document without a parsed state, "the
// signature image is damaged" when its picture is no image of at most
// kMaxSide a side and kMaxPixels, the loader's messages, or the text of a
// failure met on the way.
base::Result<std::optional<PlacedSignature>, std::string> read_placed(const Document& session, std::uint64_t page,
                                                                      std::uint64_t index);

}  // namespace vl::engine::signature_image
