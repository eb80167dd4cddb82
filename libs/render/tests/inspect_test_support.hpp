// Small PDFs for the inspection tests: hand-written objects around a filled
// cross-reference table, and the documents they open into.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../../cos/tests/pdf_template.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::render::test {

// "N 0 obj\n<body>\nendobj\n".
inline std::string obj(int number, std::string_view body) {
  return std::to_string(number) + " 0 obj\n" + std::string(body) + "\nendobj\n";
}

// A file of the objects with the trailer entries given.
inline inspect::FileBytes pdf(std::string_view objects, std::string_view trailer = "/Root 1 0 R") {
  return cos::test::pdf_bytes("%PDF-1.7\n" + std::string(objects) + "{{xref}}trailer\n<< /Size 100000 " +
                              std::string(trailer) + " >>\n{{startxref}}\n%%EOF\n");
}

// A catalog (object 1, with extra entries) over a page tree (object 2) of
// `pages` pages numbered from 3, each with extra page entries.
inline std::string document(std::string_view catalog_entries, int pages = 1, std::string_view page_entries = "") {
  std::string kids;
  std::string out = obj(1, "<< /Type /Catalog /Pages 2 0 R " + std::string(catalog_entries) + " >>");
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  out += obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) {
    out += obj(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + std::string(page_entries) + " >>");
  }
  return out;
}

// Three pages that say "Page one" to "Page three" (objects 3, 4, 5) in a
// tree whose second branch (object 6) has a /Kids entry pointing back up to
// the root: a loop, reached after the first two pages.
inline std::string looping_page_tree() {
  const std::string resources = "/Resources << /Font << /F1 10 0 R >> >> /MediaBox [0 0 200 200]";
  std::string out = obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                    obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>") +
                    obj(6, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 2 0 R] /Count 1 >>") +
                    obj(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const char* words[] = {"one", "two", "three"};
  for (int i = 0; i < 3; ++i) {
    const std::string content = std::string("BT /F1 12 Tf 20 100 Td (Page ") + words[i] + ") Tj ET";
    out += obj(3 + i, "<< /Type /Page /Parent " + std::string(i == 2 ? "6" : "2") + " 0 R /Contents " +
                          std::to_string(7 + i) + " 0 R " + resources + " >>");
    out += obj(7 + i, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  return out;
}

// open_document of the file; a failure to open fails the test.
inline inspect::OpenedDocument open(std::string_view objects, std::string_view trailer = "/Root 1 0 R") {
  auto opened = inspect::open_document(pdf(objects, trailer), std::nullopt);
  if (!opened.ok()) {
    ADD_FAILURE() << "does not open: " << opened.error().message();
    return {};
  }
  return std::move(opened).value();
}

}  // namespace vl::render::test
