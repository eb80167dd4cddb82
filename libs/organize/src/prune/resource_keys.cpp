/*
 * Finds a resource dictionary and the /XObject dictionary inside it, and gives each a key built on
 * the object that has to be edited to change it. The result of resources_of feeds xobjects_of,
 * which derives its key from the first one when the /XObject dictionary is written in place.
 */
#include "prune/resource_keys.hpp"

#include <utility>

#include "cos/names.hpp"

namespace vl::organize::prune {

namespace names = cos::names;

namespace {

// The dictionary of an object read by number (a stream's counts).
std::optional<cos::Resolved<cos::Dictionary>> object_dictionary(const cos::Document& document, cos::ObjectId id) {
  const cos::Resolved<cos::Object> object(document.object(id.number));
  if (!object->as_dict()) return std::nullopt;
  return cos::Resolved<cos::Dictionary>(object, object->as_dict());
}

}  // namespace

std::optional<Resources> resources_of(const cos::Document& document, const cos::Resolved<cos::Object>& value,
                                      std::optional<cos::ObjectId> owner) {
  if (!value) return std::nullopt;
  // Keyed by the referenced object, not the owner: two pages that both say /Resources 7 0 R get
  // the same key, Indirect with id 7.
  if (const std::optional<cos::ObjectId> id = value->as_reference()) {
    std::optional<cos::Resolved<cos::Dictionary>> dict = object_dictionary(document, *id);
    if (!dict) return std::nullopt;
    return Resources{std::move(*dict), ResourcesKey{ResourcesKey::Kind::Indirect, *id}};
  }
  // The kind is tested because as_dict() also accepts a stream, which cannot be written in place.
  if (value->kind() != cos::Object::Kind::Dictionary) return std::nullopt;
  std::optional<ResourcesKey> key;
  if (owner) key = ResourcesKey{ResourcesKey::Kind::Inline, *owner};
  return Resources{cos::Resolved<cos::Dictionary>(value, value->as_dict()), key};
}

std::optional<XObjects> xobjects_of(const cos::Document& document, const Resources& resources) {
  const cos::Object* value = resources.dict->get(names::kXObject);
  if (!value) return std::nullopt;
  if (const std::optional<cos::ObjectId> id = value->as_reference()) {
    std::optional<cos::Resolved<cos::Dictionary>> dict = object_dictionary(document, *id);
    if (!dict) return std::nullopt;
    return XObjects{std::move(*dict), XObjectKey{XObjectKey::Kind::Indirect, *id}};
  }
  if (!value->as_dict()) return std::nullopt;
  std::optional<XObjectKey> key;
  // Resources keyed Indirect with id 7 give InResources with id 7; resources keyed Inline with id
  // 5 give InOwnerResources with id 5. Without a resource key the dictionary can still be read but
  // not found again for editing.
  if (resources.key) {
    const XObjectKey::Kind kind = resources.key->kind == ResourcesKey::Kind::Indirect
                                      ? XObjectKey::Kind::InResources
                                      : XObjectKey::Kind::InOwnerResources;
    key = XObjectKey{kind, resources.key->id};
  }
  return XObjects{cos::Resolved<cos::Dictionary>(resources.dict, value->as_dict()), key};
}

}  // namespace vl::organize::prune
