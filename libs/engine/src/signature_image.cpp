/*
 * Turns PNG or JPEG bytes into a signature picture, held both as PNG bytes and as RGBA pixels, and
 * puts it on a page or reads it back from one. Files, pictures with their background removed and
 * pictures taken out of a document all end in load, which checks sizes before it decodes. Placing
 * works out a box through rect_at from an anchor and the page's rotation; a picture becomes a
 * stamp edit, a typed name becomes vector strokes.
 */
#include "engine/signature_image.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "annot/stored.hpp"
#include "base/big_endian.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "create/extract.hpp"
#include "create/images.hpp"
#include "create/jpeg.hpp"
#include "create/text.hpp"
#include "detail/failure.hpp"
#include "engine/upright_image.hpp"
#include "fonts/handwriting.hpp"
#include "imaging/dct.hpp"
#include "imaging/straight_png.hpp"
#include "model/page_geometry.hpp"
#include "platform/file_root.hpp"

namespace vl::engine::signature_image {
namespace {

using Kind = SignatureImageError::Kind;

constexpr std::uint8_t kPngMagic[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// The name the picture goes by inside the stamp's edit and in decoder texts.
constexpr std::string_view kPictureName = "signature.png";
constexpr std::uint64_t kMaxDecoderMemory = std::uint64_t{32} << 20;

base::Result<SignatureImage, SignatureImageError> refused(Kind kind, std::string detail = {}) {
  return base::err(SignatureImageError{kind, std::move(detail)});
}

bool is_png(base::ByteSpan bytes) {
  return bytes.size() >= sizeof kPngMagic && std::equal(std::begin(kPngMagic), std::end(kPngMagic), bytes.begin());
}

bool is_jpeg(base::ByteSpan bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Width and height from the header alone, so that no oversized picture is
// ever decoded.
base::Result<std::pair<std::uint32_t, std::uint32_t>, SignatureImageError> header_size(base::ByteSpan bytes) {
  if (is_png(bytes)) {
    constexpr std::uint8_t kIhdr[] = {'I', 'H', 'D', 'R'};
    // A PNG starts with an 8-byte signature and a 4-byte chunk length, so the chunk type stands at
    // 12, the width at 16 and the height at 20, ending at byte 24.
    if (bytes.size() < 24 || !std::equal(std::begin(kIhdr), std::end(kIhdr), bytes.begin() + 12)) {
      return base::err(SignatureImageError{Kind::Decode, "the PNG header is missing"});
    }
    return std::pair{base::load_u32_be(bytes.data() + 16), base::load_u32_be(bytes.data() + 20)};
  }
  auto header = create::read_jpeg(kPictureName, bytes);
  if (!header.ok()) return base::err(SignatureImageError{Kind::Decode, header.error().fmt()});
  return std::pair{header->width, header->height};
}

base::Status<SignatureImageError> check_size(std::pair<std::uint32_t, std::uint32_t> size) {
  const auto [width, height] = size;
  // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass. An empty
  // side is refused here too, so later code can divide by the width and height.
  if (width == 0 || height == 0 || std::uint64_t{width} * height > kMaxPixels) {
    return base::err(SignatureImageError{Kind::TooLarge, {}});
  }
  if (width > kMaxSide || height > kMaxSide) {
    return base::err(SignatureImageError{Kind::Decode, "more than 4096 pixels a side"});
  }
  return base::ok_status<SignatureImageError>();
}

// Straight RGBA pixels as the PNG a picture is kept as.
base::Result<base::ByteVec, SignatureImageError> rgba_as_png(std::uint32_t width, std::uint32_t height,
                                                             const base::ByteVec& rgba) {
  auto png = imaging::encode_png_straight(width, height, rgba);
  if (!png.ok()) return base::err(SignatureImageError{Kind::Decode, png.error()});
  return std::move(png).value();
}

// A JPEG decoded as RGBA, so that every signature picture is kept as PNG.
base::Result<base::ByteVec, SignatureImageError> jpeg_pixels(base::ByteSpan jpeg) {
  imaging::Limits limits;
  limits.max_pixels = kMaxPixels;
  limits.max_codec_memory = kMaxDecoderMemory;
  auto decoded = imaging::decode_dct(jpeg, imaging::DctParams{}, limits);
  if (!decoded.ok()) return base::err(SignatureImageError{Kind::Decode, decoded.error().text()});
  // load encodes the pixels with the size read from the header, so a decode at reduced scale would
  // give too few of them.
  if (decoded->scale_denominator != 1) return base::err(SignatureImageError{Kind::Decode, "reduced decode"});
  const imaging::SampleImage pixels = decoded->colour == imaging::DctColour::Cmyk
                                          ? upright_image::cmyk_to_rgb(decoded->image, decoded->adobe_inverted)
                                          : std::move(decoded->image);
  const std::size_t count = std::size_t{pixels.width} * pixels.height;
  // Filling with 0xFF makes the picture opaque: the loop writes the three colour bytes and leaves
  // the fourth alone. A single grey sample is repeated into all three.
  base::ByteVec rgba(count * 4, 0xFF);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      rgba[i * 4 + c] = pixels.samples[i * pixels.components + (pixels.components == 1 ? 0 : c)];
    }
  }
  return rgba;
}

// A PNG's first picture as RGBA: the readers give grey or RGB samples and
// an alpha plane only when some pixel is not opaque. Decoding it here also
// refuses a damaged picture now rather than when the stamp is drawn.
base::Result<base::ByteVec, SignatureImageError> png_pixels(base::ByteSpan png) {
  auto decoded = create::read_images(kPictureName, png);
  if (!decoded.ok()) return base::err(SignatureImageError{Kind::Decode, decoded.error().message});
  if (decoded->empty()) return base::err(SignatureImageError{Kind::Decode, "no picture"});
  const create::SourceImage& image = decoded->front();
  const std::size_t count = std::size_t{image.width} * image.height;
  // The samples per pixel follow from the data's length: 300 bytes for 10 by 10 pixels mean RGB,
  // 100 mean grey. With 350 bytes the division still gives 3, which the product in the next test
  // refuses.
  const std::size_t components = count == 0 ? 0 : image.data.size() / count;
  if ((components != 1 && components != 3) || image.data.size() != count * components ||
      (image.soft_mask && image.soft_mask->data.size() != count)) {
    return base::err(SignatureImageError{Kind::Decode, "unexpected sample layout"});
  }
  base::ByteVec rgba(count * 4);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c) rgba[i * 4 + c] = image.data[i * components + (components == 1 ? 0 : c)];
    rgba[i * 4 + 3] = image.soft_mask ? image.soft_mask->data[i] : 0xFF;
  }
  return rgba;
}

}  // namespace

