// How the check and the fix read a document: the catalog, its XMP, single
// names, actions, and every object with the dictionaries nested in it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "cos/resolve.hpp"

namespace vl::preflight::detail {

using Value = cos::Resolved<cos::Object>;
using Dict = cos::Resolved<cos::Dictionary>;

// The /Root object's dictionary as a copy; empty when there is none.
cos::Dictionary catalog(const cos::Document& document);

// The decoded /Metadata stream as UTF-8 text, none when the document has no
// readable one.
std::optional<std::string> read_xmp(const cos::Document& document, const cos::Dictionary& catalog);

// The name stored directly under key, as UTF-8 text.
std::optional<std::string> name_text(const cos::Dictionary& dict, std::string_view key);
bool is_name_in(const std::optional<std::string>& name, std::span<const std::string_view> list);

// Whether D is an action (not a structure element, which also has /S).
bool is_action(const cos::Dictionary& dict);
// Whether value leads to null or to a forbidden action.
bool is_forbidden_action(const cos::Document& document, const cos::Object& value);
bool has_forbidden_type(const cos::Dictionary& dict);

// Every live object with its id, in ascending number order.
void for_each_object(const cos::Document& document,
                     const std::function<void(cos::ObjectId, const cos::Object&)>& visit);

// Every dictionary stored directly inside value (value's own first when it
// is one), depth-first, at most kMaxNestingDepth deep; references are not
// followed. visit answers whether to look inside the dictionary.
void for_each_nested_dictionary(const cos::Object& value,
                                const std::function<bool(const cos::Dictionary&, bool top)>& visit);

}  // namespace vl::preflight::detail
