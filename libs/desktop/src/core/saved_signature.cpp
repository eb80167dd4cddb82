/*
 * Compares signatures by their content and turns a picture signature into base64 text and back.
 */
#include "desktop/saved_signature.hpp"

#include "base/base64.hpp"

namespace vl::desktop {

namespace signature_image = engine::signature_image;

namespace {

bool same_bytes(const engine::FileBytes& a, const engine::FileBytes& b) {
  // Equal handles, two null ones included, settle it without reading the bytes; one null handle
  // against a filled one is unequal.
  if (a == b) return true;
  return a && b && *a == *b;
}

}  // namespace

bool operator==(const SavedSig& a, const SavedSig& b) {
  // With the same alternative on both sides, each std::get on `b` below cannot throw.
  if (a.value.index() != b.value.index()) return false;
  if (const auto* drawn = std::get_if<SavedSig::Drawn>(&a.value)) {
    return drawn->strokes == std::get<SavedSig::Drawn>(b.value).strokes;
  }
  if (const auto* typed = std::get_if<SavedSig::Typed>(&a.value)) {
    return typed->text == std::get<SavedSig::Typed>(b.value).text;
  }
  const signature_image::SignatureImage& x = std::get<SavedSig::Image>(a.value).picture;
  const signature_image::SignatureImage& y = std::get<SavedSig::Image>(b.value).picture;
  return x.width == y.width && x.height == y.height && same_bytes(x.bytes, y.bytes) && same_bytes(x.pixels, y.pixels);
}

std::string image_to_base64(const signature_image::SignatureImage& picture) {
  // A picture without its file bytes gives empty text.
  if (!picture.bytes) return {};
  return base::base64_encode(*picture.bytes);
}

base::Result<signature_image::SignatureImage, std::string> image_from_base64(std::string_view text) {
  // Four characters for every three whole bytes of the 4 MiB limit.
  constexpr std::size_t kMaxText = signature_image::kMaxFileBytes / 3 * 4;
  // The length is tested before decoding, so oversized text is refused without memory being spent
  // on its bytes.
  if (text.size() > kMaxText) return base::err(std::string("signature image exceeds 4 MiB"));
  const std::optional<base::ByteVec> bytes = base::base64_decode(text);
  if (!bytes) return base::err(std::string("the signature image is not base64 text"));
  // Base64 that decodes can still be no usable picture; the loader decides, and its message is
  // passed on.
  auto picture = signature_image::load(*bytes);
  if (!picture.ok()) return base::err(picture.error().message());
  return std::move(picture).value();
}

}  // namespace vl::desktop
