// The session's text index: the extracted text of every page read so far,
// kept per document until its bytes change. Missing pages are read in one
// pass, on several threads when there are many, each with its own page
// renderer over one parse.
#include <algorithm>

#include "automation/session.hpp"
#include "render/raster/text_reader.hpp"

namespace vl::automation {
namespace {

render::RenderOptions options_for(const std::optional<std::string>& password) {
  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  return options;
}

}  // namespace

ToolRead<std::vector<SharedPageText>> Session::find_text(engine::DocumentId id, const std::vector<std::size_t>& pages) {
  const engine::Document* document = engine_.document(id);
  if (document == nullptr) return base::err(ToolError::msg("no such document"));
  const std::size_t count = document->view().pages.size();
  TextIndexEntry& entry = text_index_[id];
  if (entry.snapshot != document->source_bytes() || entry.pages.size() != count) {
    entry.snapshot = document->source_bytes();
    entry.pages.assign(count, nullptr);
  }

  std::vector<std::size_t> missing;
  for (const std::size_t page : pages) {
    if (page < entry.pages.size() && !entry.pages[page]) missing.push_back(page);
  }
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  if (!missing.empty()) {
    render::raster::Renderer renderer(entry.snapshot, options_for(document->password()));
    const std::vector<std::uint64_t> wanted(missing.begin(), missing.end());
    std::vector<render::raster::PageImage> answers = render::raster::TextReader(renderer).read(wanted);
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const render::raster::PageImage& answer = answers[i];
      const std::size_t page = missing[i];
      if (answer.error) return base::err(ToolError::msg("page " + std::to_string(page + 1) + ": " + *answer.error));
      entry.pages[page] = answer.text ? answer.text : std::make_shared<const render::text::PageText>();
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

}  // namespace vl::automation
