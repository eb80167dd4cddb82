// FDF comments: each dictionary copied whole (bounded, without streams)
// onto the page its /Page names.
#include <map>

#include "comment_import.hpp"
#include "cos/names.hpp"
#include "direct_copy.hpp"
#include "formats.hpp"
#include "placement.hpp"
#include "xfdf/limits.hpp"
#include "xfdf/tables.hpp"

namespace vl::xfdf::detail {

namespace names = cos::names;

namespace {

// A reply link to set once all comments are placed: the target's object in the FDF file and, as a
// second way to find it, the target's name.
struct Reply {
  std::optional<cos::ObjectId> fdf_target;
  cos::ObjectId comment;
  std::optional<std::string> target_name;
};

}  // namespace

// Works in two passes, because a reply may be listed before the comment it answers: first the
// comments are copied and placed, then the links are set. Unusable elements are skipped; only too
// many comments or a failed write is an error.
base::Result<std::uint64_t, Error> import_fdf_comments(const cos::Document& fdf, const cos::Dictionary& fdf_dict,
                                                       cos::Document& document) {
  const cos::Object* annots_entry = fdf_dict.get(names::kAnnots);
  if (annots_entry == nullptr) return std::uint64_t{0};
  const auto annots = follow(fdf, *annots_entry);
  const cos::Object::Array* list = annots->as_array();
  if (list == nullptr) return std::uint64_t{0};
  Placement placement(document);
  std::map<cos::ObjectId, cos::ObjectId> copies;
  std::vector<Reply> replies;
  std::uint64_t added = 0;
  for (const cos::Object& element : *list) {
    const auto target = follow(fdf, element);
    const cos::Dictionary* source = target->as_dict();
    if (source == nullptr) continue;
    cos::Dictionary dict = *source;
    // Taken out before the copy, which would otherwise pull the whole answered comment into this
    // one.
    const std::optional<cos::Object> irt = dict.remove(names::kIRT);
    auto copied = copy_direct(fdf, cos::Object(std::move(dict)), element.as_reference());
    if (!copied) continue;
    cos::Dictionary& annotation = *copied->as_dict_mut();
    const cos::Object* page_entry = annotation.get(names::kPage);
    const auto page = page_entry != nullptr ? page_entry->as_i64() : std::nullopt;
    // /Page counts from 0, so in a document of three pages 0 to 2 pass. The sign is checked before
    // the cast, which would turn -1 into a huge number.
    if (!page || *page < 0 || static_cast<std::uint64_t>(*page) >= placement.page_count()) continue;
    const base::ByteVec* subtype = annotation.get_name(names::kSubtype);
    if (subtype == nullptr || !kind_of_subtype(base::as_chars(*subtype))) continue;
    const auto index = static_cast<std::size_t>(*page);
    annotation.remove(names::kPage);
    annotation.set(names::kP, placement.page_id(index));
    // Tested only for a comment that is ready to be added, so skipped elements don't use up the
    // limit.
    if (added == kMaxComments) return base::err(Error(Error::TooManyEntries{}));
    VL_TRY(const cos::ObjectId id, placement.add(index, std::move(annotation)));
    // An object listed twice keeps its last copy as the reply target.
    if (auto fdf_id = element.as_reference()) copies[*fdf_id] = id;
    if (irt) {
      Reply reply{irt->as_reference(), id, std::nullopt};
      const auto irt_target = follow(fdf, *irt);
      if (const cos::Dictionary* d = irt_target->as_dict()) reply.target_name = dict_text(fdf, *d, names::kNM);
      replies.push_back(std::move(reply));
    }
    ++added;
  }
  VL_CHECK(placement.commit());
  for (const Reply& reply : replies) {
    std::optional<cos::ObjectId> target;
    if (reply.fdf_target) {
      if (auto it = copies.find(*reply.fdf_target); it != copies.end()) target = it->second;
    }
    // The name serves when the target was given directly or was not among the comments copied.
    if (!target && reply.target_name) target = placement.find_by_name(*reply.target_name);
    // A comment must not become a reply to itself; a link without a target is dropped and the
    // comment stays.
    if (!target || *target == reply.comment) continue;
    VL_CHECK(document.update_dictionary(reply.comment.number, reply.comment.generation,
                                        [&](cos::Dictionary& d) { d.set(names::kIRT, *target); }));
  }
  return added;
}

}  // namespace vl::xfdf::detail
