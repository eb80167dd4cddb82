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
using testkit::looping_page_tree;
using testkit::obj;
using testkit::pdf;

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
