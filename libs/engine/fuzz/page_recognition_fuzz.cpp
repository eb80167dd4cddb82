// Recognition of a scanned page whose picture is the input: the first byte
// picks the samples' depth (1-bit or 8-bit gray, 8-bit RGB or CMYK) and
// the page's turn, the next two its width and height in pixels, and the
// rest are the samples, repeated to fill the picture. The picture fills a
// page one point a pixel, so it is drawn and read at its own size; the
// file is read the way a file that is not open is, text layer and save
// included. Pictures stay small so an input is read quickly; the size
// bound is driven directly, with the input's own bytes as the picture and
// its declared size up to 65535 × 65535. No crash; a refusal names its
// reason; a file with words still opens with its one page and a content
// stream that parses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "engine/text_recognition.hpp"
#include "fuzz/checks.hpp"
#include "fuzz/one_page.hpp"
#include "fuzz/saves.hpp"
#include "ocr/engine.hpp"

namespace {

using namespace vl;

using vl::fuzz::check;

// The largest picture side the page path draws: 64 × 64 pixels are read in
// a few milliseconds.
constexpr std::uint32_t kMaxSide = 64;

struct Depth {
  const char* space;
  int bits;
  int components;
};
constexpr Depth kDepths[] = {{"DeviceGray", 1, 1}, {"DeviceGray", 8, 1}, {"DeviceRGB", 8, 3}, {"DeviceCMYK", 8, 4}};

// A one-page file showing the picture over the whole page.
base::ByteVec scan(const Depth& depth, int turn, std::uint32_t width, std::uint32_t height,
                   const base::ByteVec& samples) {
  cos::Document doc = cos::Document::new_document();
  cos::Dictionary image;
  image.set("Type", cos::Object::name("XObject"));
  image.set("Subtype", cos::Object::name("Image"));
  image.set("Width", cos::Object(static_cast<int>(width)));
  image.set("Height", cos::Object(static_cast<int>(height)));
  image.set("ColorSpace", cos::Object::name(depth.space));
  image.set("BitsPerComponent", cos::Object(depth.bits));
  cos::Dictionary xobjects;
  xobjects.set("Im0", cos::Object(doc.add_object(cos::Object(cos::Stream(std::move(image), samples))).value()));
  cos::Dictionary resources;
  resources.set("XObject", cos::Object(std::move(xobjects)));
  const std::string content = std::to_string(width) + " 0 0 " + std::to_string(height) + " 0 0 cm /Im0 Do";
  return vl::fuzz::one_page_file(doc, std::move(resources), content, static_cast<int>(width), static_cast<int>(height),
                                 turn);
}

const engine::ocr::SharedEngine& recogniser() {
  static const engine::ocr::SharedEngine engine = [] {
    auto models = vl::ocr::find_models();
    check(models.has_value());
    auto made = vl::ocr::Engine::from_models(*models, 1);
    check(made.ok());
    return *made;
  }();
  return engine;
}

// The recogniser's own bounds: a picture past its pixel cap, or a buffer
// that is no picture of the declared size, is refused before it is read.
void recognise_directly(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return;
  const std::uint32_t width = data[0] | std::uint32_t{data[1]} << 8;
  const std::uint32_t height = data[2] | std::uint32_t{data[3]} << 8;
  const base::ByteSpan picture(data + 4, size - 4);
  const std::uint64_t pixels = std::uint64_t{width} * height;
  // Pictures it would read whole are the page path's; here only refusals.
  const bool fits =
      pixels != 0 && (picture.size() == pixels || picture.size() == pixels * 3 || picture.size() == pixels * 4);
  if (fits && pixels <= std::uint64_t{kMaxSide} * kMaxSide) return;
  const auto read = recogniser()->recognize(picture, width, height);
  check(!read.ok() && !read.error().display().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  if (size < 3) return 0;
  const Depth& depth = kDepths[data[0] & 3];
  const int turn = 90 * (data[0] >> 2 & 3);
  const std::uint32_t width = 1 + data[1] % kMaxSide;
  const std::uint32_t height = 1 + data[2] % kMaxSide;
  const std::size_t row = (std::size_t{width} * depth.components * depth.bits + 7) / 8;
  base::ByteVec samples(row * height, 0xFF);
  for (std::size_t i = 0; size > 3 && i < samples.size(); ++i) samples[i] = data[3 + i % (size - 3)];
  const auto file = std::make_shared<const base::ReadOnlyBytes>(scan(depth, turn, width, height, samples));
  const auto read = engine::ocr::recognize_file("scan.pdf", file, {}, recogniser());
  if (!read.ok()) {
    check(!read.error().empty());
  } else if (read->result.word_count() > 0) {
    const auto reopened = cos::Document::load(read->bytes);
    check(reopened.ok());
    vl::fuzz::check_pages(*reopened, 1);
  }
  recognise_directly(data + 3, size - 3);
  return 0;
}
