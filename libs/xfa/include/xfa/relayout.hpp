// Laying a form out again after its scripts changed its data or the
// presence of its objects: the fields an earlier layout wrote leave the
// AcroForm and the new pages and fields take their place.
#pragma once

#include "base/result.hpp"
#include "cos/document.hpp"
#include "xfa/error.hpp"
#include "xfa/model.hpp"
#include "xfa/render.hpp"

namespace vl::xfa::script {

// The form model as parsed from the document, laid out with the document's
// current data and stored overrides. The document changes only on success:
// a failure at any step leaves its page tree, AcroForm and catalog as they
// were.
base::Result<RenderOutcome, Error> relayout(cos::Document& document, const model::Template& form);

}  // namespace vl::xfa::script
