// Documents built by the model tests: hand-written objects around a filled
// cross-reference table, loaded like any file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../../cos/tests/pdf_template.hpp"
#include "cos/document.hpp"

namespace vl::model::test {

// A file holding the objects (each "N 0 obj ... endobj") with the trailer
// entries given (by default /Root 1 0 R).
inline cos::Document load_objects(std::string_view objects,
                                  std::string_view trailer = "/Root 1 0 R") {
  const std::string text = "%PDF-1.7\n" + std::string(objects) + "{{xref}}trailer\n<< /Size 100000 " +
                           std::string(trailer) + " >>\n{{startxref}}\n%%EOF\n";
  auto loaded = cos::Document::load(cos::test::pdf_bytes(text));
  if (!loaded.ok()) {
    ADD_FAILURE() << "test document does not load: " << loaded.error().fmt();
    return cos::Document::new_document();
  }
  return std::move(loaded).value();
}

// "N 0 obj\n<text>\nendobj\n".
inline std::string obj(int number, std::string_view text) {
  return std::to_string(number) + " 0 obj\n" + std::string(text) + "\nendobj\n";
}

}  // namespace vl::model::test
