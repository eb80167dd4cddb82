/*
 * Decodes page content and walks its operators for Do, recording under each /XObject dictionary's
 * key the names drawn through it. scan() and scan_form() call each other: a Do that names a form
 * leads into that form's content, read with the form's own resources or else the invoking ones.
 * Results from separate calls gather in one ScanState, where names_in_use holds what was seen
 * drawn and kept_whole marks dictionaries whose use could not be fully read.
 */
#include "prune/content_scan.hpp"

#include <optional>

#include "content/operation_reader.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "organize/limits.hpp"

namespace vl::organize::prune {

namespace names = cos::names;

std::optional<base::ByteVec> page_content(const cos::Document& document, const cos::Object& contents) {
  const cos::Resolved<cos::Object> value = cos::resolve(document, contents);
  if (const cos::Stream* stream = value->as_stream()) {
    auto decoded = stream->decode_default();
    if (!decoded.ok()) return std::nullopt;
    return std::move(decoded).value();
  }
  base::ByteVec joined;
  const cos::Object::Array* array = value->as_array();
  // A value that is neither stream nor array gives empty content, not none, so the caller can tell
  // a blank page from one that failed to decode.
  if (!array) return joined;
  for (const cos::Object& element : *array) {
    const cos::Resolved<cos::Object> part = cos::resolve(document, element);
    const cos::Stream* stream = part->as_stream();
    if (!stream) continue;
    auto decoded = stream->decode_default();
    if (!decoded.ok()) return std::nullopt;
    joined.insert(joined.end(), decoded->begin(), decoded->end());
    // Without the line feed, a stream ending in "/Im1" and a next one starting with "Do" would run
    // together as the single name "/Im1Do".
    joined.push_back('\n');
  }
  return joined;
}

void ContentScanner::keep_whole(const Resources& resources) {
  const std::optional<XObjects> xobjects = xobjects_of(document_, resources);
  if (xobjects && xobjects->key) state_.kept_whole.insert(*xobjects->key);
}

// Glyphs of such a font draw with the resources of the content that uses it. Their streams are not
// read here, so the names they draw would look unused.
bool ContentScanner::has_type3_font_without_resources(const Resources& resources) const {
  const cos::Resolved<cos::Object> fonts = cos::resolve(document_, resources.dict, names::kFont);
  if (!fonts->as_dict()) return false;
  for (const auto& [name, value] : *fonts->as_dict()) {
    const cos::Resolved<cos::Object> font = cos::resolve(document_, value);
    const cos::Dictionary* dict = font->as_dict();
    const cos::Object* subtype = dict ? dict->get(names::kSubtype) : nullptr;
    if (subtype && subtype->is_name(names::kType3) && !dict->contains_key(names::kResources)) return true;
  }
  return false;
}

void ContentScanner::scan(base::ByteSpan content, const Resources& resources, std::size_t depth) {
  const std::optional<XObjects> xobjects = xobjects_of(document_, resources);
  if (!xobjects) return;
  if (depth > kMaxPruneFormDepth || has_type3_font_without_resources(resources)) {
    if (xobjects->key) state_.kept_whole.insert(*xobjects->key);
    return;
  }
  if (resources.key && scanned_keys_.insert(*resources.key).second) state_.scanned_resources.push_back(resources);
  std::unordered_set<std::string>* in_use = nullptr;
  content::OperationReader reader(content);
  while (reader.next()) {
    if (reader.keyword() != "Do" || reader.operands().empty()) continue;
    const base::ByteVec* name = reader.operands().front().as_name();
    if (!name) continue;
    if (xobjects->key) {
      // The pointer stays valid while nested forms add other dictionaries, because an
      // unordered_map does not move its elements when it grows. A dictionary that no Do draws from
      // gets no entry.
      if (!in_use) in_use = &state_.names_in_use[*xobjects->key];
      in_use->emplace(base::as_chars(*name));
    }
    const cos::Object* value = xobjects->dict->get(*name);
    const std::optional<cos::ObjectId> id = value ? value->as_reference() : std::nullopt;
    if (!id) continue;
    const cos::Resolved<cos::Object> form(document_.object(id->number));
    const cos::Stream* stream = form->as_stream();
    const cos::Object* subtype = stream ? stream->dict.get(names::kSubtype) : nullptr;
    if (subtype && subtype->is_name(names::kForm)) scan_form(form, *id, resources, depth + 1);
  }
}

void ContentScanner::scan_form(const cos::Resolved<cos::Object>& form, cos::ObjectId id, const Resources& invoking,
                               std::size_t depth) {
  const cos::Stream& stream = *form->as_stream();
  std::optional<Resources> resources;
  if (const cos::Object* own = stream.dict.get(names::kResources)) {
    resources = resources_of(document_, cos::Resolved<cos::Object>(form, own), id);
    if (!resources) return;
  } else {
    resources = invoking;
  }
  if (!resources->key) return;
  // A form first read at depth 3 and met again at depth 1 is stored as 1 and read once more, since
  // forms nested in it may now fall within the limit. Met again at depth 2, it stops here.
  const auto [visit, first] = form_depths_.try_emplace(FormVisit{id, *resources->key}, depth);
  if (!first) {
    if (visit->second <= depth) return;
    visit->second = depth;
  }
  // Tested before decoding, so a form past the limit costs no decode; one exactly at the limit is
  // still read.
  if (depth > kMaxPruneFormDepth) {
    keep_whole(*resources);
    return;
  }
  auto decoded = stream.decode_default();
  if (!decoded.ok()) {
    keep_whole(*resources);
    return;
  }
  scan(decoded.value(), *resources, depth);
}

}  // namespace vl::organize::prune