std::string SignatureImageError::message() const {
  switch (kind) {
    case Kind::Unsupported: return "Choose a PNG or JPEG image.";
    case Kind::TooLarge: return "Choose an image smaller than 4 MiB and 4 megapixels (at most 4096 pixels per side).";
    case Kind::Read: return "Couldn't read the signature image: " + detail;
    case Kind::Decode: break;
  }
  return "Couldn't decode the signature image: " + detail;
}

// The tests run from cheap to costly: byte length, leading bytes, header size, then the full
// decode. A PNG keeps its original bytes and a JPEG is encoded anew, so the result holds PNG
// either way.
base::Result<SignatureImage, SignatureImageError> load(base::ByteSpan bytes) {
  if (bytes.size() > kMaxFileBytes) return refused(Kind::TooLarge);
  if (!is_png(bytes) && !is_jpeg(bytes)) {
    if (create::input_kind("", bytes) == create::InputKind::Image) return refused(Kind::Unsupported);
    return refused(Kind::Decode, "not a picture");
  }
  VL_TRY(const auto stored, header_size(bytes));
  VL_CHECK(check_size(stored));
  const upright_image::Upright turned = upright_image::upright(bytes);
  // Turning by a quarter swaps the sides, so the size is read again from the turned bytes, and
  // these values are the ones kept.
  VL_TRY(const auto upright, header_size(turned.bytes()));
  VL_CHECK(check_size(upright));
  if (is_png(bytes)) {
    // Kept as it is, transparency and all.
    VL_TRY(base::ByteVec pixels, png_pixels(bytes));
    return SignatureImage{std::make_shared<const base::ReadOnlyBytes>(bytes.begin(), bytes.end()), upright.first,
                          upright.second, std::make_shared<const base::ReadOnlyBytes>(std::move(pixels))};
  }
  VL_TRY(base::ByteVec pixels, jpeg_pixels(turned.bytes()));
  VL_TRY(base::ByteVec png, rgba_as_png(upright.first, upright.second, pixels));
  // PNG is lossless, so a JPEG within the file limit can grow past it. Refusing that here keeps
  // the result one that load would take again.
  if (png.size() > kMaxFileBytes) return refused(Kind::TooLarge);
  return SignatureImage{std::make_shared<const base::ReadOnlyBytes>(std::move(png)), upright.first, upright.second,
                        std::make_shared<const base::ReadOnlyBytes>(std::move(pixels))};
}

