/*
 * Tests whether a destination or action leads to a removed page. An action is reduced to its
 * destination, a named destination is looked up in removed.names, and an explicit one is judged by
 * the page reference at the head of its array. The name lookup works only once that set has been
 * filled by pruning the named destinations.
 */
#include "detail/destination_test.hpp"

#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::organize::detail {

namespace names = cos::names;

namespace {

// An explicit destination already followed: an array, or a dictionary whose
// /D (followed through references) is one.
bool explicit_hits(const cos::Document& document, const cos::Object& destination, const RemovedTargets& removed) {
  // Declared out here because array may point into it after the if block ends.
  cos::Resolved<cos::Object> inner;
  const cos::Object::Array* array = destination.as_array();
  if (const cos::Dictionary* dict = destination.as_dict()) {
    inner = cos::resolve(document, *dict, names::kD);
    array = inner->as_array();
  }
  if (!array || array->empty()) return false;
  // A first element that is not a reference, such as a page number, does not hit.
  const std::optional<cos::ObjectId> page = array->front().as_reference();
  return page && removed.pages.contains(*page);
}

}  // namespace

bool targets_removed_page(const cos::Document& document, const cos::Object* destination,
                          const RemovedTargets& removed) {
  // Names are not looked up here, so the result does not depend on which names were pruned before.
  return destination && explicit_hits(document, *cos::resolve(document, *destination), removed);
}

bool destination_hits(const cos::Document& document, const cos::Object* destination, const RemovedTargets& removed) {
  if (!destination) return false;
  const cos::Resolved<cos::Object> value = cos::resolve(document, *destination);
  if (const cos::PdfString* s = value->as_string())
    return removed.names.contains(std::string(base::as_chars(s->bytes)));
  if (const base::ByteVec* n = value->as_name()) return removed.names.contains(std::string(base::as_chars(*n)));
  return explicit_hits(document, *value, removed);
}

bool action_hits(const cos::Document& document, const cos::Object* action, const RemovedTargets& removed) {
  if (!action) return false;
  const cos::Resolved<cos::Object> value = cos::resolve(document, *action);
  const cos::Dictionary* dict = value->as_dict();
  const cos::Object* type = dict ? dict->get(names::kS) : nullptr;
  // Other action types, such as /URI, do not hit even if they have a /D.
  if (!type || !type->is_name(names::kGoTo)) return false;
  return destination_hits(document, dict->get(names::kD), removed);
}

}  // namespace vl::organize::detail
