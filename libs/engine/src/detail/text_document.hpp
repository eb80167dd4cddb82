// The session's current bytes read by the viewing reader, for work on the
// pages' extracted text.
#pragma once

#include <memory>

#include "engine/session.hpp"
#include "interp/document.hpp"

namespace vl::engine::detail {

// None when the bytes cannot be read.
std::shared_ptr<const interp::Document> text_document(const Document& session);

}  // namespace vl::engine::detail
