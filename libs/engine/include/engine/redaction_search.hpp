// The search that finds what to mark for redaction, one for the tools and
// the window: phrases or a sensitive-data pattern on the pages' text as
// they show (field values and captions a viewer draws included), the
// copies only a hidden layer holds, and what the search can't reach named
// instead of passed over: a page whose content can't be read whole, a
// match in the appearance of a signed signature field, a phrase found only
// on the page a form held in XFA shows to readers that can't lay it out.
//
// Reading the texts takes only what RedactionSource copies from a
// document, so it may run on a worker; the matching reads the document and
// runs on the document's thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "annot/geometry.hpp"
#include "base/progress.hpp"
#include "base/result.hpp"
#include "engine/file_bytes.hpp"
#include "redact/patterns.hpp"
#include "render/inspect/font_info.hpp"
#include "render/raster/render_warning.hpp"
#include "render/render_options.hpp"
#include "render/text/page_text.hpp"

namespace vl::engine {

class Document;

// Hidden layers beyond this many are not searched one by one.
inline constexpr std::size_t kMaxSearchedLayers = 32;

// What to look for: phrases (each wherever it stands, letter case and
// word edges ignored) or one pattern.
struct RedactionQuery {
  std::vector<std::string> phrases;
  std::optional<redact::PatternKind> pattern;
};

using SharedPageText = std::shared_ptr<const render::text::PageText>;

// What reading a document's pages for the search takes from it: its
// bytes, read with every comment shown and the layers as the file sets
// them.
struct RedactionSource {
  FileBytes bytes;
  render::RenderOptions options;
  std::vector<render::inspect::LayerInfo> layers;
  static RedactionSource of(const Document& document);
};

struct RedactionTexts {
  struct Page {
    std::size_t page = 0;  // from 0
    SharedPageText text;
    // What reading it said that hides text from the search
    // (render::raster::hides_text), and why it could not be read at all.
    std::vector<render::raster::RenderWarning> warnings;
    std::optional<std::string> error;
  };
  struct Layer {
    std::string name;
    std::vector<SharedPageText> pages;  // one per page read, in their order
  };
  std::vector<Page> pages;
  // The layers off in the default configuration, each read switched on.
  std::vector<Layer> layers;
};

// The listed pages' texts (0-based, in that order), and those of the hidden
// layers (at most kMaxSearchedLayers); each page read is a step of the
// progress. A page that can't be read has an empty text and its error.
// Fails only with "cancelled", when asked to stop.
base::Result<RedactionTexts, std::string> read_redaction_texts(const RedactionSource& source,
                                                               const std::vector<std::size_t>& pages,
                                                               const base::Progress& progress = {});

// One mark to make: its page and quadrilaterals in PDF space (upper-left,
// upper-right, lower-left, lower-right); the searched texts applying
// checks the page no longer reads; where it lies when a viewer does not
// show it (the mark's comment).
struct RedactionMatch {
  std::size_t page = 0;
  std::vector<annot::Quad> quads;
  std::vector<std::string> terms;
  std::string note;
};

struct RedactionMatches {
  std::vector<RedactionMatch> marks;
  // Each phrase with the marks made for it.
  std::vector<std::pair<std::string, std::size_t>> phrases;
  // Matches whose glyphs have no area (text at size 0), not marked.
  std::size_t without_area = 0;
  // Pages whose text could not be read whole, as warning_text tells them,
  // or at all ("page {n}: {error}").
  std::vector<std::string> warnings;
  // Matches found where no mark can go: "'Frey' was found only in the
  // appearance of the signature field Signature1, which redaction can't
  // change without invalidating the signature"; "'wait' was found only on
  // the page the file shows to readers that can't lay out its form".
  std::vector<std::string> unreachable;
};

// The marks for the query on the pages read. A page's first mark carries
// every phrase of the query (those that matched nothing there too), so
// that applying reads the page for each.
RedactionMatches find_redaction_matches(const Document& document, const RedactionTexts& texts,
                                        const RedactionQuery& query);

// "1 match had no area on the page and was not marked", "n matches had ...".
std::string without_area_note(std::size_t n);

}  // namespace vl::engine
