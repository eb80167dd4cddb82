#include "inspect/inspect_structure.hpp"

#include "inspect/inspector.hpp"
#include "structure/cos_source.hpp"
#include "structure/murrelet_source.hpp"

namespace vl::render::inspect {

namespace {

// The summary through the file layer, when it can be trusted.
std::optional<OpenedDocument> inspect_through_file_layer(const std::vector<PageGeometry>& pages, const FileBytes& bytes,
                                                         std::optional<std::string_view> password,
                                                         const cos::Document* file,
                                                         const std::vector<cos::ObjectId>& page_ids, bool fonts) {
  std::optional<structure::PageMap> known;
  if (file && !page_ids.empty()) {
    known.emplace();
    for (std::size_t i = 0; i < page_ids.size(); ++i) {
      known->emplace_hint(known->end(), static_cast<std::uint32_t>(i + 1), page_ids[i]);
    }
  }
  auto source =
      file ? structure::CosSource::over(*file, std::move(known)) : structure::CosSource::open(bytes, password);
  if (!source.ok()) return std::nullopt;
  const Inspector inspector(*source.value());
  if (inspector.page_count() != pages.size()) return std::nullopt;
  OpenedDocument doc;
  doc.pages = pages;
  inspector.inspect(doc, fonts);
  if (source.value()->had_unreadable_objects()) return std::nullopt;
  return doc;
}

}  // namespace

base::Result<OpenedDocument, std::string> inspect_structure(const std::vector<PageGeometry>& pages, FileBytes bytes,
                                                            std::optional<std::string_view> password,
                                                            const cos::Document* file,
                                                            const std::vector<cos::ObjectId>& page_ids, bool fonts) {
  try {
    if (auto doc = inspect_through_file_layer(pages, bytes, password, file, page_ids, fonts)) return std::move(*doc);
  } catch (...) {
    // A failure inside the file layer only means the tolerant reader reads it.
  }
  auto source = structure::MurreletSource::load(bytes, password);
  if (!source.ok()) return base::err(std::move(source).error());
  const Inspector inspector(*source.value());
  OpenedDocument doc;
  doc.pages = pages;
  inspector.inspect(doc, fonts);
  return doc;
}

}  // namespace vl::render::inspect
