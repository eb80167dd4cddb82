// Hidden text and hidden layers: the groups switched off, and the content
// filter run over every page with no areas, a keep-inside box and those
// groups.
#include <algorithm>

#include "apply/filtered_page.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/program_content.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "redact/apply.hpp"
#include "redact/interp/filter.hpp"
#include "redact/sanitize.hpp"

namespace vl::redact::sanitize {
namespace {

namespace cn = cos::names;

// Collects the ids of the array's reference items in order. Direct items are skipped, and a
// missing array gives an empty list, which the callers treat as no groups.
std::vector<cos::ObjectId> references(const cos::Document& document, const cos::Resolved<cos::Dictionary>& dict,
                                      std::string_view key) {
  std::vector<cos::ObjectId> out;
  const cos::Resolved<cos::Object::Array> items = cos::array(document, dict, key);
  if (!items) return out;
  for (const cos::Object& item : *items) {
    if (const std::optional<cos::ObjectId> id = item.as_reference()) out.push_back(*id);
  }
  return out;
}

bool contains(const std::vector<cos::ObjectId>& ids, cos::ObjectId id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Works out which groups are off in the default configuration. With a base state of OFF, the
// listed groups are hidden unless ON names them: groups 1, 2, 3 with ON holding 2 give 1 and 3.
// With another base state or none, the OFF list decides, cut down to groups the document lists.
// Either way each group appears once.
std::vector<cos::ObjectId> hidden_layer_groups(const cos::Document& document) {
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return {};
  const cos::Document::ObjectPtr catalog = document.object(root->number);
  const cos::Dictionary* catalog_dict = catalog->as_dict();
  if (catalog_dict == nullptr) return {};
  const cos::Resolved<cos::Dictionary> properties = cos::dictionary(
      document, cos::Resolved<cos::Dictionary>(cos::Resolved<cos::Object>(catalog), catalog_dict), cn::kOCProperties);
  if (!properties) return {};
  const cos::Resolved<cos::Dictionary> config = cos::dictionary(document, properties, cn::kD);
  if (!config) return {};
  const std::vector<cos::ObjectId> groups = references(document, properties, cn::kOCGs);
  const std::vector<cos::ObjectId> on = references(document, config, cn::kON);
  const std::vector<cos::ObjectId> off = references(document, config, cn::kOFF);
  const cos::Resolved<base::ByteVec> base_state = cos::name(document, config, cn::kBaseState);
  std::vector<cos::ObjectId> hidden;
  if (base_state && base::as_chars(*base_state) == cn::kOFF) {
    for (const cos::ObjectId g : groups) {
      if (!contains(on, g) && !contains(hidden, g)) hidden.push_back(g);
    }
  } else {
    for (const cos::ObjectId g : off) {
      if (contains(groups, g) && !contains(hidden, g)) hidden.push_back(g);
    }
  }
  return hidden;
}

// With apply false the pages are filtered for the count alone and nothing is stored; with apply
// true the same run also writes them back. The result adds up what the filter took out on all
// pages.
base::Result<std::uint64_t, RedactError> remove_hidden_content(cos::Document& document, bool hidden_text,
                                                               bool hidden_layers, bool apply) {
  const std::vector<cos::ObjectId> groups =
      hidden_layers ? hidden_layer_groups(document) : std::vector<cos::ObjectId>{};
  // With no text to look for and no group switched off, the filter would have nothing to do, so no
  // page is read.
  if (!hidden_text && groups.empty()) return std::uint64_t{0};
  // The tree is walked once; each page is read again by id when its turn
  // comes, so what earlier pages changed is seen.
  const std::vector<model::Page> pages = model::pages(document);
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const model::Page page = edit::refreshed_page(document, pages[i]);
    base::Result<PageContent, RedactError> content = read_page_content(document, page.dictionary, i);
    if (!content) {
      // An unreadable page stops a removal, since its hidden content would stay; a count leaves
      // the page out and goes on.
      if (apply) return base::err(content.error());
      continue;
    }
    cos::Dictionary resources = detail::page_resources(document, page.dictionary);
    RedactionStats stats;
    interp::FilterContext context({}, !apply, stats);
    if (hidden_text) {
      const cos::Rect box = model::crop_box(page.dictionary, document);
      // The crop box may name its corners in either order, so they are sorted first: 612, 0, 0,
      // 792 becomes 0, 0, 612, 792.
      context.keep_inside = cos::Rect{std::min(box.x0, box.x1), std::min(box.y0, box.y1), std::max(box.x0, box.x1),
                                      std::max(box.y0, box.y1)};
    }
    context.hidden_groups = groups;
    interp::FilterOutput output =
        interp::run(document, context, content.value().buffers, resources, content::Matrix::identity());
    // Added up before storing, because both modes need the number and a counting run skips the
    // store below.
    count += context.hidden_removed + output.found + stats.glyphs_removed;
    if (!apply) continue;
    VL_CHECK(detail::store_filtered_page(document, page, i, content.value(), std::move(resources), output, stats));
  }
  return count;
}

}  // namespace vl::redact::sanitize
