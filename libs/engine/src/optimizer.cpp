/*
 * Shrinks a document by a full rewrite: a session's document and options are packed into a job,
 * which then runs without the engine. The job optionally removes hidden information, optimises,
 * merges identical objects and writes the bytes, in that order, each step working on the document
 * the one before left. Stages go out through one callback whose false return asks for a stop, and
 * an adapter turns them into percentages and text for a progress object. The outcome goes back to
 * the caller; nothing here puts it into the session.
 */
#include "engine/optimizer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "base/read_only_bytes.hpp"
#include "detail/failure.hpp"
#include "detail/save_dates.hpp"
#include "engine/engine.hpp"
#include "optimize/audit.hpp"
#include "optimize/optimize.hpp"
#include "organize/dedupe.hpp"

namespace vl::engine {
namespace optimizer {
namespace {

EngineError cancelled() { return EngineError(EngineError::Other{"cancelled"}); }

// Turns the callback's false into an error, so that VL_CHECK in run_job leaves at a stage
// boundary.
base::Status<EngineError> report_stage(const StageFn& on_stage, const Stage& stage) {
  if (!on_stage(stage)) return base::err(cancelled());
  return base::ok_status<EngineError>();
}

// What the optimiser reports, as the job's stages.
optimize::ProgressFn forward_optimizer_progress(const StageFn& on_stage) {
  // Holds the callback by reference, so the result must not outlive on_stage; run_job uses it only
  // within the optimize_document call. Progress other than images counts as cleaning up.
  return [&on_stage](const optimize::OptimizeProgress& progress) {
    if (const auto* images = std::get_if<optimize::progress::Images>(&progress)) {
      return on_stage(stage::Image{images->done, images->total});
    }
    return on_stage(stage::CleaningUp{});
  };
}

std::string stage_text(const Stage& stage) {
  return std::visit(
      [](const auto& s) -> std::string {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, stage::RemovingUserData>) {
          return "starting";  // hidden information goes here, when any was asked
        } else if constexpr (std::is_same_v<S, stage::Image>) {
          // The index counts from 0 and may reach the total: 0 of 5 reads "image 1 of 5", 5 of 5
          // reads "images done".
          if (s.index >= s.total) return "images done";
          return "image " + std::to_string(s.index + 1) + " of " + std::to_string(s.total);
        } else if constexpr (std::is_same_v<S, stage::CleaningUp>) {
          return "removing unused objects";
        } else if constexpr (std::is_same_v<S, stage::MergingObjects>) {
          return "merging identical objects";
        } else {
          return "writing";
        }
      },
      stage);
}

}  // namespace

StageFn stages_as_progress(const base::Progress& progress) {
  // Progress is captured by copy, so the returned function does not depend on the caller's
  // reference. The step is reported before the stop is looked at.
  return [progress](const Stage& stage) {
    progress.step(static_cast<std::uint64_t>(std::lround(fraction(stage) * 100.0f)), 100, stage_text(stage));
    return !progress.stop_requested();
  };
}

float fraction(const Stage& stage) {
  return std::visit(
      [](const auto& s) -> float {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, stage::RemovingUserData>) {
          return 0.0f;
        } else if constexpr (std::is_same_v<S, stage::Image>) {
          // No images counts as all done, which also avoids dividing by zero; the min keeps an
          // index past the total from exceeding 1.
          const float done =
              s.total == 0 ? 1.0f : static_cast<float>(std::min(s.index, s.total)) / static_cast<float>(s.total);
          // Images fill the span from 0.05 to 0.80, where cleaning up takes over: 1 of 3 gives
          // 0.05 + 0.25 = 0.30.
          return 0.05f + 0.75f * done;
        } else if constexpr (std::is_same_v<S, stage::CleaningUp>) {
          return 0.80f;
        } else if constexpr (std::is_same_v<S, stage::MergingObjects>) {
          return 0.85f;
        } else {
          return 0.90f;
        }
      },
      stage);
}

