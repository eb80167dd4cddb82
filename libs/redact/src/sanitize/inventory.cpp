// Counting what each category holds, without changing the document.
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "forms/read_fields.hpp"
#include "model/page.hpp"
#include "redact/marks.hpp"
#include "redact/sanitize.hpp"
#include "sanitize/annotations.hpp"
#include "sanitize/document_parts.hpp"

namespace vl::redact::sanitize {
namespace {

namespace cn = cos::names;

// Entries of the name tree under key, or zero when names has no such dictionary. Counting starts
// at level 0, which the depth bound is measured from.
std::uint64_t tree_entries(const cos::Document& document, const cos::Dictionary& names, std::string_view key) {
  const std::optional<cos::Dictionary> tree = detail::resolved_dict(document, names, key);
  return tree ? count_name_tree(document, *tree, 0) : 0;
}

// Runs the removal in counting mode on a clone, because it takes a document it may change while
// the scan has only a const one. An error is counted as zero.
std::uint64_t hidden_content(const cos::Document& copy_of, bool text, bool layers) {
  cos::Document copy = copy_of.clone();
  const base::Result<std::uint64_t, RedactError> counted = remove_hidden_content(copy, text, layers, false);
  return counted ? counted.value() : 0;
}

}  // namespace

std::vector<CategoryCount> scan_hidden_information(const cos::Document& document) {
  const std::optional<detail::Catalog> found = detail::catalog(document);
  // Without a usable catalog an empty dictionary stands in, so the lookups below find nothing and
  // the result still has all its entries.
  const cos::Dictionary catalog = found ? found->dict : cos::Dictionary();
  const std::vector<model::Page> pages = model::pages(document);
  const cos::Dictionary names = detail::resolved_dict(document, catalog, cn::kNames).value_or(cos::Dictionary());
  const std::vector<cos::ObjectId> groups = hidden_layer_groups(document);
  const detail::LiveKeyCounts live = detail::count_live_keys(document);

  std::uint64_t attachment_annots = 0;
  std::uint64_t comments = 0;
  std::uint64_t links = 0;
  std::uint64_t actions = 0;
  std::uint64_t hidden_annots = 0;
  for (const model::Page& page : pages) {
    actions += page.dictionary.contains_key(cn::kAA) ? 1 : 0;
    for (const cos::Object& entry : page_annots(document, page.dictionary)) {
      const cos::Resolved<cos::Dictionary> a = cos::dictionary(document, cos::Resolved<cos::Object>(entry));
      if (!a) continue;
      const std::string_view subtype = detail::subtype_of(*a);
      // One annotation can add to several totals: a link that also carries an action may count
      // both as a link and as an action.
      attachment_annots += subtype == cn::kFileAttachment ? 1 : 0;
      comments += is_comment_subtype(subtype) ? 1 : 0;
      links += subtype == cn::kLink ? 1 : 0;
      actions += detail::has_actions(*a) ? 1 : 0;
      hidden_annots += detail::in_hidden_layer(document, groups, *a) ? 1 : 0;
    }
  }
  const std::optional<cos::Dictionary> info = detail::resolved_dict(document, document.trailer(), cn::kInfo);
  const std::optional<cos::Dictionary> form = detail::resolved_dict(document, catalog, cn::kAcroForm);
  // Only a dictionary is an action here; an open action given as a destination array just picks
  // the first view and is not counted. sanitize_document uses the same test before removing it.
  const bool open_action =
      static_cast<bool>(cos::dictionary(document, cos::Resolved<cos::Dictionary>(catalog), cn::kOpenAction));

  std::vector<CategoryCount> counts;
  auto add = [&](SanitizeCategory category, std::uint64_t count) { counts.push_back({category, count}); };
  // Each Info entry counts singly: three entries plus a metadata stream on the catalog make 4.
  add(SanitizeCategory::Metadata, (info ? info->len() : 0) + live.metadata);
  add(SanitizeCategory::Attachments, tree_entries(document, names, cn::kEmbeddedFiles) + attachment_annots +
                                         live.associated_files + (catalog.contains_key(detail::kCollection) ? 1 : 0));
  add(SanitizeCategory::Comments, comments);
  // An XFA form's packets hold the values and captions once more.
  add(SanitizeCategory::FormFields,
      forms::read_fields(document).size() + (form && form->contains_key(cn::kXFA) ? 1 : 0));
  add(SanitizeCategory::HiddenText, hidden_content(document, true, false));
  // Groups, removed content and annotations are summed: 2 groups, 5 pieces of content and 1
  // annotation give 8. Without hidden groups the page filter is not run at all.
  add(SanitizeCategory::HiddenLayers,
      groups.empty() ? 0 : groups.size() + hidden_content(document, false, true) + hidden_annots);
  const std::optional<cos::Dictionary> outlines = detail::resolved_dict(document, catalog, cn::kOutlines);
  const cos::Object* first = outlines ? outlines->get(cn::kFirst) : nullptr;
  add(SanitizeCategory::Bookmarks, first != nullptr ? count_outline_items(document, *first, 0) : 0);
  add(SanitizeCategory::LinksActionsScripts,
      links + (open_action ? 1 : 0) + (catalog.contains_key(cn::kAA) ? 1 : 0) + actions +
          tree_entries(document, names, cn::kJavaScript) + detail::count_outline_actions(document, catalog) +
          live.field_actions +
          (form && form->contains_key(cn::kXFA) && detail::xfa_has_script(document, *form) ? 1 : 0));
  add(SanitizeCategory::PrivateData, live.piece_info);
  return counts;
}

}  // namespace vl::redact::sanitize
