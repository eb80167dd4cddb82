/*
 * Deals with documents that opened without cross-reference offsets and gives them extra care
 * around a save. Before the save, with_stream_contents drops page content entries that do not lead
 * to a stream; afterwards read_saved_copy opens the written bytes and refuses a copy that needs
 * repair again or still names a non-stream. Both ask was_repaired first, so a document that opened
 * normally is neither cloned nor walked here, only loaded back.
 */
#include "detail/repaired_save.hpp"

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/program_content.hpp"
#include "model/page.hpp"

namespace vl::engine::detail {
namespace {

bool names_stream(const cos::Document& document, const cos::Object& entry) {
  return static_cast<bool>(cos::stream(document, cos::Resolved<cos::Object>(entry)));
}

// Reads each content entry's object header only, never its data, so the
// work stays within the copy's size.
std::optional<std::string> non_stream_content(const cos::Document& copy) {
  const std::vector<model::Page> pages = model::pages(copy);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const cos::Object* contents = pages[i].dictionary.get(cos::names::kContents);
    if (contents == nullptr || contents->is_null()) continue;
    const cos::Resolved<cos::Object> value = cos::resolve(copy, cos::Resolved<cos::Object>(*contents));
    // An empty array leaves this true, so a page with an empty content list passes.
    bool streams_only = true;
    if (const cos::Object::Array* array = value->as_array()) {
      for (const cos::Object& entry : *array) streams_only = streams_only && names_stream(copy, entry);
    } else {
      streams_only = value->as_stream() != nullptr;
    }
    if (!streams_only) return "page " + std::to_string(i + 1) + "'s content names something that is not a stream";
  }
  return std::nullopt;
}

}  // namespace

// A document with no bytes at all has no offsets either, and it does not count as repaired.
bool was_repaired(const cos::Document& document) {
  return document.xref_offsets().empty() && !document.data()->empty();
}

// Gives nothing when the document was not repaired, when every entry is already a stream, or when
// a page could not be rewritten; the caller then saves the document itself.
std::optional<cos::Document> with_stream_contents(const cos::Document& document) {
  if (!was_repaired(document)) return std::nullopt;
  std::optional<cos::Document> copy;
  for (const model::Page& page : model::pages(document)) {
    const cos::Object* contents = page.dictionary.get(cos::names::kContents);
    if (contents == nullptr || contents->is_null() || contents->as_stream()) continue;
    const cos::Resolved<cos::Object> value = cos::resolve(document, cos::Resolved<cos::Object>(*contents));
    const cos::Object::Array* array = value->as_array();
    // A single entry is treated as a list of one, so both forms go through the same filter.
    const std::span<const cos::Object> entries =
        array != nullptr ? std::span<const cos::Object>(*array) : std::span<const cos::Object>(contents, 1);
    std::vector<cos::Object> kept = edit::stream_entries(document, entries);
    // Equal sizes mean nothing was dropped. Of three entries with one non-stream, two are kept and
    // the page gets an array of those two.
    if (kept.size() == entries.size()) continue;
    // Cloned only at the first page that needs a change. The loop goes on reading from the
    // original, so its pointers are unaffected by edits to the copy.
    if (!copy) copy = document.clone();
    const auto written = copy->update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& dict) {
      if (kept.empty()) {
        dict.remove(cos::names::kContents);
      } else {
        dict.set(cos::names::kContents, cos::Object(std::move(kept)));
      }
    });
    if (!written.ok()) return std::nullopt;
  }
  return copy;
}

base::Result<cos::Document, std::string> read_saved_copy(const cos::Document& saved_from,
                                                         const cos::Document::FileBytes& bytes,
                                                         const std::optional<std::string>& password) {
  if (!was_repaired(saved_from)) {
    auto read = cos::Document::load_with_password(bytes, password);
    if (!read.ok()) return base::err(read.error().fmt());
    return std::move(read).value();
  }
  // The copy is read under the same decode limit as the document it was saved from.
  auto read = cos::Document::load_with_limit(bytes, password, saved_from.decode_limit());
  if (!read.ok()) return base::err(read.error().fmt());
  const cos::Document& copy = read.value();
  if (was_repaired(copy)) {
    const std::vector<std::string> warnings = copy.warnings();
    return base::err("the saved copy needed repair to open" + (warnings.empty() ? "" : ": " + warnings.front()));
  }
  if (std::optional<std::string> fault = non_stream_content(copy)) return base::err(std::move(*fault));
  return std::move(read).value();
}

}  // namespace vl::engine::detail
