// The state of one filter run (the page's, or one form's) and the XObject
// handler it calls at each Do.
#pragma once

#include <vector>

#include "content/operation.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "redact/interp/filter.hpp"

namespace vl::redact::interp::detail {

// What becomes of a Do.
struct XObjectAnswer {
  enum class Kind { Keep, Remove, Replace };
  Kind kind = Kind::Keep;
  content::Operation replacement;  // Replace only
};

// Decides the fate of the XObject a Do paints; the XObject copy and the
// output get the new XObjects, the document their objects.
XObjectAnswer redact_xobject(cos::Document& document, FilterContext& context, const content::Operation& op,
                             const GraphicsState& state, const cos::Dictionary& resources, cos::Dictionary& xobjects,
                             FilterOutput& output);

// "VLRedacted{n}", unique in the XObject copy and in the context's names.
std::string new_xobject_name(FilterContext& context, const cos::Dictionary& xobjects);

// The font a Tf names, from the cache or the Font copy (the default font
// when missing), stored in the cache.
LoadedFont font_for(const cos::Document& document, FilterContext& context, const cos::Dictionary& fonts,
                    const base::ByteVec& name);

// The names the content invokes with Do.
std::vector<std::string> invoked_names(base::ByteSpan content);

// The XObject entries of resources that content no longer invokes taken
// out, so a replaced or removed XObject is not written any more. Whether
// something went.
bool drop_unused_xobjects(const cos::Document& document, cos::Dictionary& resources,
                          std::span<const base::ByteVec> content);

}  // namespace vl::redact::interp::detail
