// What drawing a file's pages warns about, for a caller that reports on a
// file without keeping a session open (the command-line summary).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/session.hpp"

namespace vl::engine {

// The warning texts of the first `pages` pages in page order, each page's
// in the order its drawing met them (render::raster::warning_text: a font
// drawn with stand-in glyphs once per page it draws on, content a limit
// skipped). The pages are read as render draws one (page_drawing) by a
// text pass, which runs their content as drawing does without painting
// it; the document's other pages are not read, so that a summary of a book
// costs no pass over it. A file that does not open gives none. parse: the
// content interpreter's parse of the file when the caller made one (an
// inspection's), so that the file is not parsed twice; null: parsed here.
std::vector<std::string> page_warnings(const FileBytes& file, const std::optional<std::string>& password,
                                       std::uint64_t pages, std::shared_ptr<const interp::Document> parse = nullptr);

}  // namespace vl::engine
