/*
 * Turns a page number and a position in that page's Annots into object ids the rest of the library
 * can edit by, and builds the dictionary a new comment starts from. Page lookups check for a page
 * tree first and then ask a page index; annotation lookups take the page's id, copy its Annots
 * list and pick the entry. A changed list takes effect only once it is stored back, since the
 * reader hands out a copy. Flags, the lock test and the dictionary reader work from the
 * annotation's id alone and treat an object that is no dictionary as an empty one.
 */
#include "annot/addressing.hpp"

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "model/page_index.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

// The Locked annotation flag.
constexpr std::int64_t kLockedFlag = 128;
// The Print flag every new annotation carries.
constexpr std::int64_t kPrintFlag = 4;

cos::Object text_string(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

}  // namespace

namespace {

// Root and Pages must both be references: a Pages dictionary written straight into the catalog
// counts as no page tree. Whether Pages leads to a dictionary is not tested here.
bool has_page_tree(const cos::Document& document) {
  const std::optional<cos::ObjectId> root = document.trailer().get_reference(names::kRoot);
  if (!root) return false;
  const cos::Document::ObjectPtr catalog = document.object(root->number);
  const cos::Dictionary* catalog_dict = catalog->as_dict();
  return catalog_dict != nullptr && catalog_dict->get_reference(names::kPages);
}

}  // namespace

// Pages are found by the page index, which tells pages from branches
// without building page dictionaries.
base::Result<std::vector<cos::ObjectId>, Error> page_ids(const cos::Document& document) {
  // This index lives for one call; a caller with many lookups can keep its own and pass it to the
  // other overload.
  model::PageIndex index;
  return page_ids(document, index);
}

base::Result<std::vector<cos::ObjectId>, Error> page_ids(const cos::Document& document, model::PageIndex& pages) {
  if (!has_page_tree(document)) return base::err(Error(Error::NoPageTree{}));
  std::vector<cos::ObjectId> ids;
  // Counted first, the tree is walked whole: a long one on several threads.
  ids.reserve(pages.count(document));
  // The loop ends at the first index without a page, not at the count, which only sizes the
  // vector.
  for (std::size_t i = 0; const std::optional<cos::ObjectId> id = pages.page_id(document, i); ++i) ids.push_back(*id);
  return ids;
}

base::Result<cos::ObjectId, Error> page_id(const cos::Document& document, std::uint64_t page) {
  model::PageIndex pages;
  return page_id(document, page, pages);
}

base::Result<cos::ObjectId, Error> page_id(const cos::Document& document, std::uint64_t page, model::PageIndex& pages) {
  if (!has_page_tree(document)) return base::err(Error(Error::NoPageTree{}));
  const std::optional<cos::ObjectId> id = pages.page_id(document, page);
  if (!id) return base::err(Error(Error::PageOutOfRange{page}));
  return *id;
}

std::vector<cos::Object> page_annots(const cos::Document& document, cos::ObjectId page) {
  // Walks over every page read the one entry without building the page.
  static constexpr std::string_view kKeys[] = {names::kAnnots};
  const std::optional<cos::Dictionary> peeked = document.peek_entries(page.number, kKeys);
  // dict points into peeked or into object, so both locals must stay alive until the array has
  // been read.
  const cos::Document::ObjectPtr object = peeked ? nullptr : document.object(page.number);
  const cos::Dictionary* dict = peeked ? &*peeked : object->as_dict();
  if (dict == nullptr) return {};
  const cos::Resolved<cos::Object::Array> array = cos::array(document, *dict, names::kAnnots);
  if (!array) return {};
  return *array;
}

// Replaces the page's whole list. An Annots array that is an object of its own is overwritten
// there; otherwise the list is written directly into the page dictionary.
base::Status<Error> store_page_annots(cos::Document& document, cos::ObjectId page, std::vector<cos::Object> list) {
  const cos::Document::ObjectPtr object = document.object(page.number);
  const cos::Dictionary* dict = object->as_dict();
  const cos::Object* annots = dict != nullptr ? dict->get(names::kAnnots) : nullptr;
  if (const std::optional<cos::ObjectId> ref = annots != nullptr ? annots->as_reference() : std::nullopt) {
    if (document.object(ref->number)->as_array() != nullptr) {
      // Number and generation are kept so that the page's reference still leads to the list; an
      // empty list stays here as an empty array.
      document.set_object(ref->number, ref->generation, cos::Object(std::move(list)));
      return base::ok_status<Error>();
    }
  }
  VL_CHECK(document.update_dictionary(page.number, page.generation, [&](cos::Dictionary& page_dict) {
    if (list.empty()) {
      page_dict.remove(names::kAnnots);
    } else {
      page_dict.set(names::kAnnots, cos::Object(std::move(list)));
    }
  }));
  return base::ok_status<Error>();
}

