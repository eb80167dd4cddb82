// annot::EditStamp: the identity and date the engine hands to every
// operation that creates or changes a comment. A plain copyable value.
#pragma once

#include <optional>
#include <string>

namespace vl::annot {

struct EditStamp {
  // Written as NM of a new comment; empty means none. The engine passes a
  // fresh version-4 UUID in lower case.
  std::string name;
  // A PDF date written as M by changes and also as CreationDate of new
  // comments; none writes neither.
  std::optional<std::string> date;

  bool operator==(const EditStamp&) const = default;
};

}  // namespace vl::annot
