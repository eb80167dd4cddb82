// The PDF/A fix: brings a document as close to a level as can be done
// without touching page content, then checks it again.
#pragma once

#include <string>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"
#include "preflight/finding.hpp"
#include "preflight/level.hpp"

namespace vl::preflight {

struct FixReport {
  std::vector<std::string> changes;  // one text per change, in the order made
  std::vector<Finding> remaining;    // preflight_check of the changed document
};

// Changes document in place, step by step, and does not roll back: a
// caller that must restore it on an error works on a copy. The metadata
// identifies the file as level only when no finding the fix can't remove
// is left. Fails with the document error of a write that failed, or a
// syntax error at byte 0 ("no catalog") without a /Root reference.
base::Result<FixReport, cos::Error> preflight_fix(cos::Document& document, PdfaLevel level);

}  // namespace vl::preflight
