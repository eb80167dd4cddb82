// Pages of a document as files: the text of pages, one picture per page
// (PNG, JPEG or TIFF at 18 to 1200 dpi, encoded by imaging::encode_image),
// the pictures pages use and their file names, and PostScript or EPS made
// of page pictures. Works from an ExportSource, its own renderer with a copy of
// the page sizes, so an export can run on a worker thread while the
// session goes on. Returns bytes and texts; files are the caller's.
//
// Thread-safety: one ExportSource per thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"
#include "engine/rendering.hpp"
#include "engine/session.hpp"
#include "imaging/image_format.hpp"
#include "render/raster/renderer.hpp"

namespace vl::engine::exporting {

// The resolutions pages are drawn at: below 18 dpi nothing is legible,
// above 1200 the renderer's size cap decides anyway.
inline constexpr double kMinDpi = 18;
inline constexpr double kMaxDpi = 1200;
// Used for a resolution that is no number at all.
inline constexpr double kDefaultDpi = 150;

struct ExportSource {
  // Displayed width and height of every page, in points.
  std::vector<std::pair<float, float>> page_sizes;
  render::raster::Renderer renderer;

  std::size_t page_count() const { return page_sizes.size(); }

  // A renderer over the snapshot's bytes (parsed again: for other threads).
  static ExportSource from_snapshot(const ExportSnapshot& snapshot);
  // A renderer sharing the session's parse.
  static ExportSource from_document(const Document& session);
};

// What exported files are named after: the document's display name without
// its trailing ".pdf"s, then its trailing ".PDF"s ("a.pdf.PDF" gives "a.pdf").
std::string base_name(std::string_view display_name);
// "page {n} does not exist" (n from 1) for an index past the last page.
base::Status<std::string> check_page(const ExportSource& source, std::uint64_t page);
// The page's text: "page {n}: {error}", or "no text layer" without one.
base::Result<std::string, std::string> page_text(ExportSource& source, std::uint64_t page);
// The pages' texts in order, each with its trailing white space removed and
// a line feed, a form feed between pages; the first failing page fails all.
base::Result<std::string, std::string> pages_text(ExportSource& source, std::span<const std::uint64_t> pages);
// The dpi clamped to 18..1200 (a NaN or infinite dpi is 150).
double clamped_dpi(double dpi);
// The dpi page_image really draws the page at: the clamped dpi, lowered
// where the page would pass the renderer's size cap.
double effective_dpi(const ExportSource& source, std::uint64_t page, double dpi);
// Whether a page drawn at `drawn` dpi (effective_dpi) counts as drawn
// smaller than `asked`: more than half a dpi below the clamped ask.
bool lowered(double drawn, double asked);
// The page drawn at the clamped dpi as a file of the format; the renderer's
// failure as "page {n}: {error}", else the encoder's text.
base::Result<base::ByteVec, std::string> page_image(ExportSource& source, std::uint64_t page, double dpi,
                                                    imaging::ImageFormat format, std::uint8_t jpeg_quality);
// One picture a page uses, as a file.
struct ExtractedImage {
  std::uint64_t page = 0;  // 0-based
  std::uint32_t object = 0;
  std::uint32_t width = 0;  // pixels
  std::uint32_t height = 0;
  ExportedImage file;
};
// A picture that could not be written, and why.
struct SkippedImage {
  std::uint64_t page = 0;
  std::uint32_t object = 0;
  std::string reason;
};
struct ExtractedImages {
  std::vector<ExtractedImage> images;
  std::vector<SkippedImage> skipped;
};
// The pictures the pages use, each once under the first listed page that
// uses it, from the session's parse (unsaved edits included): JPEG data as
// stored, the rest as PNG; pictures whose shorter side is below min_side
// left out, those that can't be decoded listed as skipped. Fails with
// "the document can't be read" when the session has no parse.
base::Result<ExtractedImages, std::string> extract_images(const Document& session, std::span<const std::uint64_t> pages,
                                                          std::uint32_t min_side);
// "{base}_Page_{page + 1}_Image_{number:04}.{extension}": numbers count
// over the whole export, from 1.
std::string extracted_image_name(std::string_view base, std::uint64_t page, std::uint64_t number,
                                 std::string_view extension);

// PostScript and EPS output: every page a picture drawn at 144 dpi, as
// language level 3 image data (PNG-predicted, Flate, ASCII85). The output
// stays within kMaxPostScriptBytes.
inline constexpr std::uint64_t kMaxPostScriptBytes = std::uint64_t{256} << 20;
// What draws one page for the PostScript writer (the source's renderer, or
// a stand-in in tests).
using DrawPage = std::function<render::raster::PageImage(std::uint64_t page, float scale)>;
// With a page: an EPS file of it; without: a PostScript file of every page.
// Fails with "page {n} does not exist", the renderer's text, "Page {n}
// could not be exported completely" (n the document's page number) or
// "PostScript export exceeds the 256 MiB limit; export fewer pages" (tested
// as a page's data is written). A step follows each page written ("page 3
// of 9"); a stop asked before a page fails with "cancelled".
base::Result<base::ByteVec, std::string> postscript(ExportSource& source, std::optional<std::uint64_t> page,
                                                    const base::Progress& progress = {});
base::Result<base::ByteVec, std::string> postscript(std::span<const std::pair<float, float>> page_sizes,
                                                    const DrawPage& draw, std::optional<std::uint64_t> page,
                                                    const base::Progress& progress = {});

}  // namespace vl::engine::exporting
