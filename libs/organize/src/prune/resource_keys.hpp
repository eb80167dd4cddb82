// Where a resource dictionary, and the /XObject dictionary inside it, live:
// one dictionary reached from several pages or forms is known as the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "cos/resolve.hpp"

namespace vl::organize::prune {

struct ResourcesKey {
  enum class Kind : std::uint8_t {
    Indirect,  // the resource dictionary is the object id
    Inline,    // it sits under /Resources of the page or form id (its owner)
  };
  Kind kind = Kind::Indirect;
  cos::ObjectId id;
  bool operator==(const ResourcesKey&) const = default;
};

struct XObjectKey {
  enum class Kind : std::uint8_t {
    Indirect,          // the /XObject dictionary is the object id
    InResources,       // it sits under /XObject of the resource dictionary id
    InOwnerResources,  // ... of the resource dictionary under /Resources of id
  };
  Kind kind = Kind::Indirect;
  cos::ObjectId id;
  bool operator==(const XObjectKey&) const = default;
};

// A resource dictionary held for reading; no key when it sits in an owner
// that is not an object of its own (its inline /XObject can't be pruned).
struct Resources {
  cos::Resolved<cos::Dictionary> dict;  // never empty
  std::optional<ResourcesKey> key;
};

struct XObjects {
  cos::Resolved<cos::Dictionary> dict;  // never empty
  std::optional<XObjectKey> key;
};

// The /Resources value of a page or form (owner: its object id when it has
// one): a reference gives the referenced dictionary (a stream's counts)
// keyed Indirect, a dictionary in place is keyed Inline with the owner.
// None when it names no dictionary.
std::optional<Resources> resources_of(const cos::Document& document, const cos::Resolved<cos::Object>& value,
                                      std::optional<cos::ObjectId> owner);
// The /XObject dictionary of a resource dictionary; none when absent or not
// a dictionary.
std::optional<XObjects> xobjects_of(const cos::Document& document, const Resources& resources);

}  // namespace vl::organize::prune

template <>
struct std::hash<vl::organize::prune::ResourcesKey> {
  std::size_t operator()(const vl::organize::prune::ResourcesKey& key) const noexcept {
    return std::hash<vl::cos::ObjectId>{}(key.id) * 3 + static_cast<std::size_t>(key.kind);
  }
};

template <>
struct std::hash<vl::organize::prune::XObjectKey> {
  std::size_t operator()(const vl::organize::prune::XObjectKey& key) const noexcept {
    return std::hash<vl::cos::ObjectId>{}(key.id) * 3 + static_cast<std::size_t>(key.kind);
  }
};
