// An image drawn on a page and decoded the way a renderer decodes it: the
// input is the image's dictionary in PDF syntax, a line "%%DATA", its
// data, and optionally a line "%%MASK", a second dictionary, "%%DATA" and
// its data, which becomes the first image's /SMask or /Mask stream when it
// names one. Each image is decoded at full size and for a small hint.
// Never a crash, and every buffer has the size its numbers say.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/object_parser.hpp"
#include "fuzz_page.hpp"
#include "interp/context.hpp"
#include "interp/draw.hpp"
#include "interp/quiet_device.hpp"

namespace {

using namespace vl;

void require(bool ok) {
  if (!ok) std::abort();
}

void check(const interp::ImagePixels& p) {
  require(p.bytes.size() == std::size_t{p.width} * p.height * p.channels());
  require(p.width > 0 && p.height > 0);
  require(std::isfinite(p.x_scale) && p.x_scale > 0 && std::isfinite(p.y_scale) && p.y_scale > 0);
}

// Decodes every image twice and checks what comes out.
class Decoder final : public interp::QuietDevice {
 protected:
  void do_draw_image(const interp::Image& image, const content::Matrix&) override {
    for (const interp::ImageHint hint : {interp::ImageHint{}, interp::ImageHint{16, 16}}) {
      if (image.is_mask) {
        if (const auto stencil = image.decode_stencil(hint)) check(*stencil);
      } else if (const auto decoded = image.decode(hint)) {
        check(decoded->colour);
        if (decoded->alpha) check(*decoded->alpha);
      }
    }
  }
};

cos::Dictionary dict_of(std::string_view text) {
  cos::ObjectParser parser(base::as_bytes(text));
  auto parsed = parser.parse_object();
  return parsed && parsed->as_dict() ? *parsed->as_dict() : cos::Dictionary();
}

base::SharedBytes build(std::string_view image, std::string_view data, std::string_view mask,
                        std::string_view mask_data) {
  cos::Document doc = cos::Document::new_document();
  cos::Dictionary image_dict = dict_of(image);
  image_dict.set(cos::names::kSubtype, cos::Object::name(cos::names::kImage));
  if (!mask.empty()) {
    cos::Dictionary mask_dict = dict_of(mask);
    const cos::ObjectId id =
        doc.add_object(cos::Object(cos::Stream(std::move(mask_dict), base::to_vec(mask_data)))).value();
    for (const std::string_view key : {cos::names::kSMask, cos::names::kMask}) {
      const cos::Object* value = image_dict.get(key);
      if (value && !value->as_array()) image_dict.set(key, cos::Object(id));
    }
  }
  const cos::ObjectId image_id =
      doc.add_object(cos::Object(cos::Stream(std::move(image_dict), base::to_vec(data)))).value();
  cos::Dictionary xobjects;
  xobjects.set("Im", cos::Object(image_id));
  cos::Dictionary resources;
  resources.set(cos::names::kXObject, cos::Object(std::move(xobjects)));
  return interp::fuzz::save_page(std::move(doc), cos::Object(std::move(resources)), "200 0 0 200 0 0 cm /Im Do");
}

// Splits text at the first separator: (before, after); all of it before
// when there is none.
std::pair<std::string_view, std::string_view> split(std::string_view text, std::string_view separator) {
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return {text, {}};
  return {text.substr(0, at), text.substr(at + separator.size())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const auto [first, second] = split(input, "\n%%MASK\n");
  const auto [image, data] = split(first, "\n%%DATA\n");
  const auto [mask, mask_data] = split(second, "\n%%DATA\n");
  const auto pdf = build(image, data, mask, mask_data);
  if (!pdf) return 0;
  auto doc = interp::Document::parse(pdf, std::nullopt);
  if (!doc.ok() || (*doc)->page_count() != 1) return 0;
  const interp::Page& page = *(*doc)->page(0);
  interp::Cache cache;
  interp::Settings settings;
  // Smaller than a renderer's: more inputs a second reach the same paths.
  settings.limits.image_pixels = std::uint64_t{1} << 22;
  interp::Context context(**doc, page.initial_transform(), {0, 0, page.width, page.height}, cache, settings);
  Decoder device;
  interp::draw_page(page, context, device);
  return 0;
}
