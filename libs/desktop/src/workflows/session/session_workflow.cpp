// Reopening the documents of the last run, and capturing them for the next.
#include <algorithm>
#include <filesystem>

#include "desktop/app.hpp"

namespace vl::desktop {

LastSession App::capture_session() const {
  LastSession session;
  for (std::size_t tab = 0; tab < tabs_.views().size(); ++tab) {
    const engine::Document* document = engine_.document(tabs_.views()[tab].id);
    if (!document || !document->path()) continue;
    session.files.push_back({document->path()->string(), tabs_.views()[tab].canvas.current_page});
    if (tabs_.active() == tab) session.active = document->path()->string();
  }
  return session;
}

void App::remember_session() {
  if (!session_snapshot_) session_snapshot_ = capture_session();
}

LastSession App::session_to_store() const {
  return session_snapshot_ && quit_confirmed_ ? *session_snapshot_ : capture_session();
}

void App::reopen_last_session(const std::vector<std::string>& given) {
  session_pending_ = false;
  if (!settings_.reopen_last_session) return;
  const LastSession session = settings_.last_session;
  std::optional<std::size_t> active_tab;
  for (const SessionFile& file : session.files) {
    const bool is_given = std::find(given.begin(), given.end(), file.path) != given.end();
    const bool recovered = std::any_of(offered_.begin(), offered_.end(),
                                       [&file](const RecoveryMeta& meta) { return meta.path == file.path; });
    const bool open_already = std::any_of(tabs_.views().begin(), tabs_.views().end(), [&](const DocView& view) {
      const engine::Document* document = engine_.document(view.id);
      return document && document->path() && document->path()->string() == file.path;
    });
    std::error_code error;
    if (is_given || recovered || open_already || !std::filesystem::exists(file.path, error)) continue;
    const std::size_t before = tabs_.views().size();
    open_file(file.path);
    if (tabs_.views().size() == before) continue;
    go_to_page(file.page);
    if (session.active == file.path) active_tab = tabs_.views().size() - 1;
  }
  if (active_tab) tabs_.activate(*active_tab);
}

}  // namespace vl::desktop
