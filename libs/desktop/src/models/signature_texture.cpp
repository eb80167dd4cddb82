/*
 * Makes textures for saved signatures and caches them in slots. A slot remembers the value its
 * texture was made from, and both texture functions go through the same helper, differing only in
 * how they produce the pixels. Pictures get their color multiplied by alpha first, while typed
 * text is rendered from its outline.
 */
#include "desktop/models/signature_texture.hpp"

#include <utility>

namespace vl::desktop::fill_sign {
namespace {

// The slot's texture, first remade from make() when it holds another value.
template <typename Make>
shell::TextureId kept(TextureHost host, const SavedSig& value, SignatureTexture& slot, Make make) {
  if (slot.value && *slot.value == value) return slot.texture;
  // The old texture goes to the host's retired list instead of being destroyed here, and the slot
  // lets go of it before the new one is made.
  if (slot.texture != 0) host.retired.push_back(std::exchange(slot.texture, 0));
  slot.value = value;
  const RgbaPicture picture = make();
  slot.texture = host.context.create_texture(picture.width, picture.height, picture.pixels);
  return slot.texture;
}

}  // namespace

RgbaPicture premultiplied(const engine::signature_image::SignatureImage& picture) {
  RgbaPicture out{picture.width, picture.height, picture.pixels ? picture.pixels->to_vec() : base::ByteVec{}};
  for (std::size_t at = 0; at + 3 < out.pixels.size(); at += 4) {
    const unsigned alpha = out.pixels[at + 3];
    for (std::size_t c = 0; c < 3; ++c) {
      // Adding 127 rounds to the nearest value: 201 at alpha 128 is 25728, or 100.9, and gives
      // 101.
      out.pixels[at + c] = static_cast<std::uint8_t>((out.pixels[at + c] * alpha + 127) / 255);
    }
  }
  return out;
}

shell::TextureId signature_image_texture(TextureHost host, const SavedSig& value, SignatureTexture& slot) {
  const auto* image = std::get_if<SavedSig::Image>(&value.value);
  if (!image || !image->picture.pixels) return 0;
  return kept(host, value, slot, [&picture = image->picture] { return premultiplied(picture); });
}

shell::TextureId typed_signature_texture(TextureHost host, const SavedSig& value, SignatureTexture& slot,
                                         std::uint32_t width, std::uint32_t height) {
  const auto* typed = std::get_if<SavedSig::Typed>(&value.value);
  if (!typed) return 0;
  // Only the value is compared, so a new width or height alone does not remake the texture.
  return kept(host, value, slot, [&] { return render_typed_signature(typed->text, width, height); });
}

}  // namespace vl::desktop::fill_sign
