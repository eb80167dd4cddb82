// Runs one step of loading alone on a loaded document, so the tests can
// read a single cross-reference section or chain of a file they built.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "reading/xref_data.hpp"

namespace vl::cos::test {

struct LoaderSteps {
  static base::Result<XrefChain, Error> read_xref_chain(const Document& doc, std::vector<std::string>& warnings) {
    return doc.read_xref_chain(warnings);
  }
  static base::Result<XrefSectionInfo, Error> read_xref_section(const Document& doc, std::uint64_t offset,
                                                                XrefTable& map) {
    return doc.read_xref_section(offset, map);
  }
};

}  // namespace vl::cos::test
