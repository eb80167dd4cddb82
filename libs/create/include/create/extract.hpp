// Image XObjects of a document as ordinary image files: stored JPEG data
// passed through unchanged as "jpg", everything else decoded to RGB or RGBA
// and written as "png". Only reads the document; keeps no state; safe on
// any thread for a document no one changes meanwhile.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"

namespace vl::create::extract {

struct ImageFile {
  std::string_view extension;  // "jpg" or "png": the only format marker
  base::ByteVec bytes;
};

struct PageImage {
  std::uint32_t page = 0;  // 0-based
  cos::ObjectId id;
  std::uint32_t width = 0;  // Width and Height of the image dictionary
  std::uint32_t height = 0;
  ImageFile file;
};

struct PageImageFailure {
  std::uint32_t page = 0;
  cos::ObjectId id;
  std::string message;
};

struct PageImages {
  std::vector<PageImage> images;
  std::vector<PageImageFailure> failures;
};

// The image XObject of that number (the generation is not compared); "not
// an image" for anything else.
base::Result<ImageFile, std::string> export_image(const cos::Document& doc, std::uint32_t number,
                                                  std::uint16_t generation);
// One image stream.
base::Result<ImageFile, std::string> export_image_stream(const cos::Document& doc, const cos::Stream& image);

// Every image the pages draw (through Form XObjects down to 12 levels),
// each exported once, under the first listed page that uses it; images
// whose shorter side is below min_side are left out. Never fails as a
// whole: an image that can't be exported becomes a failure record.
PageImages export_page_images(const cos::Document& doc, std::span<const std::uint32_t> pages, std::uint32_t min_side);

}  // namespace vl::create::extract
