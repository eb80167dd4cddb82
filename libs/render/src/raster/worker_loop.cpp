#include "raster/worker_loop.hpp"

#include <new>
#include <optional>
#include <utility>

#include "base/log.hpp"
#include "base/parallel_chunks.hpp"
#include "platform/heap.hpp"
#include "raster/answers.hpp"
#include "raster/page_bands.hpp"

namespace vl::render::raster {

namespace {

constexpr const char* kLogTarget = "vellarin_render::raster";

// The parse a worker keeps between jobs, with the scratch made for it.
struct WorkerParse {
  std::shared_ptr<const ParsedDocument> parse;  // null: not parseable
  std::unique_ptr<JobScratch> scratch;
  bool shared = false;
};

// A cancelled band's or page's outcome, never delivered.
const std::string kCancelled = "cancelled";

bool is_set(const Flag& flag) { return flag->load(std::memory_order_acquire); }

// What a worker offers the others while it draws: chunks of its page's
// work, which they join between their own jobs.
class OfferedChunks final : public base::ChunkHelpers {
 public:
  explicit OfferedChunks(WorkerShared& shared) : shared_(shared) {}
  void offer(const std::shared_ptr<base::ChunkWork>& work) override {
    shared_.chunks.post(work);
    shared_.wake_all();
  }
  void withdraw(const base::ChunkWork& work) override { shared_.chunks.withdraw(work); }

 private:
  WorkerShared& shared_;
};

class Worker {
 public:
  explicit Worker(const WorkerStart& start) : s_(start), queue_(*start.shared->queue), offered_(*start.shared) {}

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

    // Chunks and bands of pages already being drawn come before new
    // requests.
    if (const auto chunks = shared.chunks.take([](base::ChunkWork& work) { return work.open(); })) {
      const Clock::time_point start = Clock::now();
      chunks->first->work();
      shared.add_load(s_.index, 0, 0, Clock::now() - start);
      return true;
    }
    if (const auto band = shared.bands.take([](BandSet& set) { return set.claim(); })) {
      return draw_band(*band->first, *band->second);
    }

    const std::optional<RenderRequest> popped = queue_.pop();
    if (!popped) {
      // The last worker to finish a burst of pages hands the memory freed
      // while drawing them (decoded images, paths, bands) back to the
      // system: a viewer idles with its pages drawn, and the allocator
      // would keep those pages resident.
      if (std::exchange(drew_, false) && shared.all_idle()) platform::return_free_memory();
      return s_.wake->wait();
    }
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

    waited_ = {};
    drew_ = true;
    JobOutcome outcome = run_job(request, cancel);
    shared.add_load(s_.index, 1, 0, Clock::now() - start - waited_);
    if (shared.finish_slot(s_.index)) {
      VL_LOG(Info, kLogTarget, "returned from an abandoned job for page " << request.page + 1);
      return false;
    }
    const bool crashed = outcome.failed() && outcome.failed()->crashed;
    PageImage answer = build_answer(request, start, std::move(outcome), warnings_->take());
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
    const JobControl control{s_.options, cancel, warnings_, std::nullopt, std::nullopt};
    if (const std::shared_ptr<BandSet> set = band_set(request, cancel, control)) {
      if (std::optional<JobOutcome> banded = draw_page_in_bands(set)) return std::move(*banded);
      // Something on the page cannot be drawn in bands exactly.
    }
    return run(*parse_->parse, *parse_->scratch, control, request);
  }

  JobOutcome run(const ParsedDocument& parse, JobScratch& scratch, const JobControl& control,
                 const RenderRequest& request) {
    // With other workers about, they may take chunks of the job's work.
    const base::HelpersScope helped(s_.shared->band_workers > 1 ? &offered_ : nullptr);
    try {
      return s_.jobs->run(parse, scratch, control, request);
    } catch (...) {
      return JobOutcome::failure(message::renderer_crashed(request.page, failure_message(std::current_exception())),
                                 true);
    }
  }

