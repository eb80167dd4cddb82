// Removing the chosen categories: page content first, then fields,
// annotations and page entries, then the catalog, then whatever the
// categories left in other objects.
#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit/flatten.hpp"
#include "edit/program_content.hpp"
#include "forms/read_fields.hpp"
#include "forms/widget_state.hpp"
#include "model/page.hpp"
#include "redact/marks.hpp"
#include "redact/sanitize.hpp"
#include "removal.hpp"
#include "sanitize/annotations.hpp"
#include "sanitize/document_parts.hpp"

namespace vl::redact::sanitize {
namespace {

namespace cn = cos::names;
using Category = SanitizeCategory;

// Holds a view of the caller's list, which must outlive it.
struct Choice {
  std::span<const Category> categories;
  bool has(Category c) const { return std::find(categories.begin(), categories.end(), c) != categories.end(); }
};

// Uses the category's enum value as the index, so counts must be the full vector from
// scan_hidden_information, in its order; the report of sanitize_document leaves out zeros and
// would not do.
std::uint64_t count_of(const std::vector<CategoryCount>& counts, Category c) {
  return counts[static_cast<std::size_t>(c)].count;
}

// Turns a document error into this library's error type, so that it can be passed on by VL_CHECK
// or a return.
base::Status<RedactError> file_status(const base::Status<cos::Error>& status) {
  if (!status) return base::err(RedactError(status.error()));
  return base::ok_status<RedactError>();
}

// Fields burnt into the pages (appearances built where a widget has none),
// the form removed with its XFA packets and tooltips; the fields' and widgets' objects are noted for erasing.
base::Status<RedactError> flatten_fields(cos::Document& document, cos::ObjectId root, std::size_t page_count,
                                         std::vector<cos::ObjectId>& erased) {
  // Ids are noted before flattening, while the form still leads to its fields and widgets;
  // afterwards they could not be listed from it.
  for (const forms::Field& field : forms::read_fields(document)) {
    erased.push_back(field.id);
    bool rebuild = false;
    for (const forms::Widget& w : field.widgets) {
      erased.push_back(w.id);
      const cos::Document::ObjectPtr widget = document.object(w.id.number);
      // One widget without an appearance is enough to refresh the whole field, once, after all its
      // widgets are noted. An object that is no dictionary counts as lacking one.
      rebuild = rebuild || widget->as_dict() == nullptr || !widget->as_dict()->contains_key(cn::kAP);
    }
    if (!rebuild) continue;
    const base::Status<forms::Error> refreshed = forms::refresh_field_appearance(document, field.name);
    if (!refreshed) return base::err(RedactError(refreshed.error()));
  }
  std::vector<std::uint64_t> pages(page_count);
  // Flattening takes zero-based page indices; all pages are listed.
  for (std::size_t i = 0; i < page_count; ++i) pages[i] = i;
  // What cannot be drawn goes too: a widget left behind would keep its value.
  const edit::FlattenOptions options{edit::CommentSelection::None, true, true};
  const base::Result<edit::FlattenOutcome, edit::Error> flattened = edit::flatten_annotations(document, pages, options);
  if (!flattened) return base::err(RedactError(flattened.error()));
  // The form's entry goes last, because refreshing finds each field by its name and must still
  // have the form to look in.
  return file_status(
      document.update_dictionary(root.number, root.generation, [](cos::Dictionary& d) { d.remove(cn::kAcroForm); }));
}

// The page's annotations of the chosen categories off it (with their
// pop-ups, noted for erasing), actions off the others, and the page's own
// entries of the chosen categories.
base::Status<RedactError> clean_page(cos::Document& document, const model::Page& page, const Choice& choice,
                                     std::span<const cos::ObjectId> hidden_groups, bool fields_flattened,
                                     std::vector<cos::ObjectId>& erased) {
  const bool layers = choice.has(Category::HiddenLayers);
  const bool actions = choice.has(Category::LinksActionsScripts);
  std::vector<cos::ObjectId> removed;
  std::vector<cos::ObjectId> disarmed;
  for (const cos::Object& entry : page_annots(document, page.dictionary)) {
    const std::optional<cos::ObjectId> id = entry.as_reference();
    if (!id) continue;
    const cos::Document::ObjectPtr object = document.object(id->number);
    const cos::Dictionary* a = object->as_dict();
    if (a == nullptr) continue;
    // With the form gone, a widget flattening left behind is an orphan.
    if (removes_annotation(choice.categories, *a) || (layers && detail::in_hidden_layer(document, hidden_groups, *a)) ||
        (fields_flattened && detail::subtype_of(*a) == cn::kWidget)) {
      // Removal wins over disarming, so an annotation lands in at most one of the two lists per
      // entry.
      removed.push_back(*id);
    } else if (actions && detail::has_actions(*a)) {
      disarmed.push_back(*id);
    }
  }
  // The returned list can be longer than removed, since pop-ups go with their annotations; that
  // list, not removed, is what gets erased later.
  VL_TRY(const std::vector<cos::ObjectId> dropped, redact::detail::drop_annotations(document, page.id, removed, true));
  erased.insert(erased.end(), dropped.begin(), dropped.end());
  for (const cos::ObjectId id : disarmed) {
    // An annotation set to lose its actions may have been dropped meanwhile as the pop-up of a
    // removed one, and a dropped object must not be updated again.
    if (std::find(dropped.begin(), dropped.end(), id) != dropped.end()) continue;
    VL_CHECK(file_status(document.update_dictionary(id.number, id.generation, [](cos::Dictionary& d) {
      d.remove(cn::kAA);
      d.remove(cn::kA);
    })));
  }
  const bool private_data = choice.has(Category::PrivateData);
  const bool metadata = choice.has(Category::Metadata);
  // Read again from the document, because dropping annotations may have changed the stored page
  // since it was passed in. It is then updated only if it holds a key to remove.
  const cos::Document::ObjectPtr stored = document.object(page.id.number);
  const cos::Dictionary* dict = stored->as_dict();
  if (dict == nullptr ||
      !((private_data && dict->contains_key(cn::kPieceInfo)) || (metadata && dict->contains_key(cn::kMetadata)) ||
        (actions && dict->contains_key(cn::kAA)))) {
    return base::ok_status<RedactError>();
  }
  return file_status(document.update_dictionary(page.id.number, page.id.generation, [&](cos::Dictionary& d) {
    if (private_data) d.remove(cn::kPieceInfo);
    if (metadata) d.remove(cn::kMetadata);
    if (actions) d.remove(cn::kAA);
  }));
}

// The array under key without the hidden groups, when it is one.
void drop_groups(const cos::Document& document, cos::Dictionary& dict, std::string_view key,
                 std::span<const cos::ObjectId> hidden) {
  const cos::Resolved<cos::Object::Array> items = cos::array(document, cos::Resolved<cos::Dictionary>(dict), key);
  // A key that is missing or no array is left alone, so no empty array is added. Otherwise, with
  // group 7 hidden, [5 7 9] becomes [5 9], stored directly in dict even if it sat behind a
  // reference.
  if (!items) return;
  cos::Object::Array kept;
  for (const cos::Object& item : *items) {
    const std::optional<cos::ObjectId> id = item.as_reference();
    if (!id || std::find(hidden.begin(), hidden.end(), *id) == hidden.end()) kept.push_back(item);
  }
  dict.set(key, cos::Object(std::move(kept)));
}

// Edits copies and puts them back from the inside out: the configuration into the properties, then
// the properties into the catalog. Without the two set calls the edits would be lost. The caller
// stores the catalog.
void drop_hidden_layers(const cos::Document& document, cos::Dictionary& catalog,
                        std::span<const cos::ObjectId> hidden) {
  if (hidden.empty()) return;
  std::optional<cos::Dictionary> properties = detail::resolved_dict(document, catalog, cn::kOCProperties);
  if (!properties) return;
  drop_groups(document, *properties, cn::kOCGs, hidden);
  if (std::optional<cos::Dictionary> config = detail::resolved_dict(document, *properties, cn::kD)) {
    for (const std::string_view key : {cn::kON, cn::kOFF, cn::kOrder, detail::kLocked}) {
      drop_groups(document, *config, key, hidden);
    }
    properties->set(cn::kD, cos::Object(std::move(*config)));
  }
  catalog.set(cn::kOCProperties, cos::Object(std::move(*properties)));
}

// The form's XFA, when it holds scripts, goes with its rendering switch.
base::Status<RedactError> drop_xfa_scripts(cos::Document& document, cos::Dictionary& catalog) {
  const cos::Object* form = catalog.get(cn::kAcroForm);
  // Also the case once the fields were flattened, as the form's entry is then gone from the
  // catalog.
  if (form == nullptr) return base::ok_status<RedactError>();
  const std::optional<cos::Dictionary> dict = detail::resolved_dict(document, catalog, cn::kAcroForm);
  if (!dict || !dict->contains_key(cn::kXFA) || !detail::xfa_has_script(document, *dict)) {
    return base::ok_status<RedactError>();
  }
  auto strip = [](cos::Dictionary& d) {
    d.remove(cn::kXFA);
    d.remove(cn::kNeedsRendering);
  };
  // A form in its own object is updated there, and the catalog's reference stays valid. A form
  // written directly in the catalog has no id, so the stripped copy goes into the working catalog,
  // which the caller stores later.
  if (const std::optional<cos::ObjectId> id = form->as_reference()) {
    return file_status(document.update_dictionary(id->number, id->generation, strip));
  }
  cos::Dictionary copy = *dict;
  strip(copy);
  catalog.set(cn::kAcroForm, cos::Object(std::move(copy)));
  return base::ok_status<RedactError>();
}

}  // namespace

base::Result<std::vector<CategoryCount>, RedactError> sanitize_document(cos::Document& document,
                                                                        std::span<const SanitizeCategory> categories) {
  // Counted before anything changes: the report tells what was there, and the counts also decide
  // which of the costly steps below run.
  const std::vector<CategoryCount> counts = scan_hidden_information(document);
  const std::optional<detail::Catalog> found = detail::catalog(document);
  if (!found) return base::err(RedactError(RedactError::NoMarks{}));
  const Choice choice{categories};
  const cos::ObjectId root = found->id;

  const bool text = choice.has(Category::HiddenText);
  const bool layers = choice.has(Category::HiddenLayers);
  if ((text && count_of(counts, Category::HiddenText) > 0) ||
      (layers && count_of(counts, Category::HiddenLayers) > 0)) {
    // Runs before flattening, so the filter sees the pages' own content and not appearances burnt
    // into it.
    VL_CHECK(remove_hidden_content(document, text, layers, true));
  }

  // The tree is walked once; each page is read again by id.
  const std::vector<model::Page> pages = model::pages(document);
  std::vector<cos::ObjectId> erased;
  // An XFA form without fields still counts as one, so it too is taken through flattening, which
  // removes the form.
  const bool fields = choice.has(Category::FormFields) && count_of(counts, Category::FormFields) > 0;
  if (fields) VL_CHECK(flatten_fields(document, root, pages.size(), erased));
  // Groups read before the catalog loses them: annotations in them go.
  const std::vector<cos::ObjectId> groups = hidden_layer_groups(document);
  for (const model::Page& page : pages) {
    VL_CHECK(clean_page(document, edit::refreshed_page(document, page), choice, groups, fields, erased));
  }

  // Read again because flattening has taken the form out of the stored catalog. Storing a copy
  // made from the earlier read would bring the form back.
  const std::optional<detail::Catalog> now = detail::catalog(document);
  cos::Dictionary catalog = now ? now->dict : found->dict;
  // One working copy for all categories: attachments and scripts may each take a tree from it, and
  // it goes back into the catalog once, after the loop.
  std::optional<cos::Dictionary> names = detail::resolved_dict(document, catalog, cn::kNames);
  std::vector<CategoryCount> report;
  for (const Category category : categories) {
    switch (category) {
      case Category::Metadata:
        catalog.remove(cn::kMetadata);
        document.trailer_mut().remove(cn::kInfo);
        break;
      case Category::Attachments:
        if (names) names->remove(cn::kEmbeddedFiles);
        catalog.remove(detail::kAF);
        // A portfolio's view of its files.
        catalog.remove(detail::kCollection);
        break;
      case Category::HiddenLayers: drop_hidden_layers(document, catalog, groups); break;
      case Category::Bookmarks: {
        catalog.remove(cn::kOutlines);
        const base::ByteVec* mode = catalog.get_name(cn::kPageMode);
        // This mode tells a viewer to open the bookmarks panel, which would have nothing to show;
        // other modes are kept.
        if (mode != nullptr && base::as_chars(*mode) == cn::kUseOutlines) catalog.remove(cn::kPageMode);
        break;
      }
      case Category::LinksActionsScripts:
        // A destination array is no action and stays, in line with the scan.
        if (cos::dictionary(document, cos::Resolved<cos::Dictionary>(catalog), cn::kOpenAction)) {
          catalog.remove(cn::kOpenAction);
        }
        catalog.remove(cn::kAA);
        if (names) names->remove(cn::kJavaScript);
        VL_CHECK(drop_xfa_scripts(document, catalog));
        // When bookmarks are chosen too, the whole outline goes and its items need no cleaning.
        // Otherwise the outline is reached through the working catalog, which still has it.
        if (!choice.has(Category::Bookmarks)) VL_CHECK(detail::remove_outline_actions(document, catalog));
        break;
      case Category::PrivateData: catalog.remove(cn::kPieceInfo); break;
      case Category::FormFields:
        // The form went with the flattening; its XFA switch goes with it.
        if (fields) catalog.remove(cn::kNeedsRendering);
        break;
      case Category::Comments:
      // Both were dealt with in the page steps above and leave nothing to do in the catalog.
      case Category::HiddenText: break;
    }
    // The report follows the order of the chosen categories and leaves out those that held
    // nothing.
    if (const std::uint64_t n = count_of(counts, category); n > 0) report.push_back({category, n});
  }
  if (names) catalog.set(cn::kNames, cos::Object(std::move(*names)));
  // Replaces the stored catalog in one go, so the loop must make its catalog edits on the working
  // copy; an edit made to the stored object would be overwritten here.
  document.set_object(root.number, root.generation, cos::Object(std::move(catalog)));
  // Removed annotations and fields could still be reached from the
  // structure tree and replies; then the category data in other objects.
  VL_CHECK(redact::detail::erase_objects(document, erased));
  // Has to follow the storing of the catalog and the erasing, since it walks from the trailer
  // through what is stored: entries already unlinked no longer lead it to their objects.
  VL_CHECK(detail::strip_live_keys(document, categories));

  // Nothing found in the chosen categories is reported as an error, which sanitize_all turns into
  // an empty report.
  if (report.empty()) return base::err(RedactError(RedactError::NoMarks{}));
  // An incremental save appends changes and keeps the earlier bytes, so removed data would still
  // be in the file; a full save writes it anew.
  document.require_full_save();
  return report;
}

base::Result<std::vector<CategoryCount>, RedactError> sanitize_all(cos::Document& document) {
  base::Result<std::vector<CategoryCount>, RedactError> report = sanitize_document(document, kSanitizeCategories);
  // NoMarks is no failure for a caller who asked for everything: the result is an empty list, and
  // the full save is requested here because the early return skipped it. Other errors are passed
  // on unchanged.
  if (!report && report.error().is<RedactError::NoMarks>()) {
    document.require_full_save();
    return std::vector<CategoryCount>{};
  }
  return report;
}

}  // namespace vl::redact::sanitize
