// Comparing two open documents: their words (changes, the report document,
// comments marking the changes in the newer one) and their rendered pages.
#include "engine/comparison.hpp"

#include <algorithm>
#include <cmath>

#include "compare/pages.hpp"
#include "compare/raster.hpp"
#include "detail/failure.hpp"
#include "detail/page_words.hpp"
#include "detail/text_document.hpp"
#include "engine/compare_rules.hpp"
#include "engine/engine.hpp"
#include "interp/cache.hpp"
#include "interp/settings.hpp"
#include "render/text/extract_page_text.hpp"

namespace vl::engine {
namespace {

EngineError message(std::string text) { return EngineError(EngineError::Message{std::move(text)}); }

// A rectangle of the displayed page (y down from its top) in page space.
render::Rect to_page(const render::inspect::PageGeometry& geometry, double left, double top, double right,
                     double bottom) {
  const std::array<double, 8> corners = geometry.pixel_rect_to_page(left, top, right, bottom);
  double x0 = corners[0], y0 = corners[1], x1 = x0, y1 = y0;
  for (std::size_t i = 2; i < 8; i += 2) {
    x0 = std::min(x0, corners[i]), x1 = std::max(x1, corners[i]);
    y0 = std::min(y0, corners[i + 1]), y1 = std::max(y1, corners[i + 1]);
  }
  return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1)};
}

// Every page's words in page space, page by page; a page whose text can't
// be read gives none. Only the page's own content counts: comments,
// stamps and fields are compared as comments, not as text. Words end at
// spaces alone, so a line's closing period stays with its last word and a
// change after it does not start with it.
base::Result<std::vector<vl::compare::Word>, EngineError> document_words(const Document& session) {
  std::vector<vl::compare::Word> words;
  const std::shared_ptr<const interp::Document> viewed = detail::text_document(session);
  if (!viewed) return words;
  const std::vector<render::inspect::PageGeometry>& pages = session.view().pages;
  const std::size_t count = std::min<std::size_t>(viewed->page_count(), pages.size());
  interp::Cache cache;
  interp::Settings settings;
  settings.draw_annotations = false;
  for (std::size_t page = 0; page < count; ++page) {
    auto text =
        detail::capture_failure([&] { return render::text::extract_page_text(*viewed, page, settings, cache); });
    if (!text.ok() || !text.value()) continue;
    for (detail::PageWord& word : detail::page_words(**text, detail::WordBreaks::Spaces)) {
      if (words.size() == kMaxCompareWords) return base::err(message("the documents are too large to compare"));
      const render::Rect box = to_page(pages[page], word.box.x0, word.box.y0, word.box.x1, word.box.y1);
      words.push_back({std::move(word.text), page, {box.x0, box.y0, box.x1, box.y1}});
    }
  }
  return words;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string change_contents(const vl::compare::Change& change) {
  switch (change.kind) {
    case vl::compare::ChangeKind::Inserted: return "Inserted: " + quoted(change.new_side.text);
    case vl::compare::ChangeKind::Deleted: return "Deleted: " + quoted(change.old_side.text);
    case vl::compare::ChangeKind::Replaced: break;
  }
  return "Replaced: " + quoted(change.old_side.text) + " with " + quoted(change.new_side.text);
}

// A comment on a page: a highlight over the new side's words there, or a
// note where the change stands.
struct ChangeMark {
  std::uint64_t page = 0;
  annot::AnnotKind kind;
};

// One highlight per page the new side's words stand on, in page order of
// first appearance; else a note at the anchor; else nothing.
std::vector<ChangeMark> change_marks(const vl::compare::ChangeSide& side) {
  std::vector<ChangeMark> marks;
  if (!side.boxes.empty()) {
    std::vector<std::pair<std::uint64_t, std::vector<annot::Quad>>> pages;
    for (std::size_t i = 0; i < side.boxes.size(); ++i) {
      const std::uint64_t page = side.box_page(i);
      auto at = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.first == page; });
      if (at == pages.end()) at = pages.insert(pages.end(), {page, {}});
      at->second.push_back(compare::quad_from_rect(side.boxes[i]));
    }
    for (auto& [page, quads] : pages) {
      marks.push_back(
          {page, annot::AnnotKind(annot::AnnotKind::TextMarkup{annot::TextMarkupKind::Highlight, std::move(quads)})});
    }
  } else if (side.anchor) {
    const vl::compare::Box& at = *side.anchor;
    marks.push_back({side.page, annot::AnnotKind(annot::AnnotKind::Note{annot::NoteIcon::Note, {at[0], at[3]}})});
  }
  return marks;
}

}  // namespace

