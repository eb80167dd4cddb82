// One request run against the interpreter's parse: the page drawn by the
// renderer device, or its text extracted. Shared by the synchronous
// renderer and the render workers through the document's page jobs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "interp/document.hpp"
#include "quenby/interpreter_cache.hpp"
#include "quenby/render.hpp"
#include "render/raster/page_jobs.hpp"

namespace vl::render::raster {

// The interpreter's parse of the bytes; null when they cannot be parsed
// (internal failures included).
std::shared_ptr<const interp::Document> parse_document(const DocumentBytes& bytes, const std::string* password);

// The interpreter settings for a document's options: its hidden layers,
// and only fields and links drawn when comments are hidden.
quenby::InterpreterSettings interpreter_settings(const RenderOptions& options);

// How a whole-page image request splits into bands; none when it is not
// one, when it fails, or when the page is wider than a tile.
std::optional<BandLayout> page_band_layout(const interp::Document& document, bool strict_scale,
                                           const RenderRequest& request);

// Runs one request; every internal failure is caught and answered as a
// crashed failure naming the page.
// band: set when the request is a band of a whole page (JobControl::band).
JobOutcome run_page_job(const interp::Document& document, quenby::InterpreterCache& cache,
                        const quenby::InterpreterSettings& settings, bool strict_scale,
                        std::optional<std::span<std::uint8_t>> band, const RenderRequest& request);

}  // namespace vl::render::raster
