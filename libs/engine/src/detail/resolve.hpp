// A dictionary entry followed through references: the one resolve-then-read
// helper of this library, to be replaced by the file layer's resolved
// getters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"

namespace vl::engine::detail {

inline cos::Document::ObjectPtr resolve_entry(const cos::Document& document, const cos::Dictionary& dict,
                                              std::string_view key) {
  const cos::Object* value = dict.get(key);
  return value ? document.resolve(*value) : document.resolve(cos::Object());
}

// The trailer's /Info entry as text, when it is a string.
inline std::optional<std::string> info_text(const cos::Document& document, std::string_view key) {
  const auto info = resolve_entry(document, document.trailer(), cos::names::kInfo);
  if (!info->as_dict()) return std::nullopt;
  const auto value = resolve_entry(document, *info->as_dict(), key);
  if (const cos::PdfString* text = value->as_string()) return text->to_text();
  return std::nullopt;
}

}  // namespace vl::engine::detail
