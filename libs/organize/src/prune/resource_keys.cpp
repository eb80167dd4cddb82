#include "prune/resource_keys.hpp"

#include <utility>

#include "cos/names.hpp"

namespace vl::organize::prune {

namespace names = cos::names;

std::optional<Resources> resources_of(const cos::Document& document, cos::Document::ObjectPtr holder,
                                      const cos::Object* value, std::optional<cos::ObjectId> owner) {
  if (!value) return std::nullopt;
  if (const std::optional<cos::ObjectId> id = value->as_reference()) {
    detail::Followed object = detail::object(document, *id);
    if (!object.dict()) return std::nullopt;
    return Resources{std::move(object), ResourcesKey{ResourcesKey::Kind::Indirect, *id}};
  }
  if (value->kind() != cos::Object::Kind::Dictionary) return std::nullopt;
  std::optional<ResourcesKey> key;
  if (owner) key = ResourcesKey{ResourcesKey::Kind::Inline, *owner};
  return Resources{detail::Followed(std::move(holder), value), key};
}

std::optional<XObjects> xobjects_of(const cos::Document& document, const Resources& resources) {
  const cos::Object* value = resources.dict.dict()->get(names::kXObject);
  if (!value) return std::nullopt;
  if (const std::optional<cos::ObjectId> id = value->as_reference()) {
    detail::Followed object = detail::object(document, *id);
    if (!object.dict()) return std::nullopt;
    return XObjects{std::move(object), XObjectKey{XObjectKey::Kind::Indirect, *id}};
  }
  if (!value->as_dict()) return std::nullopt;
  std::optional<XObjectKey> key;
  if (resources.key) {
    const XObjectKey::Kind kind = resources.key->kind == ResourcesKey::Kind::Indirect
                                      ? XObjectKey::Kind::InResources
                                      : XObjectKey::Kind::InOwnerResources;
    key = XObjectKey{kind, resources.key->id};
  }
  return XObjects{detail::Followed(resources.dict.holder(), value), key};
}

}  // namespace vl::organize::prune
