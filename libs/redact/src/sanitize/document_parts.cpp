/*
 * Reads single facts out of a document: its catalog, a dictionary behind an entry, and whether XFA
 * data holds a script. Dictionaries are handed back as copies, so callers can edit them freely but
 * must store them again for a change to count. A missing or mistyped entry gives an empty
 * optional.
 */
#include "sanitize/document_parts.hpp"

#include <algorithm>

#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::redact::sanitize::detail {
namespace {

namespace cn = cos::names;

constexpr std::string_view kScriptTag = "<script";

bool holds_script(const cos::Document& document, const cos::Object& value) {
  const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(value));
  if (!stream) return false;
  const base::Result<base::ByteVec, cos::Error> data = stream->decode_default();
  // A stream that fails to decode counts as holding a script, so the caller removes it rather than
  // keeps it unread.
  if (!data) return true;
  const std::string_view text = base::as_chars(data.value());
  return text.find(kScriptTag) != std::string_view::npos;
}

}  // namespace

std::optional<Catalog> catalog(const cos::Document& document) {
  const std::optional<cos::ObjectId> root = document.root_id();
  if (!root) return std::nullopt;
  const cos::Document::ObjectPtr object = document.object(root->number);
  const cos::Dictionary* dict = object->as_dict();
  // as_dict also answers for a stream, so streams are ruled out separately.
  if (dict == nullptr || object->as_stream() != nullptr) return std::nullopt;
  return Catalog{*root, *dict};
}

std::optional<cos::Dictionary> resolved_dict(const cos::Document& document, const cos::Dictionary& dict,
                                             std::string_view key) {
  const cos::Resolved<cos::Dictionary> found = cos::dictionary(document, cos::Resolved<cos::Dictionary>(dict), key);
  if (!found) return std::nullopt;
  return *found;
}

bool xfa_has_script(const cos::Document& document, const cos::Dictionary& form) {
  const cos::Resolved<cos::Object> xfa = cos::resolve(document, cos::Resolved<cos::Dictionary>(form), cn::kXFA);
  // XFA is one stream or an array mixing packet names and streams; the names are no streams and so
  // give false.
  if (const cos::Object::Array* parts = xfa->as_array()) {
    return std::any_of(parts->begin(), parts->end(),
                       [&](const cos::Object& part) { return holds_script(document, part); });
  }
  return holds_script(document, *xfa);
}

}  // namespace vl::redact::sanitize::detail
