/*
 * Exports the images that a choice of pages can reach. For each page it first gathers image ids
 * from the resources, going down into Forms, and then hands each new image to export_image_stream,
 * whose result is filed as an image or a failure. The set of exported ids spans all the pages, so
 * a shared image is listed under the first page that reaches it, while the list of visited Forms
 * starts afresh on each page.
 */
#include <algorithm>
#include <set>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "pixels.hpp"

namespace vl::create::extract {

namespace n = cos::names;

namespace {

// A dictionary, or a stream's dictionary, under the key (a reference
// followed).
cos::Resolved<cos::Dictionary> dict_under(const cos::Document& doc, const cos::Resolved<cos::Dictionary>& dict,
                                          std::string_view key) {
  auto value = cos::resolve(doc, dict, key);
  // The pointer lies inside value, so both are handed over together.
  if (const cos::Dictionary* d = value->as_dict()) return cos::Resolved<cos::Dictionary>(value, d);
  return {};
}

}  // namespace

// The visited list stops cycles and the depth limit stops long chains; a page's own resources are
// depth 0. An image reached twice is pushed twice, and the caller drops the repeat.
void collect_images(const cos::Document& doc, const cos::Dictionary& resources, int depth,
                    std::vector<cos::ObjectId>& visited_forms, std::vector<cos::ObjectId>& out) {
  if (depth > kMaxFormDepth) return;
  auto xobjects = dict_under(doc, cos::Resolved<cos::Dictionary>(resources), n::kXObject);
  if (!xobjects) return;
  for (const auto& [key, value] : *xobjects) {
    // Images are reported by object id, which a direct value doesn't have.
    auto ref = value.as_reference();
    if (!ref) continue;
    auto object = doc.object(ref->number);
    const cos::Stream* stream = object->as_stream();
    if (!stream) continue;
    const base::ByteVec* subtype = stream->dict.get_name(n::kSubtype);
    if (!subtype) continue;
    std::string_view kind = base::as_chars(*subtype);
    if (kind == n::kImage) {
      out.push_back(*ref);
    } else if (kind == n::kForm && std::find(visited_forms.begin(), visited_forms.end(), *ref) == visited_forms.end()) {
      // Marked before the descent, so a Form that lists itself isn't entered again.
      visited_forms.push_back(*ref);
      // This shared pointer owns the whole object but points at the dictionary inside it.
      cos::Resolved<cos::Dictionary> form(std::shared_ptr<const cos::Dictionary>(object, &stream->dict));
      if (auto inner = dict_under(doc, form, n::kResources)) collect_images(doc, *inner, depth + 1, visited_forms, out);
    }
  }
}

PageImages export_page_images(const cos::Document& doc, std::span<const std::uint32_t> indices,
                              std::uint32_t min_side) {
  const std::vector<model::Page> pages = model::pages(doc);
  std::set<cos::ObjectId> exported;
  PageImages result;
  for (std::uint32_t index : indices) {
    // An index past the last page is passed over without a failure entry.
    if (index >= pages.size()) continue;
    auto resources = dict_under(doc, cos::Resolved<cos::Dictionary>(pages[index].dictionary), n::kResources);
    if (!resources) continue;
    std::vector<cos::ObjectId> ids, forms;
    collect_images(doc, *resources, 0, forms, ids);
    for (const cos::ObjectId& id : ids) {
      if (!exported.insert(id).second) continue;
      auto object = doc.object(id.number);
      const cos::Stream* stream = object->as_stream();
      if (!stream) continue;
      const std::int64_t w = stream->dict.get_i64(n::kWidth).value_or(0);
      const std::int64_t h = stream->dict.get_i64(n::kHeight).value_or(0);
      // The shorter side decides: with a min_side of 50, a 400 × 40 image is left out, and it
      // isn't recorded as a failure.
      if (w <= 0 || h <= 0 || std::min(w, h) < min_side) continue;
      auto file = export_image_stream(doc, *stream);
      if (file.ok()) {
        // A JPEG is copied out even when its stated size is huge, so the sides are capped here
        // instead of wrapping at 32 bits.
        result.images.push_back(PageImage{index, id, static_cast<std::uint32_t>(std::min<std::int64_t>(w, UINT32_MAX)),
                                          static_cast<std::uint32_t>(std::min<std::int64_t>(h, UINT32_MAX)),
                                          std::move(file).value()});
      } else {
        result.failures.push_back(PageImageFailure{index, id, std::move(file).error()});
      }
    }
  }
  return result;
}

}  // namespace vl::create::extract
