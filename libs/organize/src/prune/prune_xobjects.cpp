/*
 * Removes from /XObject dictionaries the names that scanned content does not draw, and returns how
 * many entries went. prune_unused_xobjects first runs one ContentScanner over the pages, then lets
 * keep_what_unscanned_streams_draw add to the kept set, and only then edits. That order matters
 * because a dictionary shared by several pages must be judged by the names from them together.
 */
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "organize/pages.hpp"
#include "organize/prune.hpp"
#include "prune/content_scan.hpp"
#include "prune/unscanned_streams.hpp"

namespace vl::organize::prune {

namespace names = cos::names;
using NameSet = std::unordered_set<std::string>;

namespace {

// Removes the keys not in use, the others keeping their order; how many
// went.
std::uint64_t remove_unused_names(cos::Dictionary& dict, const NameSet& in_use) {
  // The keys are copied out first, since removing entries inside the loop would disturb the
  // iteration over the same dictionary.
  std::vector<base::ByteVec> unused;
  for (const auto& [key, value] : dict) {
    if (!in_use.contains(std::string(base::as_chars(key)))) unused.push_back(key);
  }
  for (const base::ByteVec& key : unused) dict.remove(key);
  return unused.size();
}

// A dictionary written directly under `key` of the object's dictionary.
const cos::Dictionary* inline_dict(const cos::Dictionary* dict, std::string_view key) {
  const cos::Object* value = dict ? dict->get(key) : nullptr;
  return value && value->kind() == cos::Object::Kind::Dictionary ? value->as_dict() : nullptr;
}

// The kind of key decides which object is rewritten. Take page object 5 with /Resources and
// /XObject written in place, holding A and B, and only A in use: the key is InOwnerResources with
// id 5, B is dropped from a copy, and object 5 gets a new /Resources around that copy; the result
// is 1.
base::Result<std::uint64_t, Error> prune_dictionary(cos::Document& document, const XObjectKey& key,
                                                    const NameSet& in_use) {
  const cos::ObjectId id = key.id;
  std::uint64_t removed = 0;
  if (key.kind == XObjectKey::Kind::Indirect) {
    VL_CHECK(document.update_dictionary(id.number, id.generation,
                                        [&](cos::Dictionary& d) { removed = remove_unused_names(d, in_use); }));
    return removed;
  }
  const cos::Document::ObjectPtr object = document.object(id.number);
  const cos::Dictionary* resources = object->as_dict();
  if (key.kind == XObjectKey::Kind::InOwnerResources) resources = inline_dict(resources, names::kResources);
  const cos::Dictionary* xobjects = inline_dict(resources, names::kXObject);
  // When the object itself holds no dictionary in place on this path, nothing is edited and the
  // count is 0.
  if (!xobjects) return removed;
  cos::Dictionary pruned = *xobjects;
  removed = remove_unused_names(pruned, in_use);
  if (removed == 0) return removed;
  cos::Dictionary new_resources;
  if (key.kind == XObjectKey::Kind::InOwnerResources) {
    // The whole resource dictionary is copied so that fonts, patterns and other categories survive
    // the replacement of /Resources. It is built before the update, so the callback only sets a
    // finished value.
    new_resources = *resources;
    new_resources.set(names::kXObject, std::move(pruned));
  }
  VL_CHECK(document.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) {
    if (key.kind == XObjectKey::Kind::InResources) {
      d.set(names::kXObject, std::move(pruned));
    } else {
      d.set(names::kResources, std::move(new_resources));
    }
  }));
  return removed;
}

}  // namespace

base::Result<std::uint64_t, Error> prune_unused_xobjects(cos::Document& document) {
  VL_TRY(const std::vector<PageEntry> pages, read_pages(document));
  ContentScanner scanner(document);
  for (const PageEntry& page : pages) {
    const cos::Object* value = page.inherited.get(names::kResources);
    if (!value) continue;
    const std::optional<Resources> resources = resources_of(document, cos::Resolved<cos::Object>(*value), page.id);
    if (!resources) continue;
    // /Contents is read from the page object itself because, unlike /Resources, it is not an
    // inheritable page attribute.
    const cos::Document::ObjectPtr object = document.object(page.id.number);
    const cos::Object* contents = object->as_dict() ? object->as_dict()->get(names::kContents) : nullptr;
    if (!contents) continue;
    const std::optional<base::ByteVec> content = page_content(document, *contents);
    if (!content) {
      scanner.keep_whole(*resources);
    } else if (!content->empty()) {
      scanner.scan(*content, *resources, 0);
    }
  }
  ScanState& state = scanner.state();
  // Must come before the loop below: a dictionary it marks may also have an entry in names_in_use
  // that lacks the names drawn by patterns or annotations.
  keep_what_unscanned_streams_draw(document, pages, state.scanned_resources, state.kept_whole);

  std::uint64_t total = 0;
  for (const auto& [key, in_use] : state.names_in_use) {
    if (state.kept_whole.contains(key)) continue;
    VL_TRY(const std::uint64_t removed, prune_dictionary(document, key, in_use));
    total += removed;
  }
  return total;
}

}  // namespace vl::organize::prune
