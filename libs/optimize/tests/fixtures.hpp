// Documents for the optimiser's tests: built in code, saved and read back,
// so every step works on a parsed file as it would on a user's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "annot/addressing.hpp"
#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "cos/stream.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/pdf_builder.hpp"

namespace vl::optimize::test {

inline cos::Document reload(testkit::PdfBuilder& builder) {
  return testkit::load_or_fail<cos::Document>(builder.bytes());
}

// Noisy enough that Flate can't shrink it much, smooth enough for JPEG.
inline base::ByteVec noisy_samples(std::uint32_t width, std::uint32_t height, unsigned components) {
  base::ByteVec samples(std::uint64_t{width} * height * components);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const std::size_t pixel = i / components;
    const auto x = static_cast<std::uint32_t>(pixel % width);
    samples[i] = static_cast<std::uint8_t>((x * 255 / width + ((state >> 16) & 15)) & 0xFF);
  }
  return samples;
}

// An image XObject of 8-bit samples, Flate-encoded; extra entries in PDF syntax.
inline cos::ObjectId add_image(testkit::PdfBuilder& builder, std::uint32_t width, std::uint32_t height,
                               unsigned components, const std::string& extra = "") {
  const std::string dict = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                           std::to_string(height) + " /BitsPerComponent 8 /ColorSpace " +
                           (components == 1 ? "/DeviceGray" : "/DeviceRGB") + " " + extra + " >>";
  return builder.add(cos::Object(
      cos::Stream::new_compressed(testkit::cos_dictionary(dict), noisy_samples(width, height, components))));
}

inline std::string xobject_resources(const std::vector<std::pair<std::string, cos::ObjectId>>& entries) {
  std::string text = "/Resources << /XObject << ";
  for (const auto& [name, id] : entries) text += "/" + name + " " + std::to_string(id.number) + " 0 R ";
  return text + ">> >>";
}

// Gives the page another content stream (add_page makes a plain one).
inline void set_contents(testkit::PdfBuilder& builder, cos::ObjectId page, cos::ObjectId contents) {
  cos::Dictionary dict = *builder.file().object(page.number)->as_dict();
  dict.set("Contents", cos::Object(contents));
  builder.set(page, cos::Object(std::move(dict)));
}

// The object a page's own /XObject resources name (saving renumbers objects).
inline cos::ObjectId xobject_id(const cos::Document& document, std::size_t page, const std::string& name) {
  const auto pages = annot::page_ids(document).value();
  const cos::Resolved<cos::Dictionary> dict =
      cos::dictionary(document, cos::Resolved<cos::Object>(document.object(pages.at(page).number)));
  const auto resources = cos::dictionary(document, dict, "Resources");
  const auto xobjects = resources ? cos::dictionary(document, resources, "XObject") : cos::Resolved<cos::Dictionary>();
  const auto ref = xobjects ? xobjects->get_reference(name) : std::nullopt;
  EXPECT_TRUE(ref.has_value()) << "no XObject " << name << " on page " << page;
  return ref.value_or(cos::ObjectId{});
}

}  // namespace vl::optimize::test
