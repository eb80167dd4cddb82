// How a session's pages are drawn: the bytes and the worker count of its
// renderer, and the snapshot an export job takes to a worker thread instead
// of the session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/session.hpp"
#include "render/raster/render_service.hpp"
#include "render/render_options.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::engine {

// The bytes a session's pages are drawn from: when a comment lacks an
// appearance of its own, or a form widget leaves its value to the viewer
// to draw (forms::with_viewer_appearances), the document with generated
// ones saved as an incremental update; else (or when that save fails) the
// source bytes, shared. parse: the content interpreter's parse of the same
// unedited bytes, whose pages are taken instead of walking the page tree
// again.
FileBytes render_bytes(const cos::Document& document, const FileBytes& source, const interp::Document* parse = nullptr);
// The bytes a session opened on the file would draw its pages from (a
// dynamic XFA form laid out), for a caller that draws or reads without
// keeping one; the file itself when no session opens it.
FileBytes file_render_bytes(const FileBytes& file, const std::optional<std::string>& password);
// How one page (from 0) of a file is drawn by a caller that draws it without
// opening a session: the bytes a session opened on the file would draw it
// from, with appearances made only for that page's comments and widgets, so
// that no other page of a long document is read (a dynamic XFA form is laid
// out as above); the file itself when it cannot be read for editing or has
// no such page. parse: when the bytes are the file itself, the content
// interpreter's parse that found the page, for the renderer to start from
// instead of reading the file again; else null.
struct PageDrawing {
  FileBytes bytes;
  std::shared_ptr<const interp::Document> parse;
  // The pages are a dynamic XFA form's, laid out from its template: the
  // file's own pages (the placeholder it holds for viewers that cannot lay
  // the form out) are not drawn.
  bool laid_out_form = false;
};
PageDrawing page_drawing(const FileBytes& file, const std::optional<std::string>& password, std::uint64_t page);
// The same for several pages; those the file does not have are left out.
// parse: the content interpreter's parse of the file that the caller made
// already, taken instead of parsing it again; null: parsed here.
PageDrawing page_drawing(const FileBytes& file, const std::optional<std::string>& password,
                         std::span<const std::uint64_t> pages, std::shared_ptr<const interp::Document> parse = nullptr);

// Worker threads of a session's renderer: the cores the process may run
// on, clamped to 2..8, minus one.
std::size_t render_worker_count();

// What an export job needs of a session, as shared handles and copies.
struct ExportSnapshot {
  std::shared_ptr<const std::vector<sign::pdf::SignatureInfo>> signatures;
  // The document as it is now, for a job that opens a session of its own:
  // render_bytes, which the pages are drawn from, also hold appearances
  // made only for drawing, which such a session would take for stored ones.
  FileBytes document_bytes;
  FileBytes render_bytes;
  render::RenderOptions render_options;
  // Displayed width and height of every page, in points.
  std::vector<std::pair<float, float>> page_sizes;

  std::size_t page_count() const { return page_sizes.size(); }
};

ExportSnapshot export_snapshot(const Document& session);

// A renderer with one worker over the snapshot's bytes and options.
std::unique_ptr<render::raster::RenderService> snapshot_renderer(const ExportSnapshot& snapshot);

}  // namespace vl::engine
