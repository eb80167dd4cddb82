// The write-and-reread stress step of check-one --edit: every failure ends
// only the step; only a crash or a hang is visible, to the runner.
#pragma once

#include <memory>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"

namespace vl::cli::check {

// Loads the file, decodes the streams of its first 20,000 objects, marks
// its catalog, writes it three ways (incremental update, full rewrite, full
// rewrite without object streams) and loads each result again.
void rewrite_stress(const base::SharedBytes& bytes);

}  // namespace vl::cli::check
