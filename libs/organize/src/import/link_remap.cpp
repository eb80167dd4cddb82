/*
 * Translates destinations and go-to actions from source pages to their copies. Each form of
 * destination is reduced, step by step, to an explicit array whose first element is looked up in
 * the state's page map; a miss gives none. That map has to hold the ids of all pages being copied
 * before the first link is translated. Setting /P is a separate, last pass over the finished
 * annotations.
 */
#include "import/link_remap.hpp"

#include <memory>
#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/named_destination_index.hpp"
#include "organize/limits.hpp"

namespace vl::organize::import {

namespace names = cos::names;

namespace {

bool holds_reference(const cos::Object& value) {
  bool found = false;
  value.for_each_reference([&](cos::ObjectId) { found = true; });
  return found;
}

// Built at the first named destination and kept in the state, so further lookups reuse it; a state
// made from SourcePages brings one along.
detail::NamedDestinationIndex& named(CopyState& state) {
  if (!state.named_destinations) {
    state.named_destinations = std::make_shared<detail::NamedDestinationIndex>(*state.source);
  }
  return *state.named_destinations;
}

}  // namespace

// The depth counts steps of all kinds together, so a name whose dictionary leads back to the same
// name ends with none instead of recursing forever. A name leading to a dictionary with an array
// in /D uses depths 0, 1 and 2.
std::optional<cos::Object> remap_destination(CopyState& state, const cos::Object& destination, std::uint8_t depth) {
  if (depth > kMaxCopiedDestinationDepth) return std::nullopt;
  const auto next = static_cast<std::uint8_t>(depth + 1);
  if (const cos::PdfString* s = destination.as_string()) {
    const std::optional<cos::Object> found = named(state).find(s->bytes);
    return found ? remap_destination(state, *found, next) : std::nullopt;
  }
  if (const base::ByteVec* name = destination.as_name()) {
    const std::optional<cos::Object> found = named(state).find(*name);
    return found ? remap_destination(state, *found, next) : std::nullopt;
  }
  if (const cos::Object::Array* array = destination.as_array()) {
    if (array->empty()) return std::nullopt;
    const std::optional<cos::ObjectId> page = array->front().as_reference();
    // A destination giving its page as a number is not translated and gives none.
    if (!page) return std::nullopt;
    const auto mapped = state.pages.find(*page);
    if (mapped == state.pages.end()) return std::nullopt;
    cos::Object::Array remapped;
    remapped.reserve(array->size());
    // If page 12 was copied to 40, [12 0 R /XYZ 0 700 null] becomes [40 0 R /XYZ 0 700 null].
    remapped.emplace_back(mapped->second);
    // A view element naming something else than a plain value reads as null.
    for (std::size_t i = 1; i < array->size(); ++i) {
      remapped.push_back(plain_value(*state.source, (*array)[i]).value_or(cos::Object()));
    }
    return cos::Object(std::move(remapped));
  }
  if (destination.kind() == cos::Object::Kind::Dictionary) {
    const cos::Object* inner = destination.as_dict()->get(names::kD);
    return inner ? remap_destination(state, *inner, next) : std::nullopt;
  }
  if (destination.as_reference()) {
    const cos::Resolved<cos::Object> value = cos::resolve(*state.source, destination);
    return remap_destination(state, *value, next);
  }
  return std::nullopt;
}

std::optional<cos::Object> plain_value(const cos::Document& source, const cos::Object& value) {
  const cos::Resolved<cos::Object> followed = cos::resolve(source, value);
  // A reference nested anywhere in the value counts too, since its number belongs to the source.
  if (holds_reference(*followed)) return std::nullopt;
  return *followed;
}

std::optional<cos::Object> find_named_destination(const cos::Document& document, base::ByteSpan name) {
  // Makes an index for this one lookup; code with a CopyState uses the state's shared one.
  return detail::NamedDestinationIndex(document).find(name);
}

std::optional<cos::Object> copy_link_destination(CopyState& state, const cos::Object& dest) {
  const cos::Resolved<cos::Object> value = cos::resolve(*state.source, dest);
  return remap_destination(state, *value);
}

std::optional<cos::Object> copy_link_action(CopyState& state, cos::Document& target, const cos::Object& action) {
  const cos::Resolved<cos::Object> value = cos::resolve(*state.source, action);
  const cos::Dictionary* dict = value->as_dict();
  if (!dict) return std::nullopt;
  const cos::Object* kind = dict->get(names::kS);
  if (kind && kind->is_name(names::kGoTo)) {
    const cos::Object* d = dict->get(names::kD);
    if (!d) return std::nullopt;
    std::optional<cos::Object> remapped = remap_destination(state, *cos::resolve(*state.source, *d));
    if (!remapped) return std::nullopt;
    // Built anew from two entries, so anything else in the go-to, such as /Next, is not carried
    // over.
    return cos::Object(
        cos::Dictionary::from_iter({{names::kS, cos::Object::name(names::kGoTo)}, {names::kD, std::move(*remapped)}}));
  }
  return cos::Object(copy_dictionary(state, target, *dict));
}

void fix_annotations(const CopyState& state, cos::Document& target, const IdMap& annotation_pages) {
  // Both the listed ids and the map's keys are target ids. Annotations that were copied but placed
  // in no page's /Annots have no map entry and keep the /P they have.
  for (const cos::ObjectId id : state.annots) {
    const auto page = annotation_pages.find(id);
    if (page == annotation_pages.end()) continue;
    // An annotation object replaced by something else since is passed over.
    (void)target.set_dictionary_entry(id.number, id.generation, names::kP, cos::Object(page->second));
  }
}

}  // namespace vl::organize::import
