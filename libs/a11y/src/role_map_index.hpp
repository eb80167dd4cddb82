// A role map with its keys indexed once, for walks that map the types of
// very many elements: each mapping step is one hash look-up instead of a
// scan of a map that may hold millions of keys.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "cos/document.hpp"
#include "cos/resolve.hpp"

namespace vl::a11y::detail {

class RoleMapIndex {
 public:
  // The map must stay alive as long as the index; it may be empty.
  RoleMapIndex(const cos::Document& document, const cos::Resolved<cos::Dictionary>& map);
  // The name after role mapping, as structure::resolve_role gives it.
  std::string resolve(std::string_view name) const;

 private:
  const cos::Document& document_;
  cos::Resolved<cos::Dictionary> map_;
  std::unordered_map<std::string_view, const cos::Object*> values_;
};

}  // namespace vl::a11y::detail
