/*
 * Writes the result of filtering back to a page, or empties the page altogether. Filtered streams
 * become new objects while untouched ones keep their references, and the page's contents and
 * resources are then replaced in one dictionary update. The page is read again afterwards, and its
 * marked content before and after is compared to clean the structure tree. Both ways of changing a
 * page also drop its thumbnail and private application data.
 */
#include "apply/filtered_page.hpp"

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/program_content.hpp"
#include "filter/runner.hpp"
#include "redact/tags.hpp"

namespace vl::redact::detail {
namespace {

namespace cn = cos::names;
namespace ri = redact::interp;

// Page-level data that keeps a copy of what was on the page.
constexpr std::string_view kPageTraces[] = {cn::kThumb, cn::kPieceInfo};

// The line feed keeps tokens at a stream's edge apart: "1" followed by "0 Tf" would otherwise read
// as "10 Tf".
base::ByteVec joined(const std::vector<base::ByteVec>& buffers) {
  base::ByteVec out;
  for (std::size_t i = 0; i < buffers.size(); ++i) {
    if (i > 0) out.push_back('\n');
    out.insert(out.end(), buffers[i].begin(), buffers[i].end());
  }
  return out;
}

}  // namespace

cos::Dictionary page_resources(const cos::Document& document, const cos::Dictionary& page) {
  const cos::Resolved<cos::Dictionary> r =
      cos::dictionary(document, cos::Resolved<cos::Dictionary>(page), cn::kResources);
  // Resources that are missing or can't be resolved come back as an empty dictionary, so callers
  // need no error path.
  return r ? *r : cos::Dictionary();
}

base::Result<bool, RedactError> store_filtered_page(cos::Document& document, const model::Page& page,
                                                    std::uint64_t index, const PageContent& before,
                                                    cos::Dictionary resources, interp::FilterOutput& output,
                                                    RedactionStats& stats) {
  std::vector<cos::Object> contents;
  std::vector<base::ByteVec> after;
  bool changed = false;
  for (std::size_t i = 0; i < before.streams.size(); ++i) {
    const cos::Resolved<cos::Object> old = cos::resolve(document, cos::Resolved<cos::Object>(before.streams[i]));
    // A null entry (a missing object among them) draws nothing and has no
    // place in the array written back, which holds streams only.
    if (old->as_stream() == nullptr) {
      changed = true;
      continue;
    }
    // An empty slot means the filter left this stream alone. Its reference is reused, but its
    // bytes still go into after, which must describe the whole page.
    if (i >= output.streams.size() || !output.streams[i]) {
      contents.push_back(before.streams[i]);
      after.push_back(before.buffers[i]);
      continue;
    }
    changed = true;
    cos::Dictionary dict = old->as_stream()->dict;
    // The copied length describes the old bytes, not the new compressed ones.
    dict.remove(cn::kLength);
    dict.remove("VLAdded");
    VL_TRY(const cos::ObjectId id,
           document.add_object(cos::Object(cos::Stream::new_compressed(std::move(dict), *output.streams[i]))));
    contents.emplace_back(id);
    after.push_back(std::move(*output.streams[i]));
  }
  // False tells the caller that the page was not written and its copy is still current.
  if (!changed && output.added_xobjects.empty()) return false;

  if (!output.added_xobjects.empty()) {
    // Starts from the entries already there, so names used by untouched streams still resolve.
    cos::Dictionary xobjects = ri::resource_dict(document, resources, cn::kXObject);
    for (const auto& [name, id] : output.added_xobjects) xobjects.set(name, cos::Object(id));
    resources.set(cn::kXObject, cos::Object(std::move(xobjects)));
  }
  // Needs the kept streams as well as the new ones: an XObject used only in an untouched stream
  // would otherwise look unused.
  ri::detail::drop_unused_xobjects(document, resources, after);
  const base::Status<cos::Error> updated =
      document.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& d) {
        d.set(cn::kContents, cos::Object(std::move(contents)));
        d.set(cn::kResources, cos::Object(std::move(resources)));
        for (std::string_view key : kPageTraces) d.remove(key);
      });
  if (!updated) return base::err(RedactError(updated.error()));
  const model::Page stored_page = edit::refreshed_page(document, page);
  VL_TRY(PageContent stored, read_page_content(document, stored_page.dictionary, index));
  const tags::McidChanges changes = tags::marked_content_changes(joined(before.buffers), joined(stored.buffers));
  const base::Result<std::uint64_t, cos::Error> cleaned = tags::clean_structure(document, page.id, changes);
  if (!cleaned) return base::err(RedactError(cleaned.error()));
  stats.structure_elements_updated += cleaned.value();
  return true;
}

// Sets both keys to empty values instead of removing them: a page without its own /Resources
// inherits those of its parent in the page tree.
base::Status<RedactError> clear_page(cos::Document& document, const model::Page& page) {
  const base::Status<cos::Error> updated =
      document.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& d) {
        d.set(cn::kContents, cos::Object(cos::Object::Array()));
        d.set(cn::kResources, cos::Object(cos::Dictionary()));
        for (std::string_view key : kPageTraces) d.remove(key);
      });
  if (!updated) return base::err(RedactError(updated.error()));
  return base::ok_status<RedactError>();
}

}  // namespace vl::redact::detail
