// Engine::new_document_bytes with the file handed to a sink as it is made.
#pragma once

#include <span>

#include "cos/document.hpp"
#include "cos/streamed_save.hpp"
#include "engine/engine.hpp"

namespace vl::engine::detail {

// A sink that refuses a piece gives WriteFailed "the file could not be
// written".
base::Status<EngineError> write_new_document(const Engine& engine, cos::Document document,
                                             std::span<const cos::Document* const> sources, const cos::SaveSink& sink);

}  // namespace vl::engine::detail
