/*
 * Turns a signature picture into base64 text and back, answering with a message when the text is
 * too long, is not base64 or does not load as a picture.
 */
#include "desktop/saved_signature.hpp"

#include "base/base64.hpp"

namespace vl::desktop {

namespace signature_image = engine::signature_image;

std::string image_to_base64(const signature_image::SignatureImage& picture) {
  if (!picture.bytes) return {};
  return base::base64_encode(*picture.bytes);
}

base::Result<signature_image::SignatureImage, std::string> image_from_base64(std::string_view text) {
  // Four characters for every three bytes, padded.
  constexpr std::size_t kMaxText = (signature_image::kMaxFileBytes + 2) / 3 * 4;
  // Checked before decoding, so oversized text costs no decoding. The limit rounds up to whole
  // groups: 4 bytes would allow (4 + 2) / 3 * 4 = 8 characters.
  if (text.size() > kMaxText) return base::err(std::string("signature image exceeds 4 MiB"));
  const std::optional<base::ByteVec> bytes = base::base64_decode(text);
  if (!bytes) return base::err(std::string("the signature image is not base64 text"));
  auto picture = signature_image::load(*bytes);
  if (!picture.ok()) return base::err(picture.error().message());
  return std::move(picture).value();
}

}  // namespace vl::desktop
