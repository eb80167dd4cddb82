// One walk over the objects a full save would write, for the category data
// that can sit anywhere.
#include <algorithm>
#include <deque>
#include <unordered_set>

#include "cos/names.hpp"
#include "redact/limits.hpp"
#include "redact/tags.hpp"
#include "sanitize/document_parts.hpp"

namespace vl::redact::sanitize::detail {
namespace {

namespace cn = cos::names;

// A field dictionary apart from its widgets: it names the field and is no
// annotation.
bool is_field_dictionary(const cos::Dictionary& dict) {
  // A widget merged with its field has a Subtype, so it fails this test; its actions are handled
  // with the page's annotations instead.
  return !dict.contains_key(cn::kSubtype) && (dict.contains_key(cn::kFT) || dict.contains_key(cn::kT));
}

// A document without a root compares unequal to any id, so the answer is then false.
bool is_catalog(const cos::Document& document, cos::ObjectId id) { return document.root_id() == id; }

// Form XObjects and images: a page imported from another file brings its
// metadata and the other application's data along on them.
bool is_xobject(const cos::Object& object) {
  const cos::Stream* stream = object.as_stream();
  if (stream == nullptr) return false;
  const cos::Object* subtype = stream->dict.get(cn::kSubtype);
  return subtype != nullptr && (subtype->is_name(cn::kForm) || subtype->is_name(cn::kImage));
}

bool has_tex_keys(const cos::Dictionary& dict) {
  return std::any_of(dict.begin(), dict.end(), [](const auto& entry) { return is_tex_key(entry.first); });
}

// The matching keys are copied out first, so the dictionary is not changed while it is being
// looped over.
void remove_tex_keys(cos::Dictionary& dict) {
  std::vector<base::ByteVec> keys;
  for (const auto& [key, value] : dict) {
    if (is_tex_key(key)) keys.push_back(key);
  }
  for (const base::ByteVec& key : keys) dict.remove(base::as_chars(key));
}

}  // namespace

void for_each_live_object(const cos::Document& document,
                          const std::function<void(cos::ObjectId, const cos::Object&)>& visit) {
  std::deque<cos::ObjectId> queue;
  std::unordered_set<std::uint32_t> seen;
  auto note = [&](cos::ObjectId id) {
    // An object is marked when it is queued, not when it is visited, so one referenced from many
    // places or from itself enters the queue once. At the bound nothing new is queued, but what
    // already waits is still visited.
    if (seen.size() < kMaxStructureVisited && seen.insert(id.number).second) queue.push_back(id);
  };
  for (const auto& [key, value] : document.trailer()) {
    // The security dictionary is skipped here, at the start, so the walk does not enter it by way
    // of the trailer's Encrypt entry.
    if (base::as_chars(key) != cn::kEncrypt) value.for_each_reference(note);
  }
  while (!queue.empty()) {
    const cos::ObjectId id = queue.front();
    queue.pop_front();
    const cos::Document::ObjectPtr object = document.object(id.number);
    if (object->is_null()) continue;
    visit(id, *object);
    object->for_each_reference(note);
  }
}

// The dot is part of the prefix: PTEX.FileName matches, PTEXFile does not.
bool is_tex_key(base::ByteSpan key) { return base::as_chars(key).starts_with("PTEX."); }

LiveKeyCounts count_live_keys(const cos::Document& document) {
  LiveKeyCounts counts;
  for_each_live_object(document, [&](cos::ObjectId id, const cos::Object& object) {
    const cos::Dictionary* dict = object.as_dict();
    if (dict == nullptr) return;
    counts.metadata += dict->contains_key(cn::kMetadata) ? 1 : 0;
    // All of a dictionary's TeX keys together count as one, however many there are.
    counts.metadata += has_tex_keys(*dict) ? 1 : 0;
    counts.piece_info += dict->contains_key(cn::kPieceInfo) ? 1 : 0;
    counts.associated_files += dict->contains_key(kAF) && !is_catalog(document, id) ? 1 : 0;
    counts.field_actions += dict->contains_key(cn::kAA) && is_field_dictionary(*dict) ? 1 : 0;
  });
  // The trailer is where the walk starts and is never passed to visit, so its own keys are looked
  // at apart.
  counts.metadata += has_tex_keys(document.trailer()) ? 1 : 0;
  return counts;
}

// Works in two passes: the walk notes the ids of objects with something to strip, then each is
// updated. The document is thus not changed under the walk, and objects with nothing to strip are
// not rewritten. The tests in strips and the removals in the update must stay in step, or a key is
// left behind in an object never noted.
base::Status<RedactError> strip_live_keys(cos::Document& document, std::span<const SanitizeCategory> categories) {
  auto chosen = [&](SanitizeCategory c) {
    return std::find(categories.begin(), categories.end(), c) != categories.end();
  };
  const bool metadata = chosen(SanitizeCategory::Metadata);
  const bool attachments = chosen(SanitizeCategory::Attachments);
  const bool private_data = chosen(SanitizeCategory::PrivateData);
  const bool actions = chosen(SanitizeCategory::LinksActionsScripts);
  if (!metadata && !attachments && !private_data && !actions) return base::ok_status<RedactError>();
  std::vector<cos::ObjectId> holders;
  auto strips = [&](const cos::Object& object, const cos::Dictionary& dict) {
    // Metadata also takes the private data of forms and images, even when that category is not
    // chosen; on other objects PieceInfo goes only with PrivateData.
    return (metadata && (dict.contains_key(cn::kMetadata) || has_tex_keys(dict) ||
                         (is_xobject(object) && dict.contains_key(cn::kPieceInfo)))) ||
           (attachments && dict.contains_key(kAF)) || (private_data && dict.contains_key(cn::kPieceInfo)) ||
           (actions && dict.contains_key(cn::kAA) && is_field_dictionary(dict));
  };
  for_each_live_object(document, [&](cos::ObjectId id, const cos::Object& object) {
    if (const cos::Dictionary* dict = object.as_dict(); dict != nullptr && strips(object, *dict)) {
      holders.push_back(id);
    }
  });
  if (metadata) remove_tex_keys(document.trailer_mut());
  for (const cos::ObjectId id : holders) {
    // Found out before the update, because the callback below gets just the dictionary and cannot
    // tell whether it belongs to a stream.
    const bool xobject = is_xobject(*document.object(id.number));
    const base::Status<cos::Error> updated =
        document.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) {
          if (metadata) {
            d.remove(cn::kMetadata);
            remove_tex_keys(d);
            if (xobject) d.remove(cn::kPieceInfo);
          }
          if (attachments) d.remove(kAF);
          if (private_data) d.remove(cn::kPieceInfo);
          // Tested again because the object may have been noted for another key: a widget stripped
          // of its metadata keeps its AA here.
          if (actions && is_field_dictionary(d)) d.remove(cn::kAA);
        });
    // The first failed update ends the work; objects handled before it stay stripped.
    if (!updated) return base::err(RedactError(updated.error()));
  }
  return base::ok_status<RedactError>();
}

}  // namespace vl::redact::sanitize::detail
