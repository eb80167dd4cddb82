// Shared helpers of the create tests: the fixture images, hand-made JPEG
// headers and reading back what a new document holds.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <lcms2.h>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/names.hpp"
#include "create/source_image.hpp"

namespace vl::create::test {

inline base::ByteVec fixture(const std::string& name) {
  std::ifstream in(std::filesystem::path(VL_SOURCE_DIR) / "libs/create/tests/data" / name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return base::ByteVec(std::istreambuf_iterator<char>(in), {});
}

// The pixels of the fixture images (make_fixtures.py): colour (40x, 50y,
// 200) and gray 30x + 20y, each mod 256.
inline base::ByteVec rgb_rule(std::uint32_t w, std::uint32_t h) {
  base::ByteVec out;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) out.insert(out.end(), {std::uint8_t(40 * x), std::uint8_t(50 * y), 200});
  return out;
}

inline base::ByteVec gray_rule(std::uint32_t w, std::uint32_t h) {
  base::ByteVec out;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) out.push_back(std::uint8_t(30 * x + 20 * y));
  return out;
}

// An input over bytes kept for the rest of the test run.
inline InputFile input_file(std::string name, base::ByteVec bytes) {
  static std::deque<base::ByteVec> kept;
  kept.push_back(std::move(bytes));
  return InputFile{std::move(name), kept.back()};
}

// A JPEG made of SOI, the segments as given (marker, payload) and SOS.
struct JpegSegment {
  std::uint8_t marker;
  base::ByteVec payload;
};

inline base::ByteVec jpeg_of(const std::vector<JpegSegment>& segments, bool with_scan = true) {
  base::ByteVec out = {0xFF, 0xD8};
  for (const auto& s : segments) {
    out.push_back(0xFF);
    out.push_back(s.marker);
    std::size_t length = s.payload.size() + 2;
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), s.payload.begin(), s.payload.end());
  }
  if (with_scan) out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  return out;
}

// A frame header payload: precision, height, width, components.
inline JpegSegment frame(std::uint16_t width, std::uint16_t height, std::uint8_t components, std::uint8_t marker = 0xC0,
                         std::uint8_t precision = 8) {
  base::ByteVec p = {precision,
                     static_cast<std::uint8_t>(height >> 8),
                     static_cast<std::uint8_t>(height),
                     static_cast<std::uint8_t>(width >> 8),
                     static_cast<std::uint8_t>(width),
                     components};
  for (std::uint8_t c = 0; c < components; ++c) p.insert(p.end(), {static_cast<std::uint8_t>(c + 1), 0x11, 0});
  return {marker, p};
}

inline JpegSegment jfif(std::uint8_t units, std::uint16_t x, std::uint16_t y) {
  base::ByteVec p = {'J',
                     'F',
                     'I',
                     'F',
                     0,
                     1,
                     2,
                     units,
                     static_cast<std::uint8_t>(x >> 8),
                     static_cast<std::uint8_t>(x),
                     static_cast<std::uint8_t>(y >> 8),
                     static_cast<std::uint8_t>(y),
                     0,
                     0};
  return {0xE0, p};
}

inline JpegSegment icc_chunk(std::uint8_t sequence, std::uint8_t count, base::ByteVec data) {
  base::ByteVec p = base::to_vec(std::string_view("ICC_PROFILE\0", 12));
  p.push_back(sequence);
  p.push_back(count);
  p.insert(p.end(), data.begin(), data.end());
  return {0xE2, p};
}

inline JpegSegment adobe() { return {0xEE, base::to_vec("Adobe\0\x64\0\0\0\0\x02")}; }

// A minimal ICC profile (a header and no tags) of the colour signature
// ("RGB ", "GRAY"); salt makes byte-different profiles.
inline base::ByteVec icc_profile(std::string_view signature, std::uint8_t salt = 0) {
  base::ByteVec p(132, 0);
  p[3] = 132;  // size
  p[8] = 4;    // version 4
  auto put = [&](std::size_t at, std::string_view text) { std::copy(text.begin(), text.end(), p.begin() + at); };
  put(12, "mntr");
  put(16, signature);
  put(20, "XYZ ");
  put(36, "acsp");
  // The D50 illuminant at 68.
  const std::uint8_t d50[] = {0x00, 0x00, 0xF6, 0xD6, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0xD3, 0x2D};
  std::copy(std::begin(d50), std::end(d50), p.begin() + 68);
  p[100] = salt;  // the profile identifier's first byte
  return p;
}

// A real sRGB profile, made by LittleCMS.
inline base::ByteVec srgb_profile() {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  base::ByteVec out(size);
  cmsSaveProfileToMem(profile, out.data(), &size);
  cmsCloseProfile(profile);
  return out;
}

// The stream an indirect reference names.
inline const cos::Stream& stream_at(const cos::Document& doc, const cos::Object& ref) {
  static thread_local cos::Document::ObjectPtr keep;
  keep = doc.object(ref.as_reference().value().number);
  EXPECT_NE(keep->as_stream(), nullptr);
  return *keep->as_stream();
}

}  // namespace vl::create::test

namespace vl::create::test {

// The page dictionaries of a new document, in the order of its Kids.
inline std::vector<cos::Dictionary> pages_of(const cos::Document& doc) {
  namespace n = cos::names;
  std::vector<cos::Dictionary> pages;
  auto catalog = doc.object(doc.root_id().value().number);
  auto root = doc.object(catalog->as_dict()->get_reference(n::kPages).value().number);
  for (const cos::Object& kid : *root->as_dict()->get_array(n::kKids))
    pages.push_back(*doc.object(kid.as_reference()->number)->as_dict());
  return pages;
}

inline std::string content_of(const cos::Document& doc, const cos::Dictionary& page) {
  auto bytes = stream_at(doc, *page.get(cos::names::kContents)).decoded_content();
  return std::string(base::as_chars(bytes.value()));
}

// MediaBox width and height.
inline std::pair<double, double> page_size(const cos::Dictionary& page) {
  const auto& box = *page.get_array(cos::names::kMediaBox);
  return {box[2].as_f64().value(), box[3].as_f64().value()};
}

// The one image of a page made from an image.
inline const cos::Stream& page_image(const cos::Document& doc, const cos::Dictionary& page) {
  const auto* xobjects = page.get_dict(cos::names::kResources)->get_dict(cos::names::kXObject);
  return stream_at(doc, *xobjects->get("Im0"));
}

}  // namespace vl::create::test
