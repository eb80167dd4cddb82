/*
 * Removes what would still jump to a removed page: named destinations first, then the /Dest and /A
 * entries of outline items and of link annotations on the remaining pages, and last the catalog's
 * /OpenAction. The outline items and links themselves stay and lose only the entry that hits.
 */
#include "organize/destinations.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "destinations/named_destinations.hpp"
#include "detail/annotations.hpp"
#include "detail/catalog.hpp"
#include "detail/destination_test.hpp"
#include "organize/outline.hpp"

namespace vl::organize {

namespace names = cos::names;

base::Status<Error> repair_destinations(cos::Document& document, std::span<const cos::ObjectId> removed,
                                        std::span<const PageEntry> remaining) {
  detail::RemovedTargets targets;
  targets.pages.insert(removed.begin(), removed.end());
  // Has to run before the tests below: it fills targets.names, without which a link that uses a
  // destination's name would not be recognised.
  VL_CHECK(detail::remove_named_destinations(document, targets));

  // The entries to remove are all found before any is.
  std::vector<std::pair<cos::ObjectId, std::string_view>> fixes;
  std::vector<cos::ObjectId> candidates = outline::all_item_ids(document);
  std::vector<cos::ObjectId> pages;
  pages.reserve(remaining.size());
  for (const PageEntry& page : remaining) pages.push_back(page.id);
  const std::vector<cos::ObjectId> links = detail::annotations_of(document, pages, names::kLink);
  candidates.insert(candidates.end(), links.begin(), links.end());
  for (const cos::ObjectId id : candidates) {
    const cos::Document::ObjectPtr object = document.object(id.number);
    const cos::Dictionary* dict = object->as_dict();
    if (!dict) continue;
    // Both entries are tested, so one object can be listed twice, once for each key.
    if (detail::destination_hits(document, dict->get(names::kDest), targets)) fixes.emplace_back(id, names::kDest);
    if (detail::action_hits(document, dict->get(names::kA), targets)) fixes.emplace_back(id, names::kA);
  }
  if (const std::optional<detail::Catalog> catalog = detail::find_catalog(document)) {
    const cos::Object* open = catalog->dict().get(names::kOpenAction);
    // /OpenAction may hold an action or a destination. A dictionary is tested as an action and
    // anything else, such as an array, as a destination; a missing entry hits neither.
    const bool action = open && cos::resolve(document, *open)->as_dict();
    const bool hits =
        action ? detail::action_hits(document, open, targets) : detail::destination_hits(document, open, targets);
    if (hits) fixes.emplace_back(catalog->id, names::kOpenAction);
  }

  for (const auto& fix : fixes) {
    VL_CHECK(document.update_dictionary(fix.first.number, fix.first.generation,
                                        [&](cos::Dictionary& d) { d.remove(fix.second); }));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::organize
