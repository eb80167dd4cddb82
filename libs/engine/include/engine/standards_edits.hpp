// The PDF/A edit: "Save as PDF/A-2b" or "Save as PDF/A-3b".
#pragma once

#include "preflight/level.hpp"

namespace vl::engine {

// The PDF/A fixes for the level; their report is not kept (a check after
// the edit tells what remains).
struct SaveAsPdfa {
  preflight::PdfaLevel level = preflight::PdfaLevel::Pdfa2b;
  bool operator==(const SaveAsPdfa&) const = default;
};

}  // namespace vl::engine
