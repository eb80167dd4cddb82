/*
 * Runs one Inspector over a structure source to fill the summary, with up to two attempts. Each
 * attempt builds its own document, so one that is given up leaves nothing behind in the result.
 * Only a load error of the second source reaches the caller.
 */
#include "inspect/inspect_structure.hpp"

#include <utility>

#include "inspect/inspector.hpp"
#include "structure/cos_source.hpp"
#include "structure/murrelet_source.hpp"

namespace vl::render::inspect {

namespace {

// The summary through the file layer, when it can be trusted.
std::optional<OpenedDocument> inspect_through_file_layer(const std::vector<PageGeometry>& pages, const FileBytes& bytes,
                                                         std::optional<std::string_view> password,
                                                         const cos::Document* file,
                                                         std::optional<structure::WalkedPages> walked, bool fonts,
                                                         std::size_t page_count) {
  std::optional<structure::WalkedPages> known;
  // The walk belongs to the loaded file, so its ids are passed on only together with that file.
  if (file && walked && !walked->ids.empty()) known = std::move(walked);
  auto source =
      file ? structure::CosSource::over(*file, std::move(known)) : structure::CosSource::open(bytes, password);
  if (!source.ok()) return std::nullopt;
  const Inspector inspector(*source.value());
  // The inspector counts distinct page objects. A table of 3 pages built on 2 objects therefore
  // differs and goes to the other reader.
  if (inspector.page_count() != page_count) return std::nullopt;
  OpenedDocument doc;
  doc.pages = pages;
  inspector.inspect(doc, page_count, fonts);
  // Objects are read on demand during the inspection, so this can only be asked after it.
  if (source.value()->had_unreadable_objects()) return std::nullopt;
  return doc;
}

}  // namespace

base::Result<OpenedDocument, std::string> inspect_structure(const std::vector<PageGeometry>& pages, FileBytes bytes,
                                                            std::optional<std::string_view> password,
                                                            const cos::Document* file,
                                                            std::optional<structure::WalkedPages> walked, bool fonts,
                                                            std::optional<std::size_t> page_count) {
  const std::size_t count = page_count.value_or(pages.size());
  try {
    // walked is given away here, but bytes is only lent, because the second attempt still loads
    // from it.
    if (auto doc = inspect_through_file_layer(pages, bytes, password, file, std::move(walked), fonts, count)) {
      return std::move(*doc);
    }
  } catch (...) {
    // A failure inside the file layer only means the tolerant reader reads it.
  }
  auto source = structure::MurreletSource::load(bytes, password);
  if (!source.ok()) return base::err(std::move(source).error());
  const Inspector inspector(*source.value());
  OpenedDocument doc;
  doc.pages = pages;
  inspector.inspect(doc, count, fonts);
  return doc;
}

}  // namespace vl::render::inspect