base::Result<Outcome, EngineError> run_job(OptimizeJob job, const StageFn& on_stage) {
  Outcome outcome;
  // Reported even when no categories were chosen, so a stop is honoured before any work starts.
  VL_CHECK(report_stage(on_stage, stage::RemovingUserData{}));
  if (!job.sanitize.empty()) {
    auto sanitized = redact::sanitize::sanitize_document(job.document, job.sanitize);
    // Nothing of the chosen kinds in the file is no failure of the job.
    if (!sanitized.ok() && !sanitized.error().is<redact::error_kinds::NoMarks>()) {
      return base::err(EngineError(std::move(sanitized).error()));
    }
    if (sanitized.ok()) outcome.sanitized = std::move(sanitized).value();
  }
  auto report = optimize::optimize_document(job.document, job.options, forward_optimizer_progress(on_stage));
  if (!report.ok()) {
    // Gives a stop during optimising the same error as one between stages.
    if (report.error().is<optimize::OptimizeError::Cancelled>()) return base::err(cancelled());
    return base::err(EngineError(EngineError::Other{report.error().fmt()}));
  }
  outcome.report = report.value();

  VL_CHECK(report_stage(on_stage, stage::MergingObjects{}));
  // Listed only now, since the steps above may have changed which objects exist.
  std::vector<cos::ObjectId> ids;
  for (const std::uint32_t number : job.document.object_numbers()) {
    ids.push_back(cos::ObjectId{number, job.document.generation(number)});
  }
  outcome.merged_objects = organize::dedupe::dedupe_objects(job.document, ids, false);

  VL_CHECK(report_stage(on_stage, stage::Writing{}));
  auto saved = job.document.save(engine::detail::with_metadata_dates(job.save_options, job.document));
  if (!saved.ok()) return base::err(EngineError(EngineError::WriteFailed{saved.error().fmt()}));
  outcome.bytes = std::make_shared<const base::ReadOnlyBytes>(std::move(saved.value().bytes));
  return outcome;
}

// Two results are nested: the outer one fails when run_job itself broke off unexpectedly, the
// inner one carries its ordinary errors, cancelling included, and passes through unchanged.
base::Result<Outcome, EngineError> run_job_guarded(OptimizeJob job, const StageFn& on_stage) {
  auto result = detail::capture_failure([&] { return run_job(std::move(job), on_stage); });
  if (!result.ok()) return base::err(EngineError(EngineError::Other{std::move(result).error()}));
  return std::move(result).value();
}

}  // namespace optimizer

base::Result<optimizer::OptimizeJob, EngineError> Engine::prepare_optimize(
    DocumentId id, const optimize::OptimizeOptions& options, std::vector<redact::SanitizeCategory> categories) const {
  const Document* session = document(id);
  if (session == nullptr) return base::err(EngineError(EngineError::NoSuchDocument{}));
  // The result is always a full rewrite.
  if (session->is_signed()) return base::err(EngineError(EngineError::SignedFullSave{}));
  // Checked after the signature, so a signed session without a parsed document is refused as
  // signed.
  if (session->parsed() == nullptr) {
    return base::err(EngineError(EngineError::NotEditable{session->not_editable_reason().value_or("")}));
  }
  // The save options are taken here, at preparation, so later changes to the engine's settings do
  // not reach the job.
  return optimizer::OptimizeJob{session->parsed()->document, std::move(categories), save_options(), options};
}

base::Result<optimizer::Outcome, EngineError> Engine::optimize(DocumentId id, const optimize::OptimizeOptions& options,
                                                               std::vector<redact::SanitizeCategory> categories,
                                                               const base::Progress& progress) const {
  VL_TRY(optimizer::OptimizeJob job, prepare_optimize(id, options, std::move(categories)));
  return optimizer::run_job_guarded(std::move(job), optimizer::stages_as_progress(progress));
}

base::Result<FileBytes, EngineError> Engine::reduce_to_bytes(DocumentId id) const {
  VL_TRY(optimizer::Outcome outcome, optimize(id, optimize::OptimizeOptions::defaults(), {}));
  return std::move(outcome.bytes);
}

// Empty for a session without a parsed document; missing source bytes count as size 0.
std::vector<optimize::audit::AuditEntry> Document::space_audit() const {
  if (!parsed_) return {};
  return optimize::audit::audit_space(parsed_->document, source_bytes_ ? source_bytes_->size() : 0);
}

}  // namespace vl::engine
