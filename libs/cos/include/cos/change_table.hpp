// cos::ChangeTable: a document's edits by object number. Edits number their
// objects upwards from the file's last one, so they are held in a
// NumberTable as the cross-reference entries are.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "cos/number_table.hpp"
#include "cos/object.hpp"

namespace vl::cos {

// GCC 12 at -O2 and above takes moving a table of optional changes for
// reading the absent ones.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// One entry of the change table: a replacement (the number now holds object
// with this generation) or a deletion (object is nullptr; the generation is
// the one the number carries from now on).
struct Change {
  std::uint16_t generation = 0;
  std::shared_ptr<const Object> object;

  static Change replacement(std::uint16_t generation, std::shared_ptr<const Object> object) {
    if (!object) object = std::make_shared<const Object>();
    return {generation, std::move(object)};
  }
  static Change deletion(std::uint16_t generation) { return {generation, nullptr}; }
  bool is_deletion() const { return object == nullptr; }
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using ChangeTable = NumberTable<Change>;

}  // namespace vl::cos
