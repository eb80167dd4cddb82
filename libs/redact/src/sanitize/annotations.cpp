/*
 * Answers questions about a single annotation dictionary without changing it; has_actions and
 * in_hidden_layer both depend on subtype_of.
 */
#include "sanitize/annotations.hpp"

#include "cos/names.hpp"
#include "redact/interp/filter.hpp"

namespace vl::redact::sanitize::detail {
namespace {

namespace cn = cos::names;

}  // namespace

std::string_view subtype_of(const cos::Dictionary& annotation) {
  const base::ByteVec* name = annotation.get_name(cn::kSubtype);
  // The view borrows the name's bytes and is valid only while they live.
  return name != nullptr ? base::as_chars(*name) : std::string_view();
}

bool has_actions(const cos::Dictionary& annotation) {
  const std::string_view subtype = subtype_of(annotation);
  return annotation.contains_key(cn::kAA) ||
         ((subtype == cn::kWidget || subtype == cn::kScreen) && annotation.contains_key(cn::kA));
}

bool in_hidden_layer(const cos::Document& document, std::span<const cos::ObjectId> hidden,
                     const cos::Dictionary& annotation) {
  const cos::Object* oc = annotation.get(cn::kOC);
  // is_hidden_group comes last, as it needs an /OC entry to be dereferenced.
  return oc != nullptr && subtype_of(annotation) != cn::kWidget && interp::is_hidden_group(hidden, document, *oc);
}

}  // namespace vl::redact::sanitize::detail