base::Result<SignatureImage, SignatureImageError> load_file(const std::filesystem::path& path) {
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer, and O_NOCTTY keeps a
  // terminal from becoming the process's controlling one.
  auto opened = platform::open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (!opened.ok()) return refused(Kind::Read, opened.error().reason());
  const int fd = opened.value().get();
  // One byte past the limit tells an oversized file from one just at it.
  base::ByteVec bytes(kMaxFileBytes + 1);
  std::size_t done = 0;
  // A read may return fewer bytes than asked for, so the loop goes on until the file ends or the
  // buffer is full. load refuses a full buffer as TooLarge.
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return refused(Kind::Read, std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return load(bytes);
}

// Makes light pixels transparent in a new picture; this one stays as it is. The result passes
// through load, so the size limits hold for it as well.
base::Result<SignatureImage, SignatureImageError> SignatureImage::remove_background(std::uint8_t threshold,
                                                                                    std::uint8_t softness) const {
  if (pixels == nullptr || pixels->size() != std::size_t{width} * height * 4) return refused(Kind::TooLarge);
  base::ByteVec out = pixels->to_vec();
  const float limit = threshold;
  const float fade = std::max<float>(softness, 1);
  for (std::size_t i = 0; i < out.size(); i += 4) {
    // The darkest channel decides, so pure blue ink counts as dark while white paper goes. With
    // threshold 200 and softness 50, a darkest value of 210 gives factor 0, 175 gives 0.5 and 150
    // or less gives 1.
    const float darkest = std::min({out[i], out[i + 1], out[i + 2]});
    const float factor = std::clamp((limit - darkest) / fade, 0.0f, 1.0f);
    out[i + 3] = static_cast<std::uint8_t>(std::clamp(std::round(out[i + 3] * factor), 0.0f, 255.0f));
  }
  VL_TRY(const base::ByteVec png, rgba_as_png(width, height, out));
  return load(png);
}

// The anchor is the middle of the box's starting edge: the box runs its width along the turned x
// axis and half its height to either side. With the matrix 1 0 0 1, an anchor of 100, 200 and a
// size of 80 by 20, it spans 100 to 180 across and 190 to 210 up. With 0 1 -1 0 it spans 90 to 110
// and 200 to 280.
std::optional<annot::Rect> rect_at(std::uint16_t rotation, annot::Point anchor, double width, double height) {
  if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y) || !std::isfinite(width) || !std::isfinite(height)) {
    return std::nullopt;
  }
  const content::Matrix m = model::rotation_matrix(rotation, {});
  const double half = height / 2;
  return annot::Rect{anchor.x + std::min(m.a * width, 0.0) - std::abs(m.c * half),
                     anchor.y + std::min(m.b * width, 0.0) - std::abs(m.d * half),
                     anchor.x + std::max(m.a * width, 0.0) + std::abs(m.c * half),
                     anchor.y + std::max(m.b * width, 0.0) + std::abs(m.d * half)};
}

std::optional<annot::Rect> default_rect(const SignatureImage& picture, std::uint16_t rotation, annot::Point anchor,
                                        bool initials) {
  const double height = initials ? kInitialsHeight : kSignatureHeight;
  // The smaller ratio fits the picture inside both limits and keeps its proportions. Were the
  // limits 200 by 50, a picture of 1000 by 100 would be scaled by 0.2 to 200 by 20.
  const double scale = std::min(kMaxWidth / picture.width, height / picture.height);
  return rect_at(rotation, anchor, picture.width * scale, picture.height * scale);
}

std::optional<Edit> place_edit(const SignatureImage& picture, std::uint64_t page,
                               const render::inspect::PageGeometry& geometry, annot::Point anchor, bool initials,
                               std::string author) {
  const std::optional<annot::Rect> rect = default_rect(picture, geometry.rotation, anchor, initials);
  if (!rect) return std::nullopt;
  AddPictureStamp stamp{initials ? "Initials" : "Signature",
                        PictureSource{std::string(kPictureName), picture.bytes, 0},
                        "",
                        page,
                        *rect,
                        std::move(author)};
  return Edit(Batch{initials ? "Add initials" : "Add signature", {Edit(std::move(stamp))}});
}

