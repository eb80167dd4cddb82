// Copying pages: every page id is reserved before anything is copied, so a
// link to a page copied later in the same call already finds its target.
#include <memory>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/named_destination_index.hpp"
#include "detail/pdf_names.hpp"
#include "import/form_registration.hpp"
#include "import/link_remap.hpp"
#include "import/source_pages.hpp"
#include "model/page.hpp"
#include "organize/copy.hpp"

namespace vl::organize::import {

namespace names = cos::names;
namespace pdf_names = detail::pdf_names;

namespace {

// Entries a copied page leaves behind: its place in the source tree, its
// article beads, its structure key, thumbnail and private data.
constexpr std::string_view kLeftOut[] = {names::kParent, pdf_names::kB, pdf_names::kStructParents, pdf_names::kThumb,
                                         pdf_names::kPieceInfo};

// Stores a null object to obtain an id, so that references can be written before the content
// exists; the caller fills the id later with set_object.
base::Result<cos::ObjectId, Error> reserve(cos::Document& target) {
  VL_TRY(const cos::ObjectId id, target.add_object(cos::Object()));
  return id;
}

// Adds a new widget to its copied parent field's /Kids where they live: the
// array object replaced, or the field updated.
base::Status<Error> add_kid(cos::Document& target, cos::ObjectId parent, cos::ObjectId widget) {
  // Looks at the field as it stands in the target, so kids added by earlier calls are kept.
  const cos::Document::ObjectPtr field = target.object(parent.number);
  const cos::Object* kids = field->as_dict() ? field->as_dict()->get(names::kKids) : nullptr;
  if (const std::optional<cos::ObjectId> array_id = kids ? kids->as_reference() : std::nullopt) {
    const cos::Document::ObjectPtr array = target.object(array_id->number);
    if (array->as_array()) {
      cos::Object::Array extended = *array->as_array();
      extended.emplace_back(widget);
      // Replaced under its own number, so the field's /Kids reference stays valid. With /Kids 30 0
      // R and object 30 holding [31 0 R], adding widget 50 makes object 30 [31 0 R 50 0 R] and
      // leaves the field untouched.
      target.set_object(array_id->number, array_id->generation, std::move(extended));
      return base::ok_status<Error>();
    }
  }
  VL_CHECK(target.update_dictionary(parent.number, parent.generation, [&](cos::Dictionary& d) {
    const cos::Object* old = d.get(names::kKids);
    // Reached when /Kids is a direct array, is missing, or leads to no array; in the last two
    // cases a new list holding just this widget is set.
    cos::Object::Array extended = old && old->as_array() ? *old->as_array() : cos::Object::Array();
    extended.emplace_back(widget);
    d.set(names::kKids, std::move(extended));
  }));
  return base::ok_status<Error>();
}

// One page being copied.
struct PageCopy {
  // The state used for the first copy of each page, and also for the fields and page content of
  // repeats.
  CopyState& main;
  CopyState* repeat_state;  // the second state of a page named again
  cos::Document& target;
  cos::ObjectId page;
  // From the target id of an annotation to the target page showing it; shared by all pages of the
  // call and read by fix_annotations at the end.
  IdMap& annotation_pages;
};

// The copied /Annots of a page; elements that are neither annotations
// written in place nor references are dropped.
base::Result<cos::Object::Array, Error> copy_annotations(PageCopy& copy, const cos::Object& value) {
  const cos::Document& source = *copy.main.source;
  cos::Object::Array copied;
  const cos::Resolved<cos::Object> annots = cos::resolve(source, value);
  if (!annots->as_array()) return copied;
  for (const cos::Object& element : *annots->as_array()) {
    const cos::Resolved<cos::Object> annotation = cos::resolve(source, element);
    const cos::Dictionary* dict = annotation->as_dict();
    const cos::Object* subtype = dict ? dict->get(names::kSubtype) : nullptr;
    const bool widget = subtype && subtype->is_name(names::kWidget);
    const std::optional<cos::ObjectId> parent = widget ? dict->get_reference(names::kParent) : std::nullopt;
    std::optional<cos::ObjectId> id;
    // Only on a repeated page, and only when the widget's parent field is in main's object map.
    // Copying under the second state instead would not find that field and could bring it a second
    // time.
    if (copy.repeat_state && parent && copy.main.objects.contains(*parent)) {
      // A widget of a field already copied: a new widget of the same field.
      VL_TRY(id, reserve(copy.target));
      // Uses main, whose object map knows the parent. The new widget is then listed in the copied
      // field's /Kids, so one field has a widget on both pages.
      cos::Dictionary widget_copy = copy_dictionary(copy.main, copy.target, *dict, id);
      copy.target.set_object(id->number, id->generation, std::move(widget_copy));
      VL_CHECK(add_kid(copy.target, copy.main.objects.at(*parent), *id));
    } else {
      // A widget without /Parent is field and widget in one and goes through main even on a
      // repeat. Other annotations of a repeated page use the second state, which does not take
      // over main's object map.
      const bool merged_field = widget && !dict->contains_key(names::kParent);
      CopyState& state = (merged_field || !copy.repeat_state) ? copy.main : *copy.repeat_state;
      if (element.kind() == cos::Object::Kind::Dictionary) {
        // An annotation written directly in the array becomes an object of its own, because /P is
        // set later by id.
        VL_TRY(id, reserve(copy.target));
        cos::Dictionary in_place = copy_dictionary(state, copy.target, *element.as_dict(), id);
        copy.target.set_object(id->number, id->generation, std::move(in_place));
      } else if (const std::optional<cos::ObjectId> ref = element.as_reference()) {
        id = copy_reference(state, copy.target, *ref);
      }
    }
    if (!id) continue;
    copy.annotation_pages[*id] = copy.page;
    copied.emplace_back(*id);
  }
  return copied;
}

}  // namespace

// Used by the copy here and by CopyAhead's walk, so that what is read ahead leaves out the same
// entries as the copy.
bool left_out_of_page_copy(const base::ByteVec& key) {
  for (const std::string_view k : kLeftOut) {
    if (base::as_chars(key) == k) return true;
  }
  return false;
}

// Collects source ids of the widgets on the chosen pages and of all their ancestor fields. Sibling
// widgets on pages not chosen are not in the set.
std::shared_ptr<const IdSet> form_fields_of(const SourcePages& source, std::span<const std::uint64_t> indices) {
  const cos::Document& document = *source.document;
  auto fields = std::make_shared<IdSet>();
  const auto add_parents = [&](const cos::Dictionary& widget) {
    std::optional<cos::ObjectId> parent = widget.get_reference(names::kParent);
    // Stops at the root, or at a field already recorded, which also ends a cycle of parents.
    // Widget 9 under 7 under 3 gives 9, 7, 3; a second widget 10 under 7 adds 10 and stops at 7.
    while (parent && fields->insert(*parent).second) {
      const cos::Document::ObjectPtr field = document.object(parent->number);
      parent = field->as_dict() ? field->as_dict()->get_reference(names::kParent) : std::nullopt;
    }
  };
  for (const std::uint64_t index : indices) {
    const cos::Resolved<cos::Object> page(document.object(source.entries[index].id.number));
    const cos::Resolved<cos::Object> annots =
        page->as_dict() ? cos::resolve(document, *page->as_dict(), names::kAnnots) : cos::Resolved<cos::Object>();
    if (!annots->as_array()) continue;
    for (const cos::Object& element : *annots->as_array()) {
      const cos::Resolved<cos::Object> annotation = cos::resolve(document, element);
      const cos::Dictionary* dict = annotation->as_dict();
      const cos::Object* subtype = dict ? dict->get(names::kSubtype) : nullptr;
      if (!subtype || !subtype->is_name(names::kWidget)) continue;
      // A widget written directly in /Annots has no id to record, but its parents are still added.
      if (const std::optional<cos::ObjectId> id = element.as_reference()) fields->insert(*id);
      add_parents(*dict);
    }
  }
  return fields;
}

// Each call gives a fresh state with maps of its own; the page id set and the destination index
// are shared by pointer, so a state for a repeated page does not rebuild them.
CopyState SourcePages::state() const {
  CopyState state(*document);
  state.source_pages = ids;
  state.named_destinations = named_destinations;
  return state;
}

base::Result<SourcePages, Error> read_source_pages(const cos::Document& source) {
  VL_TRY(std::vector<PageEntry> entries, read_pages(source));
  auto ids = std::make_shared<IdSet>();
  ids->reserve(entries.size());
  for (const PageEntry& entry : entries) ids->insert(entry.id);
  // Keeps the address of the source, which must stay alive as long as the result is used.
  return SourcePages{&source, std::move(entries), std::move(ids),
                     std::make_shared<detail::NamedDestinationIndex>(source)};
}

base::Result<CopiedPages, Error> copy_unlisted_pages(cos::Document& target, const SourcePages& source,
                                                     std::span<const std::uint64_t> indices, cos::ObjectId root) {
  // Guards the unchecked indexing of entries below and in form_fields_of.
  VL_CHECK(check_page_indices(indices, source.entries.size()));
  CopyState main = source.state();
  main.form_fields = form_fields_of(source, indices);
  for (const std::uint64_t index : indices) {
    const cos::ObjectId page = source.entries[index].id;
    // A page named twice is reserved once here, so links to it lead to its first copy. For indices
    // 2, 2 the first round uses this id and the second reserves another.
    if (main.pages.contains(page)) continue;
    VL_TRY(const cos::ObjectId reserved, reserve(target));
    main.pages.emplace(page, reserved);
  }

  CopiedPages result;
  IdSet copied;
  IdMap annotation_pages;
  for (const std::uint64_t index : indices) {
    const PageEntry& entry = source.entries[index];
    const bool repeat = copied.contains(entry.id);
    std::optional<CopyState> second;
    cos::ObjectId page_id = main.pages.at(entry.id);
    if (repeat) {
      VL_TRY(page_id, reserve(target));
      second.emplace(source.state());
      // The second state needs the same page map, or links on the repeated page would find no
      // target and be dropped.
      second->pages = main.pages;
      second->form_fields = main.form_fields;
    }
    const cos::Resolved<cos::Object> object(source.document->object(entry.id.number));
    const cos::Dictionary empty;
    // Bound by reference to either the page or the empty dictionary, so both are declared outside
    // the expression. A page object that is no dictionary still gives a page, made from its
    // inherited entries.
    const cos::Dictionary& dict = object->as_dict() ? *object->as_dict() : empty;
    PageCopy copy{main, second ? &*second : nullptr, target, page_id, annotation_pages};

    cos::Dictionary page;
    for (const auto& [key, value] : dict) {
      if (left_out_of_page_copy(key)) continue;
      if (base::as_chars(key) == names::kAnnots) {
        VL_TRY(cos::Object::Array annots, copy_annotations(copy, value));
        page.set(key, std::move(annots));
      } else {
        // Main is used on a repeat as well; only annotations can go through the second state.
        page.set(key, copy_object(main, target, value));
      }
    }
    for (const std::string_view key : model::kInheritableKeys) {
      // The page's own entry wins over the inherited one. Inherited values have to be written into
      // the page because it gets a new parent and its source ancestors do not come along.
      if (page.contains_key(key)) continue;
      if (const cos::Object* value = entry.inherited.get(key)) page.set(key, copy_object(main, target, *value));
    }
    // Set after the copied entries, so it replaces whatever /Type the source had.
    page.set(names::kType, cos::Object::name(names::kPage));
    page.set(names::kParent, root);
    // Fills the reserved id; links written earlier already refer to it.
    target.set_object(page_id.number, page_id.generation, std::move(page));

    if (second) {
      // The steps after the loop read only main, so what the second state gathered has to be added
      // to its lists. Its object map is not merged, so the returned object map is main's alone.
      main.annots.insert(main.annots.end(), second->annots.begin(), second->annots.end());
      main.root_fields.insert(main.root_fields.end(), second->root_fields.begin(), second->root_fields.end());
      main.layers.insert(main.layers.end(), second->layers.begin(), second->layers.end());
    }
    copied.insert(entry.id);
    result.page_ids.push_back(page_id);
  }

  // Runs once all pages are done, because only then is the map from annotations to pages complete.
  fix_annotations(main, target, annotation_pages);
  VL_CHECK(merge_fields(target, main));
  VL_CHECK(merge_layers(target, *source.document, main.layers));
  // Moved out last, as the passes above still work with main.
  result.page_map = std::move(main.pages);
  result.object_map = std::move(main.objects);
  return result;
}

base::Result<CopiedPages, Error> copy_pages(cos::Document& target, const cos::Document& source,
                                            std::span<const std::uint64_t> indices, std::uint64_t position) {
  VL_TRY(const SourcePages pages, read_source_pages(source));
  VL_CHECK(check_page_indices(indices, pages.entries.size()));
  VL_TRY(std::vector<PageEntry> order, read_pages(target));
  VL_TRY(const cos::ObjectId root, page_tree_root(target));
  VL_TRY(CopiedPages copied, copy_unlisted_pages(target, pages, indices, root));
  // A position past the end appends: with 3 target pages, 10 becomes 3, while 0 puts the copies
  // first.
  const auto at = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(position, order.size()));
  std::vector<PageEntry> added;
  added.reserve(copied.page_ids.size());
  for (const cos::ObjectId id : copied.page_ids) added.push_back({id, {}});
  order.insert(order.begin() + at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
  // Until this call the copies exist as objects with /Parent set but are not in the page tree.
  VL_CHECK(write_page_tree(target, order));
  return copied;
}

}  // namespace vl::organize::import
