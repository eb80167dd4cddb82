// Documents built by the organisation tests: hand-written objects loaded
// like any file, and short ways to look at what an edit wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/writer.hpp"
#include "organize/pages.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::organize::test {

using testkit::obj;

// The value as PDF text.
inline std::string serialize(const cos::Object& value) {
  base::ByteVec out;
  cos::writer::write_object(value, out);
  return std::string(base::as_chars(out));
}

// A file holding the objects with the trailer entries given.
inline cos::Document load_objects(std::string_view objects, std::string_view trailer = "/Root 1 0 R") {
  return testkit::load_or_fail<cos::Document>(testkit::pdf(objects, trailer));
}

// The object with that number as PDF text.
inline std::string text_of(const cos::Document& document, std::uint32_t number) {
  return serialize(*document.object(number));
}

// One entry of the object's dictionary as PDF text; "-" when absent.
inline std::string entry(const cos::Document& document, std::uint32_t number, std::string_view key) {
  const cos::Document::ObjectPtr object = document.object(number);
  const cos::Dictionary* dict = object->as_dict();
  const cos::Object* value = dict ? dict->get(key) : nullptr;
  return value ? serialize(*value) : "-";
}

// Catalog 1 (with extra catalog entries), page tree root 2, pages 3, 4, ...
// (each with extra page entries), then further objects.
inline std::string pages_objects(int count, std::string_view catalog_extra = "", std::string_view page_extra = "") {
  std::string kids;
  std::string pages;
  for (int i = 0; i < count; ++i) {
    kids += std::to_string(3 + i) + " 0 R ";
    pages += obj(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + std::string(page_extra) + " >>");
  }
  return obj(1, "<< /Type /Catalog /Pages 2 0 R " + std::string(catalog_extra) + " >>") +
         obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>") + pages;
}

inline cos::Document pages_document(int count, std::string_view more = "", std::string_view catalog_extra = "") {
  return load_objects(pages_objects(count, catalog_extra) + std::string(more));
}

// The object numbers of the page list, in order.
inline std::vector<std::uint32_t> page_numbers(const cos::Document& document) {
  std::vector<std::uint32_t> numbers;
  auto pages = read_pages(document);
  if (!pages.ok()) return numbers;
  for (const PageEntry& page : *pages) numbers.push_back(page.id.number);
  return numbers;
}

}  // namespace vl::organize::test
