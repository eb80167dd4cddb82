// The one page the interpreter's and renderer's fuzz targets draw: 200 ×
// 200 points, with resources and content around objects already added to
// its document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_parser.hpp"
#include "interp/document.hpp"

namespace vl::interp::fuzz {

// The document's bytes with the page added (resources may be null); null
// when it cannot be saved.
inline base::SharedBytes save_page(cos::Document doc, cos::Object resources, std::string_view content) {
  cos::Dictionary page;
  page.set("Type", cos::Object::name("Page"));
  page.set("Parent", cos::Object(cos::ObjectId{1, 0}));
  page.set("MediaBox",
           cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(200), cos::Object(200)}));
  if (resources.as_dict()) page.set("Resources", std::move(resources));
  page.set("Contents",
           cos::Object(doc.add_object(cos::Object(cos::Stream(cos::Dictionary(), base::to_vec(content)))).value()));
  const cos::ObjectId page_id = doc.add_object(cos::Object(std::move(page))).value();
  cos::Dictionary pages;
  pages.set("Type", cos::Object::name("Pages"));
  pages.set("Kids", cos::Object(cos::Object::Array{cos::Object(page_id)}));
  pages.set("Count", cos::Object(1));
  doc.set_object(1, 0, cos::Object(std::move(pages)));
  cos::SaveOptions options;
  options.object_streams = false;
  auto saved = doc.save(options);
  if (!saved.ok()) return nullptr;
  return std::make_shared<const base::ReadOnlyBytes>(std::move(saved->bytes));
}

// The page an input spells: a resources dictionary in PDF syntax, a line
// "%%CONTENT", then the page's content stream (all content without the
// line).
inline base::SharedBytes page_from_input(std::string_view input) {
  constexpr std::string_view kSeparator = "\n%%CONTENT\n";
  const std::size_t at = input.find(kSeparator);
  const std::string_view resources_text = at == std::string_view::npos ? std::string_view() : input.substr(0, at);
  const std::string_view content = at == std::string_view::npos ? input : input.substr(at + kSeparator.size());
  cos::ObjectParser parser(base::as_bytes(resources_text));
  auto resources = parser.parse_object();
  return save_page(cos::Document::new_document(), resources ? std::move(resources).value() : cos::Object(), content);
}

// The interpreter's parse of that page; null unless it parses into one page.
inline std::shared_ptr<const Document> document_from_input(const std::uint8_t* data, std::size_t size) {
  const auto bytes = page_from_input(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!bytes) return nullptr;
  auto doc = Document::parse(bytes, std::nullopt);
  if (!doc.ok() || (*doc)->page_count() != 1) return nullptr;
  return std::move(doc).value();
}

}  // namespace vl::interp::fuzz
