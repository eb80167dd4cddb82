// The annotations of every page, and what counting and removing ask of
// each.
#pragma once

#include <span>
#include <vector>

#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"

namespace vl::redact::sanitize::detail {

// The subtype, empty when missing.
std::string_view subtype_of(const cos::Dictionary& annotation);
// Actions that run when it is used or seen: /AA on any annotation, /A on
// a widget or a screen annotation (a link's /A goes with the link).
bool has_actions(const cos::Dictionary& annotation);
// In a hidden layer; widgets are left to the form-field category.
bool in_hidden_layer(const cos::Document& document, std::span<const cos::ObjectId> hidden,
                     const cos::Dictionary& annotation);

}  // namespace vl::redact::sanitize::detail
