// The print-ready PDF: one page per sheet at its final size, each source
// page drawn from a form XObject of its content with the printable
// annotations' appearances flattened on top. Unencrypted, without a
// document information dictionary.
#pragma once

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "print/error.hpp"
#include "print/settings.hpp"

namespace vl::print {

// The layout's errors unchanged; Invalid "page {n} is too large to print"
// for a page whose content passes kMaxPageContentBytes; the save's failure
// as Pdf. The document itself is not changed.
base::Result<base::ByteVec, Error> build_print_document(const cos::Document& document, const Settings& settings);

}  // namespace vl::print
