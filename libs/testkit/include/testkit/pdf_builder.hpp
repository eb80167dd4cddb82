// Small PDFs built in code for the tests of the interpreter and of what
// draws or reads its pages: objects written in PDF syntax, pages with their
// content, saved through the file layer and parsed by the interpreter.
// Header-only: a test that includes it links the file layer and the
// interpreter itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_parser.hpp"
#include "interp/document.hpp"

namespace vl::testkit {

// One object written in PDF syntax ("<< /Type /Font >>", "[0 0 10 10]",
// "5 0 R"); Null when the text does not parse.
inline cos::Object cos_object(std::string_view text) {
  cos::ObjectParser lexer(base::as_bytes(text));
  auto parsed = lexer.parse_object();
  return parsed ? std::move(parsed).value() : cos::Object();
}

inline cos::Dictionary cos_dictionary(std::string_view text) {
  const cos::Object o = cos_object(text);
  return o.as_dict() ? *o.as_dict() : cos::Dictionary();
}

class PdfBuilder {
 public:
  PdfBuilder() : doc_(cos::Document::new_document()) {}

  cos::ObjectId add(cos::Object object) { return doc_.add_object(std::move(object)).value(); }
  cos::ObjectId add(std::string_view text) { return add(cos_object(text)); }
  cos::ObjectId add(const char* text) { return add(cos_object(text)); }
  cos::ObjectId add(const std::string& text) { return add(cos_object(text)); }
  cos::ObjectId add_stream(std::string_view dictionary, std::string_view data) {
    return add(cos::Object(cos::Stream(cos_dictionary(dictionary), base::to_vec(data))));
  }

  // A page with the given content; extra holds further page entries in PDF
  // syntax (without the brackets), e.g. "/MediaBox [0 0 200 100] /Resources 5 0 R".
  cos::ObjectId add_page(std::string_view content, std::string_view extra = "/MediaBox [0 0 200 200]") {
    const cos::ObjectId contents = add_stream("<< >>", content);
    cos::Dictionary page = cos_dictionary("<< /Type /Page /Parent 1 0 R " + std::string(extra) + " >>");
    page.set("Contents", cos::Object(contents));
    const cos::ObjectId id = add(cos::Object(std::move(page)));
    kids_.push_back(cos::Object(id));
    return id;
  }

  // Replaces object id (to make references that point forward).
  void set(cos::ObjectId id, cos::Object object) { doc_.set_object(id.number, id.generation, std::move(object)); }

  base::SharedBytes bytes() {
    cos::Dictionary pages = cos_dictionary("<< /Type /Pages >>");
    pages.set("Kids", cos::Object(kids_));
    pages.set("Count", cos::Object(static_cast<std::int64_t>(kids_.size())));
    doc_.set_object(1, 0, cos::Object(std::move(pages)));
    cos::SaveOptions options;
    options.object_streams = false;
    return std::make_shared<const base::ReadOnlyBytes>(doc_.save(options).value().bytes);
  }

  std::shared_ptr<const interp::Document> document(std::optional<std::string_view> password = std::nullopt) {
    return interp::Document::parse(bytes(), password).value();
  }

  cos::Document& file() { return doc_; }

 private:
  cos::Document doc_;
  cos::Object::Array kids_;
};

}  // namespace vl::testkit
