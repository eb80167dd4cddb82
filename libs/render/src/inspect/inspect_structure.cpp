#include "inspect/inspect_structure.hpp"

#include "inspect/inspector.hpp"
#include "murrelet/document.hpp"
#include "render/limits.hpp"
#include "structure/cos_source.hpp"
#include "structure/murrelet_source.hpp"

namespace vl::render::inspect {

namespace {

// The summary through the file layer, when it can be trusted.
std::optional<OpenedDocument> inspect_through_file_layer(const std::vector<PageGeometry>& pages, const FileBytes& bytes,
                                                         std::optional<std::string_view> password) {
  auto source = structure::CosSource::open(bytes, password);
  if (!source.ok()) return std::nullopt;
  const Inspector inspector(*source.value());
  if (inspector.page_count() != pages.size()) return std::nullopt;
  OpenedDocument doc;
  doc.pages = pages;
  inspector.inspect(doc);
  if (source.value()->had_unreadable_objects()) return std::nullopt;
  return doc;
}

}  // namespace

base::Result<OpenedDocument, std::string> inspect_structure(const std::vector<PageGeometry>& pages, FileBytes bytes,
                                                            std::optional<std::string_view> password) {
  try {
    if (auto doc = inspect_through_file_layer(pages, bytes, password)) return std::move(*doc);
  } catch (...) {
    // A failure inside the file layer only means the tolerant reader reads it.
  }
  murrelet::LoadOptions options;
  options.memory_limit = kStructureDecodeLimit;
  if (password) options.password = std::string(*password);
  const base::ByteVec empty;
  auto loaded = murrelet::Document::load_with_options(bytes ? *bytes : empty, options);
  if (!loaded.ok()) return base::err(loaded.error().message());
  const structure::MurreletSource source(std::move(loaded).value());
  const Inspector inspector(source);
  OpenedDocument doc;
  doc.pages = pages;
  inspector.inspect(doc);
  return doc;
}

}  // namespace vl::render::inspect
