// The file-size reduction as one job on a private copy of a document:
// hidden information removed (when asked), the optimiser, identical objects
// merged, a full rewrite. Each stage is reported to a callback that can stop
// the job; the open document is never changed.
#pragma once

#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "base/progress.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/save_options.hpp"
#include "engine/error.hpp"
#include "engine/file_bytes.hpp"
#include "optimize/options.hpp"
#include "redact/sanitize.hpp"

namespace vl::engine::optimizer {

namespace stage {
struct RemovingUserData {
  bool operator==(const RemovingUserData&) const = default;
};
// About to work on image index of total; index == total when the pass ends.
struct Image {
  std::uint64_t index = 0;
  std::uint64_t total = 0;
  bool operator==(const Image&) const = default;
};
struct CleaningUp {
  bool operator==(const CleaningUp&) const = default;
};
struct MergingObjects {
  bool operator==(const MergingObjects&) const = default;
};
struct Writing {
  bool operator==(const Writing&) const = default;
};
}  // namespace stage

using Stage =
    std::variant<stage::RemovingUserData, stage::Image, stage::CleaningUp, stage::MergingObjects, stage::Writing>;
// The share of the job a stage stands for, for progress bars; never 1.
float fraction(const Stage& stage);
// True to go on, false to stop; called on the thread that runs the job.
using StageFn = std::function<bool(const Stage&)>;
// The stages as steps of a hundred (the fraction in percent, the stage in
// words: "image 2 of 5"), going on until the progress asks to stop.
StageFn stages_as_progress(const base::Progress& progress);

// Owned by the job and consumed by it; holds no reference to the engine.
struct OptimizeJob {
  cos::Document document;  // a private copy
  std::vector<redact::SanitizeCategory> sanitize;
  cos::SaveOptions save_options;
  optimize::OptimizeOptions options;
};

struct Outcome {
  FileBytes bytes;
  std::vector<redact::sanitize::CategoryCount> sanitized;  // empty when nothing was asked
  optimize::OptimizeReport report;
  std::uint64_t merged_objects = 0;
};

// "cancelled" when the callback answers false; the optimiser's, the
// redaction library's and the writer's errors with their texts.
base::Result<Outcome, EngineError> run_job(OptimizeJob job, const StageFn& on_stage);
// run_job with failure capture: a fault inside a library on a hostile file
// comes back as an error with its message ("unknown error" without one)
// instead of ending the worker.
base::Result<Outcome, EngineError> run_job_guarded(OptimizeJob job, const StageFn& on_stage);

}  // namespace vl::engine::optimizer