  // The page's bands when it is large enough to share out; null when it is
  // drawn whole.
  std::shared_ptr<BandSet> band_set(const RenderRequest& request, const Flag& cancel, const JobControl& control) {
    const WorkerShared& shared = *s_.shared;
    if (shared.band_workers < 2 || shared.band_pixels == 0) return nullptr;
    // While every worker has a request of its own to take, bands would only
    // add the work each band repeats (reading the page's content).
    if (queue_.waiting() >= shared.band_workers) return nullptr;
    std::optional<BandLayout> layout;
    try {
      layout = s_.jobs->band_layout(*parse_->parse, s_.options, request);
    } catch (...) {
      // The whole page's job meets the same failure and answers it.
    }
    if (!layout) return nullptr;
    std::vector<RenderRequest> bands = split_bands(request, *layout, shared.band_pixels, shared.band_workers);
    if (bands.empty()) return nullptr;
    JobControl band_control = control;
    // The bands' own list: a band still running after its page was given
    // up must not add to this worker's next job.
    if (control.warnings) band_control.warnings = std::make_shared<WarningList>();
    try {
      return std::make_shared<BandSet>(request, parse_->parse, cancel, band_control, std::move(bands));
    } catch (const std::bad_alloc&) {
      // Drawn whole, which answers that the page is too large.
      return nullptr;
    }
  }

  // Posts the page's bands for the other workers, draws what they leave,
  // waits for the rest and hands on the page's image; none when it is to be
  // drawn whole.
  std::optional<JobOutcome> draw_page_in_bands(const std::shared_ptr<BandSet>& set) {
    WorkerShared& shared = *s_.shared;
    shared.bands.post(set);
    shared.wake_all();
    std::uint64_t drawn = 0;
    while (const std::optional<std::size_t> band = set->claim()) {
      set->finish(*band, run(*parse_->parse, *parse_->scratch, set->band_control(*band), set->band(*band)));
      ++drawn;
    }
    shared.bands.withdraw(*set);
    const Clock::time_point waiting = Clock::now();
    const bool finished = set->wait();
    if (finished && set->control().warnings) {
      for (RenderWarning& warning : set->control().warnings->take()) warnings_->add(std::move(warning));
    }
    waited_ = Clock::now() - waiting;
    shared.add_load(s_.index, 0, drawn, {});
    // Cancelled: the answer is not delivered.
    if (!finished) return JobOutcome::failure(kCancelled);
    return set->image();
  }

  // A band of a page another worker took; false when this thread ends.
  bool draw_band(BandSet& set, std::size_t band) {
    WorkerShared& shared = *s_.shared;
    const RenderRequest& request = set.band(band);
    if (is_set(set.cancel())) {
      set.finish(band, JobOutcome::failure(kCancelled));
      return true;
    }
    const Clock::time_point start = Clock::now();
    // Timed as any job: a band that never returns costs this worker, which
    // the service abandons and replaces.
    shared.start_job(s_.index, ActiveJob{request, start, set.cancel(), std::make_shared<std::atomic<bool>>(true),
                                         JobPhase::Own, true});
    JobScratch& scratch = scratch_for(set.parse());
    drew_ = true;
    JobOutcome outcome = run(*set.parse(), scratch, set.band_control(band), request);
    shared.add_load(s_.index, 0, 1, Clock::now() - start);
    set.finish(band, std::move(outcome));
    return !shared.finish_slot(s_.index);
  }

  // This thread's scratch for a parse: its own parse's, or one kept for the
  // last other parse it drew bands of.
  JobScratch& scratch_for(const std::shared_ptr<const ParsedDocument>& parse) {
    if (parse_ && parse_->parse == parse) return *parse_->scratch;
    if (!band_parse_.parse || band_parse_.parse != parse) {
      band_parse_.parse = parse;
      band_parse_.scratch = s_.jobs->scratch();
    }
    return *band_parse_.scratch;
  }

  const WorkerStart& s_;
  work_queue::WorkQueue& queue_;
  OfferedChunks offered_;
  std::optional<WorkerParse> parse_;
  WorkerParse band_parse_;
  // How long the current job waited for its page's bands.
  Clock::duration waited_{};
  // Whether it drew anything since it last waited for work.
  bool drew_ = false;
  std::shared_ptr<WarningList> warnings_ = std::make_shared<WarningList>();
};

}  // namespace

void worker_loop(const WorkerStart& start) { Worker(start).run(); }

}  // namespace vl::render::raster
