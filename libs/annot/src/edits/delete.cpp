// Deleting a comment with everything on its page that belongs to it.
#include <algorithm>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"

namespace vl::annot {

namespace names = cos::names;

namespace {

bool holds(const std::vector<cos::ObjectId>& set, cos::ObjectId id) {
  return std::find(set.begin(), set.end(), id) != set.end();
}

// Returns the reference itself, not what it leads to, because the removal set compares ids. An
// object that is no dictionary has none.
std::optional<cos::ObjectId> reference_entry(const cos::Document& document, cos::ObjectId id, cos::KeyView key) {
  const cos::Document::ObjectPtr object = document.object(id.number);
  const cos::Dictionary* dict = object->as_dict();
  if (dict == nullptr) return std::nullopt;
  return dict->get_reference(key);
}

}  // namespace

base::Status<Error> delete_annotation(cos::Document& document, std::uint64_t page, std::uint64_t index) {
  VL_TRY(const cos::ObjectId page_object, page_id(document, page));
  const std::vector<cos::Object> annots = page_annots(document, page_object);
  if (index >= annots.size()) return base::err(Error(Error::NoComment{page, index}));

  // The removal set: the comment, then whatever replies to or pops up for
  // a member, until a pass adds nothing.
  std::vector<cos::ObjectId> removed;
  // A comment written directly into Annots has no id, so nothing can be collected for it and only
  // its own entry goes. The lock is asked of the chosen comment, before anything changes.
  if (const std::optional<cos::ObjectId> id = annots[index].as_reference()) {
    VL_CHECK(ensure_unlocked(document, *id));
    removed.push_back(*id);
  }
  // Several passes are needed because a reply may be listed before what it answers. With Annots
  // R2, R1, C, where R2 answers R1 and R1 answers C, deleting C adds R1 in the first pass, R2 in
  // the second and nothing in the third. No id is added twice, so cyclic references end too.
  while (true) {
    const std::size_t before = removed.size();
    for (const cos::Object& entry : annots) {
      const std::optional<cos::ObjectId> id = entry.as_reference();
      if (!id || holds(removed, *id)) continue;
      const std::optional<cos::ObjectId> irt = reference_entry(document, *id, names::kIRT);
      const std::optional<cos::ObjectId> parent = reference_entry(document, *id, names::kParent);
      if ((irt && holds(removed, *irt)) || (parent && holds(removed, *parent))) removed.push_back(*id);
    }
    // The count is fixed first because the loop appends to the vector it walks; pop-ups added here
    // are looked at in the next pass.
    const std::size_t members = removed.size();
    for (std::size_t i = 0; i < members; ++i) {
      const std::optional<cos::ObjectId> popup = reference_entry(document, removed[i], names::kPopup);
      if (popup && !holds(removed, *popup)) removed.push_back(*popup);
    }
    if (removed.size() == before) break;
  }

  std::vector<cos::Object> kept;
  for (std::size_t i = 0; i < annots.size(); ++i) {
    const std::optional<cos::ObjectId> id = annots[i].as_reference();
    // The index catches an entry without an id, the set catches the rest, including a second
    // listing of the same id.
    if (i == index || (id && holds(removed, *id))) continue;
    kept.push_back(annots[i]);
  }
  return store_page_annots(document, page_object, std::move(kept));
}

}  // namespace vl::annot
