// The session's text index: the extracted text of every page read so far,
// kept per document until its bytes change. Missing pages are read in one
// pass, on several threads when there are many, each with its own page
// renderer over the shared bytes.
#include <algorithm>
#include <atomic>
#include <thread>

#include "automation/limits.hpp"
#include "automation/session.hpp"
#include "base/parallel_chunks.hpp"

namespace vl::automation {
namespace {

using PageAnswer = std::pair<std::size_t, render::raster::PageImage>;

render::RenderOptions options_for(const std::optional<std::string>& password) {
  render::RenderOptions options;
  if (password) options.password = std::make_shared<const std::string>(*password);
  return options;
}

render::raster::PageImage read_text(render::raster::Renderer& renderer, std::size_t page) {
  return renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = 1.0f, .text_only = true});
}

// The text answers of the listed pages (ascending, no repeats), in page order.
std::vector<PageAnswer> extract_page_texts(const engine::FileBytes& bytes, const std::optional<std::string>& password,
                                           const std::vector<std::size_t>& pages) {
  const std::size_t workers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), kMaxTextWorkers);
  std::vector<PageAnswer> out;
  out.reserve(pages.size());
  if (workers == 1 || pages.size() < kMaxTextWorkers) {
    render::raster::Renderer renderer(bytes, options_for(password));
    for (const std::size_t page : pages) out.emplace_back(page, read_text(renderer, page));
    return out;
  }
  // One chunk per worker, each with its own renderer, taking pages from a
  // shared counter so that slow pages do not hold up a fixed share.
  std::atomic<std::size_t> next{0};
  std::vector<std::vector<PageAnswer>> found(workers);
  base::for_each_chunk(workers, static_cast<unsigned>(workers), [&](std::size_t w) {
    render::raster::Renderer renderer(bytes, options_for(password));
    for (;;) {
      const std::size_t at = next.fetch_add(1, std::memory_order_relaxed);
      if (at >= pages.size()) break;
      found[w].emplace_back(pages[at], read_text(renderer, pages[at]));
    }
  });
  for (auto& list : found) std::move(list.begin(), list.end(), std::back_inserter(out));
  std::stable_sort(out.begin(), out.end(), [](const PageAnswer& a, const PageAnswer& b) { return a.first < b.first; });
  return out;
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
  for (auto& [page, answer] : extract_page_texts(entry.snapshot, document->password(), missing)) {
    if (answer.error) return base::err(ToolError::msg("page " + std::to_string(page + 1) + ": " + *answer.error));
    entry.pages[page] = answer.text ? answer.text : std::make_shared<const render::text::PageText>();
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