annot::Rgb change_color(vl::compare::ChangeKind kind) {
  switch (kind) {
    case vl::compare::ChangeKind::Inserted: return {0.2, 0.75, 0.3};
    case vl::compare::ChangeKind::Deleted: return {0.9, 0.25, 0.25};
    case vl::compare::ChangeKind::Replaced: break;
  }
  return {0.2, 0.45, 0.95};
}

base::Result<vl::compare::Comparison, EngineError> compare_documents(const Engine& engine, DocumentId old_id,
                                                                     DocumentId new_id) {
  const Document* old_doc = engine.document(old_id);
  const Document* new_doc = engine.document(new_id);
  if (old_doc == nullptr || new_doc == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  VL_TRY(const std::vector<vl::compare::Word> old_words, document_words(*old_doc));
  VL_TRY(const std::vector<vl::compare::Word> new_words, document_words(*new_doc));
  return vl::compare::compare_words(old_words, old_doc->view().pages.size(), new_words, new_doc->view().pages.size());
}

base::Result<std::vector<VisualDifference>, EngineError> compare_visual(const Engine& engine, DocumentId old_id,
                                                                        DocumentId new_id, float dpi) {
  const Document* old_doc = engine.document(old_id);
  const Document* new_doc = engine.document(new_id);
  if (old_doc == nullptr || new_doc == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  // NaN takes the lowest resolution, the cheapest.
  const float scale = (dpi >= kMinCompareDpi ? std::min(dpi, kMaxCompareDpi) : kMinCompareDpi) / 72.0f;
  // Pages as the text comparison lines them up: with a page inserted, the
  // old page after it is drawn against the new one after it.
  VL_TRY(const std::vector<vl::compare::Word> old_words, document_words(*old_doc));
  VL_TRY(const std::vector<vl::compare::Word> new_words, document_words(*new_doc));
  const std::vector<render::inspect::PageGeometry>& pages = new_doc->view().pages;
  const vl::compare::PageChanges paired =
      vl::compare::compare_pages(old_words, old_doc->view().pages.size(), new_words, pages.size());
  render::raster::Renderer old_renderer = old_doc->page_renderer();
  render::raster::Renderer new_renderer = new_doc->page_renderer();
  std::vector<VisualDifference> out;
  for (const auto& [old_page, page] : paired.pairs) {
    const render::raster::PageImage old_image =
        old_renderer.render({.page = old_page, .tag = 0, .region = std::nullopt, .scale = scale});
    const render::raster::PageImage new_image =
        new_renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = scale});
    if (!old_image.ok() || !new_image.ok()) continue;
    const double per_point = new_image.width / std::max<double>(pages[page].width, 0.001);
    const auto areas =
        vl::compare::raster_diff({new_image.pixels, new_image.width, new_image.height},
                                 {old_image.pixels, old_image.width, old_image.height}, kVisualThreshold);
    for (const vl::compare::PixelRect& area : areas) {
      out.push_back({page, to_page(pages[page], area.x0 / per_point, area.y0 / per_point, area.x1 / per_point,
                                   area.y1 / per_point)});
    }
  }
  return out;
}

base::Result<FileBytes, EngineError> compare_report_bytes(const Engine& engine, DocumentId old_id, DocumentId new_id) {
  VL_TRY(const vl::compare::Comparison comparison, compare_documents(engine, old_id, new_id));
  const auto name_of = [&](DocumentId id) {
    const Document* session = engine.document(id);
    return session ? session->name() : std::string();
  };
  return engine.create_from_bytes("Compare Report",
                                  vl::compare::report_text(comparison, name_of(old_id), name_of(new_id)));
}

base::Result<DocumentId, EngineError> compare_report(Engine& engine, DocumentId old_id, DocumentId new_id) {
  VL_TRY(FileBytes bytes, compare_report_bytes(engine, old_id, new_id));
  auto opened = engine.open_bytes("Compare Report", std::move(bytes));
  if (!opened.ok()) return base::err(message("the compare report could not be opened"));
  return opened.value();
}

base::Result<std::uint64_t, EngineError> mark_differences(Engine& engine, DocumentId old_id, DocumentId new_id) {
  VL_TRY(const vl::compare::Comparison comparison, compare_documents(engine, old_id, new_id));
  std::vector<Edit> edits;
  for (const vl::compare::Change& change : comparison.changes) {
    for (ChangeMark& mark : change_marks(change.new_side)) {
      annot::AnnotStyle style = mark.kind.default_style();
      style.color = change_color(change.kind);
      edits.push_back(
          AddComment{annot::NewAnnotation{style, change_contents(change), "Compare", std::move(mark.kind), mark.page}});
    }
  }
  const std::uint64_t added = edits.size();
  if (added > 0) VL_CHECK(engine.apply(new_id, Batch{"Mark differences", std::move(edits)}));
  return added;
}

}  // namespace vl::engine
