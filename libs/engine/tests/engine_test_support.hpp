// Small PDFs the engine tests build with the file layer itself.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "cos/document.hpp"
#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "engine/engine.hpp"

namespace vl::engine::test {

// A one-page document with a title, written as a full file.
inline FileBytes one_page_pdf(std::string_view title = "Quarterly report") {
  namespace names = cos::names;
  cos::Document doc = cos::Document::new_document();
  const cos::ObjectId pages{1, 0};
  cos::Dictionary page;
  page.set(names::kType, cos::Object::name("Page"));
  page.set(names::kParent, cos::Object(pages));
  page.set(names::kMediaBox, cos::Object(cos::Object::Array{cos::Object(0), cos::Object(0), cos::Object(612), cos::Object(792)}));
  const cos::ObjectId page_id = doc.add_object(cos::Object::from_dictionary(std::move(page))).value();
  (void)doc.update_dictionary(pages.number, 0, [&](cos::Dictionary& d) {
    d.set(names::kKids, cos::Object(cos::Object::Array{cos::Object(page_id)}));
    d.set(names::kCount, cos::Object(1));
  });
  cos::Dictionary info;
  info.set(names::kTitle, cos::Object::from_string(cos::PdfString::from_text(title)));
  const cos::ObjectId info_id = doc.add_object(cos::Object::from_dictionary(std::move(info))).value();
  doc.trailer_mut().set(names::kInfo, cos::Object(info_id));
  cos::SaveOptions options;
  options.object_streams = false;
  return std::make_shared<const base::ByteVec>(doc.save(options).value().bytes);
}

inline ProtectWithPassword protect(std::optional<std::string> open, std::optional<std::string> owner = std::nullopt) {
  ProtectionSettings settings;
  settings.open_password = std::move(open);
  settings.permissions_password = std::move(owner);
  return ProtectWithPassword{settings};
}

inline std::string text(const base::Result<std::string, EngineError>& r) {
  return r.ok() ? r.value() : r.error().message();
}

inline std::string text(const base::Status<EngineError>& r) { return r.ok() ? "ok" : r.error().message(); }

}  // namespace vl::engine::test