// Needs a writable document because a dictionary written directly into Annots has no id to edit
// by: it becomes an object of its own and a reference takes its slot. With [5 0 R <<...>>] and
// index 1 the list becomes, say, [5 0 R 9 0 R], so positions hold and the next call finds the
// reference.
base::Result<AnnotationAddress, Error> annotation_id(cos::Document& document, std::uint64_t page, std::uint64_t index) {
  VL_TRY(const cos::ObjectId page_object, page_id(document, page));
  std::vector<cos::Object> annots = page_annots(document, page_object);
  if (index >= annots.size()) return base::err(Error(Error::NoComment{page, index}));
  cos::Object& entry = annots[index];
  if (const std::optional<cos::ObjectId> ref = entry.as_reference()) {
    if (document.object(ref->number)->as_dict() == nullptr) return base::err(Error(Error::NoComment{page, index}));
    return AnnotationAddress{page_object, *ref};
  }
  if (entry.kind() != cos::Object::Kind::Dictionary) return base::err(Error(Error::NoComment{page, index}));
  VL_TRY(const cos::ObjectId own, document.add_object(std::move(entry)));
  // The entry was moved from above, so its slot must be refilled before the list is stored.
  annots[index] = cos::Object(own);
  VL_CHECK(store_page_annots(document, page_object, std::move(annots)));
  return AnnotationAddress{page_object, own};
}

cos::Dictionary annotation_dict(const cos::Document& document, cos::ObjectId annotation) {
  const cos::Document::ObjectPtr object = document.object(annotation.number);
  const cos::Dictionary* dict = object->as_dict();
  return dict != nullptr ? *dict : cos::Dictionary();
}

std::int64_t annotation_flags(const cos::Document& document, cos::ObjectId annotation) {
  const cos::Document::ObjectPtr object = document.object(annotation.number);
  const cos::Dictionary* dict = object->as_dict();
  if (dict == nullptr) return 0;
  return cos::integer(document, *dict, names::kF).value_or(0);
}

base::Status<Error> ensure_unlocked(const cos::Document& document, cos::ObjectId annotation) {
  // F 132 is 128 + 4, so the test gives 128 and the edit is refused; F 4 gives 0 and passes, as
  // does a missing F.
  if ((annotation_flags(document, annotation) & kLockedFlag) != 0) {
    return base::err(Error::invalid("the comment is locked"));
  }
  return base::ok_status<Error>();
}

void touch_modified(cos::Dictionary& annotation, const EditStamp& stamp) {
  // Without a date in the stamp the old M stays.
  if (stamp.date) annotation.set(names::kM, cos::Object(cos::PdfString::literal(*stamp.date)));
}

cos::Dictionary new_annotation_dict(std::string_view subtype, const Rect& rect, cos::ObjectId page,
                                    std::string_view contents, std::string_view author, const EditStamp& stamp) {
  cos::Dictionary dict;
  dict.set(names::kType, cos::Object::name(names::kAnnot));
  dict.set(names::kSubtype, cos::Object::name(subtype));
  dict.set(names::kRect, rect_array(rect));
  // Contents is written even when empty, unlike T and NM, which are left out.
  dict.set(names::kContents, text_string(contents));
  if (!author.empty()) dict.set(names::kT, text_string(author));
  if (stamp.date) {
    dict.set(names::kM, cos::Object(cos::PdfString::literal(*stamp.date)));
    dict.set(names::kCreationDate, cos::Object(cos::PdfString::literal(*stamp.date)));
  }
  if (!stamp.name.empty()) dict.set(names::kNM, text_string(stamp.name));
  dict.set(names::kP, cos::Object(page));
  dict.set(names::kF, cos::Object(kPrintFlag));
  return dict;
}

}  // namespace vl::annot
