// The saved signature and initials: drawn strokes, typed text or a picture.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.hpp"
#include "engine/signature_image.hpp"

namespace vl::desktop {

// A point on the drawing pad, in its own units.
using SignaturePoint = std::array<float, 2>;
using SignatureStroke = std::vector<SignaturePoint>;
using SignatureStrokes = std::vector<SignatureStroke>;

// GCC 12 at -O2 and above takes moving the variant for reading the
// alternatives it does not hold.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
struct SavedSig {
  struct Drawn {
    SignatureStrokes strokes;
  };
  struct Typed {
    std::string text;
  };
  struct Image {
    engine::signature_image::SignatureImage picture;
  };
  std::variant<Drawn, Typed, Image> value;
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// The same kind with the same payload: points compared exactly, texts byte
// for byte, pictures by their file bytes, pixels and size.
bool operator==(const SavedSig& a, const SavedSig& b);

// The picture's file bytes as padded standard base64.
std::string image_to_base64(const engine::signature_image::SignatureImage& picture);
// The picture of base64 text: "signature image exceeds 4 MiB" for text
// longer than 4 MiB would encode to, before anything is decoded; the
// picture loader's message when the bytes are no usable picture.
base::Result<engine::signature_image::SignatureImage, std::string> image_from_base64(std::string_view text);

}  // namespace vl::desktop
