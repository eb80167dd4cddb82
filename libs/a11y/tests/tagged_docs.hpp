// Small tagged documents for the checker's tests, written as PDF objects:
// a catalog (object 1) over pages numbered from 3, plus the test's own
// objects from 20 on.
#pragma once

#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "testkit/load_or_fail.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::a11y::test {

inline std::string stream_obj(int number, std::string_view data, std::string_view entries = "") {
  return testkit::obj(number, "<< /Length " + std::to_string(data.size()) + " " + std::string(entries) +
                                  " >>\nstream\n" + std::string(data) + "\nendstream");
}

inline cos::Document load(std::string_view catalog, int pages, std::string_view page_entries,
                          std::string_view objects) {
  return testkit::load_or_fail<cos::Document>(
      testkit::pdf(testkit::document(catalog, pages, page_entries) + std::string(objects)));
}

}  // namespace vl::a11y::test
