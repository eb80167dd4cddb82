// Documents built by the model tests: hand-written objects around a filled
// cross-reference table, loaded like any file.
#pragma once

#include <string_view>

#include "cos/document.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::model::test {

using testkit::obj;

// A file holding the objects (each "N 0 obj ... endobj") with the trailer
// entries given (by default /Root 1 0 R).
inline cos::Document load_objects(std::string_view objects, std::string_view trailer = "/Root 1 0 R") {
  return testkit::load_or_fail<cos::Document>(testkit::pdf(objects, trailer));
}

}  // namespace vl::model::test
