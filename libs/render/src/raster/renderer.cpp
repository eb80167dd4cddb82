/*
 * Draws pages one at a time on the calling thread, from a parse held between calls. The
 * constructors adopt, make or receive that parse; render runs the job on it, turns exceptions and
 * overruns into failed answers, and replaces the parse after a crash. The scratch state is made on
 * first use and belongs to one renderer, so threads working side by side each need their own,
 * which sibling provides.
 */
#include "render/raster/renderer.hpp"

#include <chrono>
#include <optional>

#include "base/parallel_chunks.hpp"

#include "raster/answers.hpp"

namespace vl::render::raster {

namespace {

// Any exception becomes a null parse. Construction therefore succeeds on an unreadable document,
// and render answers each request with the not-parsed failure.
std::shared_ptr<const ParsedDocument> parse_guarded(const PageJobs& jobs, const DocumentBytes& bytes,
                                                    const RenderOptions& options) {
  try {
    return jobs.parse(bytes, options.password.get());
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

Renderer::Renderer(DocumentBytes bytes, RenderOptions options)
    : Renderer(std::move(bytes), std::move(options), document_page_jobs()) {}

Renderer::Renderer(DocumentBytes bytes, RenderOptions options, std::shared_ptr<const interp::Document> parsed)
    : bytes_(std::move(bytes)), options_(std::move(options)), jobs_(document_page_jobs()), time_limit_(kJobTimeLimit) {
  parse_ = jobs_->adopt(std::move(parsed));
  // Null from adopt covers jobs that decline the document, so the bytes are parsed as usual.
  if (!parse_) parse_ = parse_guarded(*jobs_, bytes_, options_);
}

Renderer::Renderer(DocumentBytes bytes, RenderOptions options, std::shared_ptr<const PageJobs> jobs,
                   std::chrono::milliseconds time_limit)
    : bytes_(std::move(bytes)), options_(std::move(options)), jobs_(std::move(jobs)), time_limit_(time_limit) {
  parse_ = parse_guarded(*jobs_, bytes_, options_);
}

Renderer::Renderer(DocumentBytes bytes, RenderOptions options, std::shared_ptr<const PageJobs> jobs,
                   std::chrono::milliseconds time_limit, std::shared_ptr<const ParsedDocument> parse)
    : bytes_(std::move(bytes)),
      options_(std::move(options)),
      jobs_(std::move(jobs)),
      time_limit_(time_limit),
      parse_(std::move(parse)) {}

// Shares the parse by pointer, so the document is not read again. The scratch is not passed on;
// the sibling makes its own.
Renderer Renderer::sibling() const { return Renderer(bytes_, options_, jobs_, time_limit_, parse_); }

PageImage Renderer::render(const RenderRequest& request) {
  const auto start = std::chrono::steady_clock::now();
  if (!parse_) return build_answer(request, start, JobOutcome::failure(message::kNotParsed), {});
  const auto deadline = start + time_limit_;
  const JobControl control{options_, nullptr, std::make_shared<WarningList>(), deadline, std::nullopt};
  // A page drawn here, not by a service's workers: the process's chunk
  // threads share its work out.
  std::optional<base::HelpersScope> helped;
  // A thread that already has helpers keeps them. Otherwise the scope lasts until render returns,
  // covering the job and the building of its answer.
  if (!base::thread_has_helpers()) helped.emplace(&base::chunk_thread_helpers());
  JobOutcome outcome = [&] {
    try {
      // Made inside the try, so a failure to build the scratch is reported as a crash like one in
      // the job.
      if (!scratch_) scratch_ = jobs_->scratch();
      return jobs_->run(*parse_, *scratch_, control, request);
    } catch (...) {
      return JobOutcome::failure(message::renderer_crashed(request.page, failure_message(std::current_exception())),
                                 true);
    }
  }();
  // Ordinary failures keep the parse and scratch; only a crash discards them. The new parse may be
  // null, and later requests then fail as not parsed.
  if (outcome.failed() && outcome.failed()->crashed) {
    // Nothing made over the crashed parse is used again.
    scratch_.reset();
    parse_ = parse_guarded(*jobs_, bytes_, options_);
  } else if (!outcome.failed() && std::chrono::steady_clock::now() >= deadline) {
    // The job stopped at its deadline, or ended past it: what it drew is
    // not the whole page.
    outcome = JobOutcome::failure(message::took_too_long(request, time_limit_));
  }
  // Warnings gathered before a failure still go out with the answer.
  return build_answer(request, start, std::move(outcome), control.warnings->take());
}

std::size_t Renderer::page_count() const { return parse_ ? parse_->page_count() : 0; }

bool Renderer::has_pages() const { return parse_ && parse_->has_pages(); }

}  // namespace vl::render::raster
