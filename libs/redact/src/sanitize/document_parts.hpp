// What counting and removing both read: the catalog, entries resolved to
// dictionaries, the objects a save would write, outline actions and the
// form's XFA scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "redact/error.hpp"
#include "redact/sanitize.hpp"

namespace vl::redact::sanitize::detail {

inline constexpr std::string_view kAF = "AF";
inline constexpr std::string_view kCollection = "Collection";
inline constexpr std::string_view kLocked = "Locked";

struct Catalog {
  cos::ObjectId id;
  cos::Dictionary dict;  // a copy
};

// The trailer's /Root as a reference to a dictionary.
std::optional<Catalog> catalog(const cos::Document& document);
// The entry's dictionary (one reference followed) as a copy.
std::optional<cos::Dictionary> resolved_dict(const cos::Document& document, const cos::Dictionary& dict,
                                             std::string_view key);

// Calls visit with each object reachable from the trailer (its security
// dictionary left out), each once, in breadth-first order, up to the
// structure clean-up's bound on visited objects.
void for_each_live_object(const cos::Document& document,
                          const std::function<void(cos::ObjectId, const cos::Object&)>& visit);

// pdfTeX's record of an imported page: the file's name, its page number
// and its whole Info dictionary; and its banner in the trailer.
bool is_tex_key(base::ByteSpan key);

// Data of a category that can sit in any object, not only in the catalog
// and the pages: XMP on images, fonts and forms, associated files, other
// applications' data on forms, and field scripts on field dictionaries
// that are not widgets.
struct LiveKeyCounts {
  std::uint64_t metadata = 0;
  std::uint64_t associated_files = 0;  // the catalog's left out
  std::uint64_t piece_info = 0;
  std::uint64_t field_actions = 0;
};
LiveKeyCounts count_live_keys(const cos::Document& document);
// The keys of the chosen categories taken out of every object a save
// would write.
base::Status<RedactError> strip_live_keys(cos::Document& document, std::span<const SanitizeCategory> categories);

// The titles of the outline items, under the bounds of counting them.
std::vector<std::string> outline_titles(const cos::Document& document, const cos::Dictionary& catalog);
// Calls visit(key, value) for every pair of the name tree under node
// (depth: node's level), levels deeper than kMaxNameTreeDepth left out.
void for_each_name(const cos::Document& document, const cos::Dictionary& node, std::uint64_t depth,
                   const std::function<void(const cos::Object&, const cos::Object&)>& visit);

// Outline items that carry an action.
std::uint64_t count_outline_actions(const cos::Document& document, const cos::Dictionary& catalog);
// Their actions removed; a go-to action becomes the plain destination it
// names, so the bookmark still leads where it did.
base::Status<RedactError> remove_outline_actions(cos::Document& document, const cos::Dictionary& catalog);

// Whether the form's XFA holds a script; one that can't be decoded is
// taken to hold one.
bool xfa_has_script(const cos::Document& document, const cos::Dictionary& form);

}  // namespace vl::redact::sanitize::detail