// Gives nothing for text without contours or advance, for an outline without width, for a height
// that isn't above zero, or for an anchor that isn't finite.
std::optional<annot::AnnotKind> typed_signature(annot::Point anchor, std::string_view text, double height,
                                                std::uint16_t rotation) {
  const fonts::script::Outline outline = fonts::script::outline_text(text);
  if (outline.contours.empty() || outline.advance <= 0) return std::nullopt;
  const fonts::script::Box box = outline.bounds();
  const double w = box.x1 - box.x0;
  // A flat outline would have no height to divide by, so at least 0.1 is used.
  const double h = std::max(box.y1 - box.y0, 0.1);
  // Written as negations so that NaN is refused as well.
  if (!(w > 0) || !(height > 0)) return std::nullopt;
  // The width follows the height in proportion: an outline of 300 by 100 set 20 high becomes 60
  // wide.
  const std::optional<annot::Rect> rect = rect_at(rotation, anchor, w * (height / h), height);
  if (!rect) return std::nullopt;
  // The unit square turned as the page is shown, so that the annotation
  // library's mapping into the box draws the name upright.
  const content::Matrix m = model::rotation_matrix(rotation, {});
  // Turning about the origin can carry the unit square below zero; dx and dy move it back to 0 to
  // 1. With the matrix 0 1 -1 0 the point u, v lands on -v, u, and a dx of 1 makes it 1 - v, u.
  const double dx = std::max(-m.a, 0.0) + std::max(-m.c, 0.0);
  const double dy = std::max(-m.b, 0.0) + std::max(-m.d, 0.0);
  annot::Strokes paths;
  paths.reserve(outline.contours.size());
  for (const fonts::script::Contour& contour : outline.contours) {
    std::vector<annot::Point>& path = paths.emplace_back();
    path.reserve(contour.size());
    for (const cos::Point& p : contour) {
      const double u = (p.x - box.x0) / w;
      const double v = (p.y - box.y0) / h;
      path.push_back({u * m.a + v * m.c + dx, u * m.b + v * m.d + dy});
    }
  }
  return annot::AnnotKind(annot::AnnotKind::TypedSignature{*rect, std::move(paths)});
}

// There are three outcomes: an error text, an empty optional when the annotation has no signature
// picture, or the picture together with a saved document that lacks the annotation.
base::Result<std::optional<PlacedSignature>, std::string> read_placed(const Document& session, std::uint64_t page,
                                                                      std::uint64_t index) {
  using Placed = base::Result<std::optional<PlacedSignature>, std::string>;
  const ParsedDocument* parsed = session.parsed();
  if (parsed == nullptr) return base::err(std::string("the document can't be read"));
  // Two results are nested: the outer one tells of a failure that was caught, the inner one is the
  // lambda's own answer. Both are unwrapped at the end.
  auto caught = detail::capture_failure([&]() -> Placed {
    namespace names = cos::names;
    // The annotation is deleted further down, so this has to be a copy for the session's document
    // to stay unchanged.
    cos::Document copy = parsed->document;
    auto picture_id = annot::signature_picture(copy, page, index);
    if (!picture_id.ok()) return base::err(picture_id.error().fmt());
    if (!*picture_id) return std::optional<PlacedSignature>();
    const std::string damaged = "the signature image is damaged";
    const cos::Object reference(**picture_id);
    const cos::Resolved<cos::Stream> stream = cos::stream(copy, cos::Resolved<cos::Object>(reference));
    if (!stream) return base::err(damaged);
    const cos::Resolved<cos::Dictionary> dict(stream, &stream->dict);
    const double width = cos::number(copy, dict, names::kWidth).value_or(0);
    const double height = cos::number(copy, dict, names::kHeight).value_or(0);
    // The declared size is tested before the stream is exported. A missing entry was read as 0 and
    // fails, and the negated form refuses NaN too.
    if (!(width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels)) {
      return base::err(SignatureImageError{Kind::TooLarge, {}}.message());
    }
    auto file = create::extract::export_image_stream(copy, *stream);
    if (!file.ok()) return base::err(damaged);
    auto picture = load(file->bytes);
    if (!picture.ok()) return base::err(picture.error().message());
    auto rotation = annot::picture_rotation(copy, page, index);
    if (!rotation.ok()) return base::err(rotation.error().fmt());
    auto address = annot::annotation_id(copy, page, index);
    if (!address.ok()) return base::err(address.error().fmt());
    const cos::Dictionary annotation = annot::annotation_dict(copy, address->annotation);
    const double opacity =
        std::clamp(cos::number(copy, cos::Resolved<cos::Dictionary>(annotation), names::kCA).value_or(1), 0.0, 1.0);
    // Comes after the picture, rotation and opacity have been read, since the annotation is gone
    // from the copy from here on.
    auto removed = annot::delete_annotation(copy, page, index);
    if (!removed.ok()) return base::err(removed.error().fmt());
    auto saved = copy.save_incremental(cos::SaveOptions::defaults());
    if (!saved.ok()) return base::err(saved.error().fmt());
    return std::optional(PlacedSignature{std::move(picture).value(), rotation.value(), page,
                                         std::make_shared<const base::ReadOnlyBytes>(std::move(saved->bytes)),
                                         opacity});
  });
  if (!caught.ok()) return base::err(std::move(caught).error());
  return std::move(caught).value();
}

}  // namespace vl::engine::signature_image
