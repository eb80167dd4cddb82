// Session lookup, settings and the engine's clock.
#include "engine/engine.hpp"

#include <algorithm>
#include <chrono>

#include "cos/pdf_date.hpp"
#include "engine/limits.hpp"
#include "engine/text.hpp"

namespace vl::engine {

// A lookup hands out the session's view as of its state: a view left for
// later (mark_signed) is read first.
const Document* Engine::document(DocumentId id) const {
  for (const auto& d : documents_) {
    if (d->id() != id) continue;
    d->read_pending_view();
    return d.get();
  }
  return nullptr;
}

base::Result<Document*, EngineError> Engine::document_mut(DocumentId id) {
  for (const auto& d : documents_) {
    if (d->id() != id) continue;
    d->read_pending_view();
    return d.get();
  }
  return base::err(EngineError(EngineError::NoSuchDocument{}));
}

std::vector<const Document*> Engine::documents() const {
  std::vector<const Document*> out;
  for (const auto& d : documents_) {
    // Every session's pending view is read, so listing the documents can do the reading work for
    // all of them.
    d->read_pending_view();
    out.push_back(d.get());
  }
  return out;
}

// All sessions are told to stop before any waiting starts, so the workers wind down side by side
// within one shared wait. Workers left over from closed documents are included.
Engine::~Engine() {
  std::vector<render::raster::WorkerHandle> workers = std::move(retired_workers_);
  for (const auto& d : documents_) {
    for (render::raster::WorkerHandle& worker : d->stop_rendering()) workers.push_back(std::move(worker));
  }
  render::raster::join_within(std::move(workers), kWorkerExitWait);
}

void Engine::close(DocumentId id) {
  // Not waited for here, so closing a tab never waits for a page; the
  // engine waits for them when it goes.
  for (const auto& d : documents_) {
    if (d->id() != id) continue;
    for (render::raster::WorkerHandle& worker : d->stop_rendering()) retired_workers_.push_back(std::move(worker));
  }
  // Handles of finished workers are dropped at each close, so the list doesn't grow with every
  // document ever closed.
  render::raster::prune_finished(retired_workers_);
  // Erasing destroys the session, so pointers handed out for this id by the lookups must not be
  // used afterwards. An unknown id erases nothing.
  std::erase_if(documents_, [id](const std::unique_ptr<Document>& d) { return d->id() == id; });
}

std::optional<std::int64_t> Engine::now_seconds() const {
  if (fixed_clock_) return fixed_clock_();
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
  // A system clock set before 1970 counts as no time at all; a fixed clock's answer is passed on
  // as it is.
  if (seconds < 0) return std::nullopt;
  return seconds;
}

CivilDate Engine::clock() const {
  std::optional<std::int64_t> seconds = now_seconds();
  // Only the system clock is shifted to local time. At 02:00 UTC with an offset of -18000 seconds
  // the date is still that of the day before.
  if (seconds && !fixed_clock_) *seconds += local_utc_offset();
  if (!seconds) return CivilDate{};
  return pdf_date_ymd(cos::writer::pdf_date(*seconds)).value_or(CivilDate{});
}

std::optional<std::string> Engine::modification_date_for_save() const {
  if (!update_mod_date()) return std::nullopt;
  const auto seconds = now_seconds();
  if (!seconds) return std::nullopt;
  return cos::writer::pdf_date(*seconds);
}

cos::SaveOptions Engine::save_options() const {
  cos::SaveOptions options = cos::SaveOptions::defaults();
  // This is none when date updates are off or no time is known.
  options.modification_date = modification_date_for_save();
  return options;
}

base::Result<const cos::Document*, EngineError> Engine::parsed_document(DocumentId id) const {
  const Document* session = document(id);
  if (!session) return base::err(EngineError(EngineError::NoSuchDocument{}));
  // Reading the reason relies on a session without a parsed document always having one.
  if (!session->parsed()) return base::err(EngineError(EngineError::NotEditable{*session->not_editable_reason()}));
  return &session->parsed()->document;
}

}  // namespace vl::engine
