// Small PDFs for the inspection tests (the test support's builders) and
// the documents they open into.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "render/inspect/open_document.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::render::test {

using testkit::document;
using testkit::obj;
using testkit::pdf;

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
