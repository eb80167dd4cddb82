// Reading a document file from disk; a tab made for an opened document,
// and closing a tab's document.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "desktop/core/app.hpp"
#include "desktop/initial_view.hpp"
#include "desktop/limits.hpp"
#include "desktop/open_file.hpp"

namespace vl::desktop {

base::Result<engine::FileBytes, std::string> read_document_file(const std::string& path) {
  // Opened without blocking, so a FIFO with no writer cannot hold the UI
  // thread, and checked on the open descriptor, so the file cannot be
  // swapped between the check and the read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return base::err(std::string(std::strerror(errno)));
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } close_fd{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return base::err(std::string(std::strerror(errno)));
  if (!S_ISREG(info.st_mode)) return base::err(std::string("not a regular file"));
  if (static_cast<std::uint64_t>(info.st_size) > kMaxDocumentFileBytes) {
    return base::err("the file is larger than " + std::to_string(kMaxDocumentFileBytes >> 20) + " MiB");
  }
  base::ByteVec bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return base::err(std::string(std::strerror(errno)));
    if (got == 0) break;  // the file shrank while read
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes));
}

void App::add_tab(engine::DocumentId id, std::optional<RecoveryMeta> recovery) {
  const engine::Document* document = engine_.document(id);
  if (!document) return;
  if (!settings_.docking.right_panel) {
    if (document->comment_count() > 0) {
      settings_.docking.right_panel = RightPanel::Comments;
    } else if (!document->view().outline.empty()) {
      settings_.docking.right_panel = RightPanel::Bookmarks;
    }
  }
  DocView view;
  view.id = id;
  view.canvas = default_view_state(settings_);
  view.highlight_fields = settings_.highlight_fields;
  tabs_.add(std::move(view));
  if (const auto record = document->initial_view()) {
    // The file's own view: its side panel, layout, zoom or fit and opening
    // page.
    const OpeningView opening = opening_view(*record, document->view().pages.size());
    if (opening.panel) settings_.docking.right_panel = opening.panel;
    apply_opening_view(tabs_.views().back().canvas, opening);
    if (opening.page) go_to_page(*opening.page);
  }
  panels_.set_mode(pinned_mode_.value_or(settings_.default_mode));
  if (recovery) {
    // The copy goes on being kept under its key, for the file it came from;
    // its changes are still unsaved, also when it never had a file.
    std::optional<std::filesystem::path> file;
    if (recovery->path) file = *recovery->path;
    engine_.restore_from_recovery(id, std::move(file));
    requests_.ask(ctx_, KeepRecoveryCopy{id, recovery->key});
  }
  wake_->wake();
}

void App::close_document_at(std::size_t index) {
  if (index >= tabs_.views().size()) return;
  const engine::DocumentId id = tabs_.views()[index].id;
  forget_view(tabs_.views()[index]);
  tabs_.remove(index);
  registry_.document_closed(id);
  engine_.close(id);
}

}  // namespace vl::desktop
