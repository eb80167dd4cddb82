// The document information entries (/Info) as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"

namespace vl::engine::detail {

// The trailer's /Info entry as text, when it is a string.
inline std::optional<std::string> info_text(const cos::Document& document, std::string_view key) {
  const cos::Resolved<cos::Dictionary> info = cos::dictionary(document, document.trailer(), cos::names::kInfo);
  const cos::Resolved<cos::Object> value = cos::resolve(document, info, key);
  if (const cos::PdfString* text = value->as_string()) return text->to_text();
  return std::nullopt;
}

}  // namespace vl::engine::detail
