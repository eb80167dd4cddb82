// The session's text index: the extracted text of every page read so far,
// kept per document until its bytes change. Missing pages are read in one
// pass, on several threads when there are many, each with its own page
// renderer over one parse.
#include <algorithm>

#include "automation/session.hpp"
#include "render/raster/text_reader.hpp"

namespace vl::automation {
namespace {

// Without a password the option keeps its default, so an open without one is not confused with an
// empty password.
render::RenderOptions options_for(const std::optional<std::string>& password) {
  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  return options;
}

}  // namespace

// Returns one text for each requested page, in the order asked and with repeats kept, so callers
// can pair result i with pages[i]. Only pages not yet held are read.
ToolRead<std::vector<SharedPageText>> Session::find_text(engine::DocumentId id, const std::vector<std::size_t>& pages) {
  const engine::Document* document = engine_.document(id);
  if (document == nullptr) return base::err(ToolError::msg("no such document"));
  const std::size_t count = document->view().pages.size();
  TextIndexEntry& entry = text_index_[id];
  // All three fields are reset together, which keeps pages and warnings the same length and tied
  // to one set of bytes.
  if (entry.snapshot != document->source_bytes() || entry.pages.size() != count) {
    entry.snapshot = document->source_bytes();
    entry.pages.assign(count, nullptr);
    entry.warnings.assign(count, {});
  }

  std::vector<std::size_t> missing;
  for (const std::size_t page : pages) {
    // Page numbers past the end are passed over here and reported by the final loop.
    if (page < entry.pages.size() && !entry.pages[page]) missing.push_back(page);
  }
  // Sorting brings repeats together for unique to drop: {4, 2, 4} becomes {2, 4}. Each page is
  // then read once, and answers[i] is matched to missing[i] by position.
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  if (!missing.empty()) {
    render::raster::Renderer renderer(entry.snapshot, options_for(document->password()));
    const std::vector<std::uint64_t> wanted(missing.begin(), missing.end());
    std::vector<render::raster::PageImage> answers = render::raster::TextReader(renderer).read(wanted);
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const render::raster::PageImage& answer = answers[i];
      const std::size_t page = missing[i];
      // Pages stored before the failing one stay in the index, so a later call need not read them
      // again.
      if (answer.error) return base::err(ToolError::msg("page " + std::to_string(page + 1) + ": " + *answer.error));
      // A page without text is stored as an empty PageText, because a null pointer means not read
      // yet.
      entry.pages[page] = answer.text ? answer.text : std::make_shared<const render::text::PageText>();
      for (const render::raster::RenderWarning& warning : answer.warnings) {
        if (render::raster::hides_text(warning)) entry.warnings[page].push_back(warning);
      }
    }
  }

  std::vector<SharedPageText> out;
  out.reserve(pages.size());
  for (const std::size_t page : pages) {
    if (page >= entry.pages.size() || !entry.pages[page]) {
      return base::err(ToolError::msg("page " + std::to_string(page + 1) + " has no text"));
    }
    out.push_back(entry.pages[page]);
  }
  return out;
}

// Reads no pages itself: it reports what find_text stored, so call that first. A document with no
// entry gives an empty list.
std::vector<std::string> Session::text_warnings(engine::DocumentId id, const std::vector<std::size_t>& pages) const {
  std::vector<std::string> out;
  const auto entry = text_index_.find(id);
  if (entry == text_index_.end()) return out;
  for (const std::size_t page : pages) {
    if (page >= entry->second.warnings.size()) continue;
    for (const render::raster::RenderWarning& warning : entry->second.warnings[page]) {
      out.push_back(render::raster::warning_text(warning, page));
    }
  }
  return out;
}

}  // namespace vl::automation
