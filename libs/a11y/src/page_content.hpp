// A page's content streams decoded and joined, a line feed after each
// stream of an array so tokens never run together.
#pragma once

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/error.hpp"

namespace vl::a11y::detail {

// For reading: a stream that can't be decoded gives what tolerant
// decoding still returns (possibly nothing).
base::ByteVec page_contents(const cos::Document& document, const cos::Dictionary& page);
// For rewriting: every stream decoded strictly, or the first failure, so a
// page is never rewritten from partial data.
base::Result<base::ByteVec, cos::Error> page_contents_strict(const cos::Document& document,
                                                             const cos::Dictionary& page);

}  // namespace vl::a11y::detail
