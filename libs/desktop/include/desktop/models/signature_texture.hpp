// A saved signature's picture on screen, kept as a texture together with
// the value it was made from: it is made again only when the value to
// show differs, so an unchanged preview costs nothing from frame to frame.
#pragma once

#include <optional>
#include <vector>

#include "desktop/models/typed_signature.hpp"
#include "desktop/saved_signature.hpp"
#include "shell/context.hpp"

namespace vl::desktop::fill_sign {

struct SignatureTexture {
  std::optional<SavedSig> value;
  shell::TextureId texture = 0;  // 0: none yet, or the shell could not make one
};

// Where textures come from this frame and where replaced ones go (freed
// before the next frame, once nothing draws them).
struct TextureHost {
  shell::Context& context;
  std::vector<shell::TextureId>& retired;
};

// The picture's pixels with their colour multiplied by their alpha, as
// the shell takes a texture's pixels (rounded to nearest).
RgbaPicture premultiplied(const engine::signature_image::SignatureImage& picture);

// The texture of a picture value; of any other value, 0.
shell::TextureId signature_image_texture(TextureHost host, const SavedSig& value, SignatureTexture& slot);
// The texture of a typed value, drawn in the script font at that size in
// pixels; of any other value, 0.
shell::TextureId typed_signature_texture(TextureHost host, const SavedSig& value, SignatureTexture& slot,
                                         std::uint32_t width, std::uint32_t height);

}  // namespace vl::desktop::fill_sign
