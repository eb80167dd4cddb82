// A dictionary entry followed through references: the one resolve-then-read
// helper of this library, to be replaced by the file layer's resolved
// getters.
#pragma once

#include <string_view>

#include "cos/document.hpp"

namespace vl::sign::detail {

inline cos::Document::ObjectPtr resolve_entry(const cos::Document& document, const cos::Dictionary& dict,
                                              std::string_view key) {
  const cos::Object* value = dict.get(key);
  return value ? document.resolve(*value) : document.resolve(cos::Object());
}

}  // namespace vl::sign::detail
