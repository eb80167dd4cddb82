/*
 * Fills one hash table from a document's two stores of named destinations and answers look-ups
 * from it. The first find runs build, which stores values as they are; a reference is followed
 * only once its name is found. Both stores insert with try_emplace, so reading the old dictionary
 * before the tree decides which entry wins.
 */
#include "detail/named_destination_index.hpp"

#include <utility>

#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "detail/catalog.hpp"
#include "detail/name_tree.hpp"

namespace vl::organize::detail {

namespace names = cos::names;

std::optional<cos::Object> NamedDestinationIndex::find(base::ByteSpan name) {
  if (!table_) build();
  const auto it = table_->find(std::string(base::as_chars(name)));
  if (it == table_->end()) return std::nullopt;
  return *cos::resolve(document_, it->second);
}

void NamedDestinationIndex::build() {
  // Made before the early returns, so a document without a catalog or destinations leaves an empty
  // table and is not read again at the next look-up.
  table_.emplace();
  const std::optional<Catalog> catalog = find_catalog(document_);
  if (!catalog) return;
  const cos::Resolved<cos::Object> dests = cos::resolve(document_, catalog->dict(), names::kDests);
  if (dests->as_dict()) {
    for (const auto& [key, value] : *dests->as_dict()) table_->try_emplace(std::string(base::as_chars(key)), value);
  }
  const cos::Resolved<cos::Object> names_dict = cos::resolve(document_, catalog->dict(), names::kNames);
  const cos::Object* tree = names_dict->as_dict() ? names_dict->as_dict()->get(names::kDests) : nullptr;
  if (!tree) return;
  walk_name_tree(
      document_, *tree,
      [&](const NameTreeNode& node) {
        const cos::Resolved<cos::Object> pairs = cos::resolve(document_, node.dict, names::kNames);
        if (!pairs->as_array()) return;
        const cos::Object::Array& array = *pairs->as_array();
        // A last key without a value is skipped: five elements give two pairs.
        for (std::size_t i = 0; i + 1 < array.size(); i += 2) {
          if (std::optional<base::ByteVec> key = name_key(document_, array[i])) {
            table_->try_emplace(std::string(base::as_chars(*key)), array[i + 1]);
          }
        }
      },
      KidOrder::InOrder);
}

}  // namespace vl::organize::detail
