// Pictures that edits place on pages: a picture file (PNG, JPEG, JPEG 2000,
// TIFF, GIF or BMP; the first image of a TIFF file) stored as an image
// XObject, or a page of a PDF file as a form XObject.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "edit/program_content.hpp"
#include "engine/error.hpp"
#include "engine/file_bytes.hpp"

namespace vl::engine {

// A picture as an edit carries it: the file's name (for messages), its
// bytes and, for a PDF file, the 0-based page that becomes the picture.
struct PictureSource {
  std::string name;
  FileBytes bytes;
  std::uint64_t page = 0;
  bool operator==(const PictureSource& o) const {
    return name == o.name && same_bytes(bytes, o.bytes) && page == o.page;
  }
};

// Stores the picture in the document; its id and natural size (pixels of
// an image, points of a PDF page). A file that cannot be used fails with
// CantUse "{name}: {reason}"; a PDF page past the end with the page
// organisation's error.
base::Result<edit::PlacedArtwork, EngineError> load_picture(cos::Document& document, const PictureSource& source);

// A picture file (not a PDF) as an image XObject; its natural size is its
// pixel size. CantUse "{name}: {reason}" when it cannot be read, and then
// the document is unchanged.
base::Result<edit::PlacedArtwork, EngineError> store_image(cos::Document& document, std::string_view name,
                                                           const FileBytes& bytes);

}  // namespace vl::engine
