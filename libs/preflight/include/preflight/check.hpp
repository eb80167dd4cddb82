// The PDF/A check: what keeps a document from PDF/A-2b or 3b, and what the
// document declares about itself. Both only read the document and never
// fail; unreadable objects count as absent.
#pragma once

#include <optional>
#include <vector>

#include "cos/document.hpp"
#include "preflight/finding.hpp"
#include "preflight/level.hpp"

namespace vl::preflight {

// The findings in their fixed order, equal ones (clause, message, page)
// kept once.
std::vector<Finding> preflight_check(const cos::Document& document, PdfaLevel level);

// The PDF/A and PDF/UA identification of the XMP metadata and the output
// intents' identifiers.
Conformance conformance(const cos::Document& document);

// The PDF/A identification alone.
std::optional<PdfaId> pdfa_status(const cos::Document& document);

}  // namespace vl::preflight
