#include "model/object_lookup.hpp"

#include <algorithm>
#include <vector>

#include "cos/limits.hpp"

namespace vl::model {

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

}  // namespace vl::model
