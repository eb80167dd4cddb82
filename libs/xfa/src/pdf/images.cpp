// Image XObjects of a layout: one per distinct picture, known by the
// SHA-256 digest of its bytes within a write and across writes.
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "crypt/digest.hpp"
#include "pdf/writer.hpp"
#include "xfa/image.hpp"
#include "xfa/jpeg_info.hpp"

namespace vl::xfa::pdf {

namespace {

constexpr std::string_view kDigestKey = "VLXfaSHA256";

bool is_image_stream(const cos::Object& object) {
  const cos::Stream* s = object.as_stream();
  return s != nullptr && object.as_dict()->get("Subtype") != nullptr &&
         object.as_dict()->get("Subtype")->is_name("Image");
}

void left_out(Writer& w, const Digest& digest, std::string warning) {
  w.warnings.push_back(std::move(warning));
  if (w.failed.size() < kMaxFailedImages) w.failed.emplace(digest, true);
}

cos::Dictionary image_dict(const Digest& digest, std::uint32_t width, std::uint32_t height, std::string_view space) {
  cos::Dictionary d;
  d.set(kDigestKey, cos::Object(cos::PdfString::literal(hex_digest(digest))));
  d.set("Type", cos::Object::name("XObject"));
  d.set("Subtype", cos::Object::name("Image"));
  d.set("BitsPerComponent", cos::Object::integer(8));
  d.set("Width", cos::Object::integer(width));
  d.set("Height", cos::Object::integer(height));
  d.set("ColorSpace", cos::Object::name(space));
  return d;
}

std::optional<cos::ObjectId> write_image(Writer& w, base::ByteSpan bytes, std::string_view item_label,
                                         const Digest& digest) {
  const std::string label = item_label.empty() ? std::string("picture") : std::string(item_label);
  const auto kind = image::sniff(bytes);
  if (!kind) {
    left_out(w, digest, "a " + label + " image is not a JPEG, PNG or GIF and is left out");
    return std::nullopt;
  }
  if (*kind == image::ImageKind::Jpeg) {
    const auto info = jpeg_info(bytes);
    if (!info) {
      left_out(w, digest, "a " + label + " image is not a readable JPEG and is left out");
      return std::nullopt;
    }
    cos::Dictionary d = image_dict(digest, info->width, info->height,
                                   info->components == 1   ? "DeviceGray"
                                   : info->components == 4 ? "DeviceCMYK"
                                                           : "DeviceRGB");
    if (info->components == 4 && info->adobe) {
      cos::Object::Array decode;
      for (int i = 0; i < 8; ++i) decode.push_back(cos::Object::integer(i % 2 == 0 ? 1 : 0));
      d.set("Decode", cos::Object(std::move(decode)));
    }
    d.set("Filter", cos::Object::name("DCTDecode"));
    return w.document.add_object(cos::Object(cos::Stream(std::move(d), base::ByteVec(bytes.begin(), bytes.end()))))
        .value();
  }
  // Each decode is charged before it runs, by the header's pixel count.
  const auto size = image::header_size(bytes);
  const std::uint64_t pixels = size ? std::uint64_t{size->width} * size->height : 0;
  if (w.decoded_pixels + pixels > kMaxDecodedPixels) {
    left_out(w, digest, image::pixel_limit_warning());
    return std::nullopt;
  }
  w.decoded_pixels += pixels;
  auto decoded = image::decode(bytes);
  if (auto* warning = std::get_if<std::string>(&decoded)) {
    left_out(w, digest, std::move(*warning));
    return std::nullopt;
  }
  image::DecodedImage& img = std::get<image::DecodedImage>(decoded);
  cos::Dictionary d = image_dict(digest, img.width, img.height, img.colour_space);
  if (img.alpha) {
    cos::Dictionary mask;
    mask.set("Type", cos::Object::name("XObject"));
    mask.set("Subtype", cos::Object::name("Image"));
    mask.set("Width", cos::Object::integer(img.width));
    mask.set("Height", cos::Object::integer(img.height));
    mask.set("ColorSpace", cos::Object::name("DeviceGray"));
    mask.set("BitsPerComponent", cos::Object::integer(8));
    const cos::ObjectId id =
        w.document.add_object(cos::Object(cos::Stream::new_compressed(std::move(mask), *img.alpha))).value();
    d.set("SMask", cos::Object(id));
  }
  return w.document.add_object(cos::Object(cos::Stream::new_compressed(std::move(d), img.samples))).value();
}

}  // namespace

Digest image_digest(base::ByteSpan bytes) {
  const base::ByteVec sum = crypt::sha256({bytes});
  Digest out{};
  std::copy_n(sum.begin(), out.size(), out.begin());
  return out;
}

std::string hex_digest(const Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::optional<Digest> parse_digest(base::ByteSpan text) {
  if (text.size() != 64) return std::nullopt;
  const auto nibble = [](std::uint8_t c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Digest out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int hi = nibble(text[2 * i]);
    const int lo = nibble(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
  }
  return out;
}

std::optional<cos::ObjectId> image_object(Writer& w, base::ByteSpan bytes, std::string_view label) {
  const Digest digest = image_digest(bytes);
  if (const auto known = w.images.find(digest); known != w.images.end()) {
    if (is_image_stream(*w.document.object(known->second.number))) return known->second;
  }
  if (w.failed.contains(digest)) return std::nullopt;
  const auto id = write_image(w, bytes, label, digest);
  if (!id) return std::nullopt;
  if (w.images.size() < kMaxKnownImages || w.images.contains(digest)) w.images[digest] = *id;
  return id;
}

std::map<Digest, cos::ObjectId> existing_images(const cos::Document& document, cos::ObjectId root) {
  std::map<Digest, cos::ObjectId> out;
  const cos::Resolved<cos::Dictionary> root_dict =
      cos::dictionary(document, cos::Resolved<cos::Object>(document.object(root.number)));
  if (!root_dict) return out;
  const cos::Resolved<cos::Object::Array> kids = cos::array(document, root_dict, "Kids");
  if (!kids) return out;
  std::size_t looked = 0;
  for (const cos::Object& kid : *kids) {
    const auto ref = kid.as_reference();
    if (!ref) continue;
    if (looked++ == kMaxExistingPages) break;
    const cos::Resolved<cos::Dictionary> page =
        cos::dictionary(document, cos::Resolved<cos::Object>(document.object(ref->number)));
    if (!page) continue;
    const cos::Resolved<cos::Dictionary> resources = cos::dictionary(document, page, "Resources");
    if (!resources) continue;
    const cos::Resolved<cos::Dictionary> xobjects = cos::dictionary(document, resources, "XObject");
    if (!xobjects) continue;
    for (const auto& [key, value] : xobjects->iter()) {
      const auto id = value.as_reference();
      if (!id) continue;
      if (out.size() == kMaxKnownImages) return out;
      const cos::Document::ObjectPtr object = document.object(id->number);
      if (!is_image_stream(*object)) continue;
      const cos::Object* digest = object->as_dict()->get(kDigestKey);
      if (digest == nullptr || digest->as_string() == nullptr) continue;
      if (const auto parsed = parse_digest(digest->as_string()->bytes)) out[*parsed] = *id;
    }
  }
  return out;
}

}  // namespace vl::xfa::pdf
