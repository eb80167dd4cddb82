// The PDF/A edit: "Save as PDF/A-2b" or "Save as PDF/A-3b", and the PDF/A
// copy made without changing the document.
#pragma once

#include <vector>

#include "engine/file_bytes.hpp"
#include "preflight/finding.hpp"
#include "preflight/level.hpp"

namespace vl::engine {

// The PDF/A fixes for the level; their report is not kept (a check after
// the edit tells what remains).
struct SaveAsPdfa {
  preflight::PdfaLevel level = preflight::PdfaLevel::Pdfa2b;
  bool operator==(const SaveAsPdfa&) const = default;
};

// What the fixes left a copy breaking, and its bytes only when nothing is
// left.
struct PdfaCopy {
  std::vector<preflight::Finding> remaining;
  FileBytes bytes;
};

}  // namespace vl::engine
