// Combining files with word of how far it got, for front ends that combine
// in the background and show it (the desktop's combine job).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "base/result.hpp"
#include "engine/error.hpp"
#include "engine/file_bytes.hpp"
#include "engine/new_documents.hpp"

namespace vl::engine {

class Engine;

// (steps done, steps): each file read is a step and writing the new file
// the last one. Called one at a time, from the reading threads.
using CombineProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Engine::combine, telling `progress` as each step ends.
base::Result<FileBytes, EngineError> combine_with_progress(const Engine& engine, std::span<const DocumentInput> inputs,
                                                           std::span<const std::string> keys,
                                                           std::span<const std::optional<std::string>> passwords,
                                                           const CombineProgress& progress);

}  // namespace vl::engine
