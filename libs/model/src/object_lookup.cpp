/*
 * Resolves references for the model code through a lookup function, with chains bounded in length
 * and checked for cycles.
 */
#include "model/object_lookup.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "cos/limits.hpp"

namespace vl::model {

// The returned function and its copies share held, which keeps each object found alive, so
// pointers stay valid while one copy lives. The document must outlive them all, and the list is
// not locked against use from several threads.
ObjectLookup document_lookup(const cos::Document& document) {
  auto held = std::make_shared<std::vector<cos::Document::ObjectPtr>>();
  return [&document, held](cos::ObjectId id) -> const cos::Object* {
    auto object = document.try_object(id.number);
    if (!object.ok() || object.value()->is_null()) return nullptr;
    held->push_back(std::move(object).value());
    return held->back().get();
  };
}

// No value means a cycle or an overlong chain; a reference to nothing gives the static Null,
// flagged true.
std::optional<Followed> follow(const ObjectLookup& lookup, const cos::Object& value) {
  static const cos::Object kNull;
  const cos::Object* current = &value;
  std::vector<cos::ObjectId> chain;
  while (const std::optional<cos::ObjectId> id = current->as_reference()) {
    if (chain.size() >= cos::kMaxReferenceChain || std::find(chain.begin(), chain.end(), *id) != chain.end()) {
      return std::nullopt;
    }
    chain.push_back(*id);
    current = lookup(*id);
    if (!current) return Followed{&kNull, true};
  }
  return Followed{current, false};
}

const cos::Object* followed(const cos::Dictionary& dict, cos::KeyView key, const ObjectLookup& lookup) {
  const cos::Object* value = dict.get(key);
  if (!value) return nullptr;
  const std::optional<Followed> end = follow(lookup, *value);
  return end ? end->object : nullptr;
}

}  // namespace vl::model
