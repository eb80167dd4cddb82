#include "raster/worker_loop.hpp"

#include <optional>

#include "base/log.hpp"
#include "raster/answers.hpp"

namespace vl::render::raster {

namespace {

constexpr const char* kLogTarget = "vellarin_render::raster";

// The parse a worker keeps between jobs, with the scratch made for it.
struct WorkerParse {
  std::shared_ptr<const ParsedDocument> parse;  // null: not parseable
  std::unique_ptr<JobScratch> scratch;
  bool shared = false;
};

bool is_set(const Flag& flag) { return flag->load(std::memory_order_acquire); }

class Worker {
 public:
  explicit Worker(const WorkerStart& start) : s_(start), queue_(*start.shared->queue) {}

  void run() {
    while (step()) {
    }
    VL_LOG(Debug, kLogTarget, "worker ends");
  }

 private:
  // One request, start to end; false when the thread ends.
  bool step() {
    WorkerShared& shared = *s_.shared;
    if (parse_ && parse_->shared && !shared.parse.is_valid()) parse_.reset();

    const std::optional<RenderRequest> popped = queue_.pop();
    if (!popped) return s_.wake->wait();
    const RenderRequest& request = *popped;
    if (queue_.is_stale(request)) return true;

    const Flag cancel = std::make_shared<std::atomic<bool>>(false);
    const Flag deliver = std::make_shared<std::atomic<bool>>(true);
    if (shared.is_skipped(request)) {
      return !queue_.store(failure_answer(request, message::skipped_earlier(request.page)), {});
    }

    const Clock::time_point start = Clock::now();
    const JobPhase phase = !parse_ ? JobPhase::Preparing : parse_->shared ? JobPhase::Shared : JobPhase::Own;
    shared.start_job(s_.index, ActiveJob{request, start, cancel, deliver, phase});
    if (queue_.is_stale(request)) return !shared.finish_slot(s_.index);

    if (!parse_) {
      const auto stop = [&] { return is_set(cancel) || is_set(s_.abandoned) || s_.wake->closed(); };
      WorkerParse made = obtain_parse(stop);
      if (is_set(cancel) || is_set(s_.abandoned)) return !shared.finish_slot(s_.index);
      parse_ = std::move(made);
    }

    if (!shared.set_phase(s_.index, parse_->shared ? JobPhase::Shared : JobPhase::Own)) {
      return !shared.finish_slot(s_.index);
    }
    if (queue_.is_stale(request)) return !shared.finish_slot(s_.index);

    std::vector<work_queue::Token> tokens{deliver};
    if (parse_->shared && !shared.parse.is_valid()) {
      if (shared.finish_slot(s_.index)) return false;
      tokens.push_back(shared.parse.valid());
      parse_.reset();
      return !queue_.store(failure_answer(request, message::kSharedParseRetired), std::move(tokens));
    }

    const JobOutcome outcome = run_job(request, cancel);
    if (shared.finish_slot(s_.index)) {
      VL_LOG(Info, kLogTarget, "returned from an abandoned job for page " << request.page + 1);
      return false;
    }
    const bool crashed = outcome.failed() && outcome.failed()->crashed;
    PageImage answer = build_answer(request, start, outcome, warnings_->take());
    answer.worker = static_cast<std::uint32_t>(s_.index);
    if (crashed) {
      shared.parse.retire();
      shared.skip(request);
      parse_.reset();
    } else if (parse_->shared) {
      tokens.push_back(shared.parse.valid());
      if (!shared.parse.is_valid()) parse_.reset();
    }
    return !queue_.store(std::move(answer), std::move(tokens));
  }

  template <typename Stop>
  WorkerParse obtain_parse(const Stop& stop) {
    WorkerShared& shared = *s_.shared;
    const SharedParse::Answer answer = shared.parse.get_or_parse(*s_.jobs, s_.bytes, s_.options.password.get(), stop);
    WorkerParse made;
    made.scratch = s_.jobs->scratch();
    if (answer.usable) {
      made.parse = answer.parse;
      made.shared = answer.parse != nullptr;
      return made;
    }
    // Retired: this worker parses for itself, untimed.
    if (is_set(s_.abandoned) || stop()) return made;
    if (shared.set_phase(s_.index, JobPhase::Preparing)) {
      try {
        made.parse = s_.jobs->parse(s_.bytes, s_.options.password.get());
      } catch (...) {
        made.parse = nullptr;
      }
    }
    return made;
  }

  JobOutcome run_job(const RenderRequest& request, const Flag& cancel) {
    warnings_->take();
    if (!parse_->parse) return JobOutcome::failure(message::kNotParsed);
    // No deadline of its own: the service abandons an overdue job through
    // the cancel flag.
    const JobControl control{s_.options, cancel, warnings_, std::nullopt};
    try {
      return s_.jobs->run(*parse_->parse, *parse_->scratch, control, request);
    } catch (...) {
      return JobOutcome::failure(message::renderer_crashed(request.page, failure_message(std::current_exception())),
                                 true);
    }
  }

  const WorkerStart& s_;
  work_queue::WorkQueue& queue_;
  std::optional<WorkerParse> parse_;
  std::shared_ptr<WarningList> warnings_ = std::make_shared<WarningList>();
};

}  // namespace

void worker_loop(const WorkerStart& start) { Worker(start).run(); }

}  // namespace vl::render::raster
