// Combining files straight into the file being written: the new file goes
// to a sink as it is made, never held whole.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/streamed_save.hpp"
#include "engine/engine.hpp"
#include "engine/error.hpp"
#include "engine/new_documents.hpp"

namespace vl::engine {

// Engine::merge_inputs with the file handed to sink as it is written; the
// sink is first called once every input is read and copied, so that a bad
// input fails before anything is written. A sink that refuses a piece
// ends it with WriteFailed. Gives the number of protected inputs.
base::Result<std::size_t, EngineError> merge_inputs_to(const Engine& engine, std::span<const DocumentInput> inputs,
                                                       std::span<const std::optional<std::string>> passwords,
                                                       const cos::SaveSink& sink, const base::Progress& progress = {});

}  // namespace vl::engine
