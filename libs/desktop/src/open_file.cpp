#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "create/text.hpp"
#include "desktop/app.hpp"
#include "desktop/document_names.hpp"
#include "desktop/i18n.hpp"
#include "desktop/initial_view.hpp"
#include "desktop/limits.hpp"
#include "desktop/open_file.hpp"
#include "engine/new_documents.hpp"

namespace vl::desktop {
namespace {

std::string display_name(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  return name.empty() ? path : name;
}

// A fixed message in the current language with the file's name and the
// error filled in.
std::string fill(std::string_view english, std::string_view name, std::string_view e) {
  return i18n::fill(i18n::tr(english), {{"name", name}, {"e", e}});
}

}  // namespace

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

void App::open_file(const std::string& path) {
  const std::string name = display_name(path);
  auto bytes = read_document_file(path);
  if (!bytes.ok()) {
    set_notice(fill("Couldn't read {name}: {e}", name, bytes.error()));
    return;
  }
  const auto opened = open_contents(name, path, std::move(bytes).value());
  if (!opened.ok()) set_notice(fill("Couldn't open {name}: {e}", name, opened.error()));
}

void App::open_path(const std::string& path) {
  for (std::size_t tab = 0; tab < tabs_.views().size(); ++tab) {
    const engine::Document* document = engine_.document(tabs_.views()[tab].id);
    if (document && document->path() && document->path()->string() == path) {
      tabs_.activate(tab);
      return;
    }
  }
  open_file(path);
}

base::Status<std::string> App::open_contents(std::string name, std::optional<std::string> path,
                                             engine::FileBytes bytes) {
  const auto kind = create::input_kind(name, bytes ? base::ByteSpan(*bytes) : base::ByteSpan());
  if (!kind || *kind == create::InputKind::Pdf) return open_pdf_bytes(std::move(name), std::move(path), bytes, {});
  // A picture or a text becomes a new document of its own, unsaved: its
  // file is no PDF to save over.
  auto converted = engine::convert_to_pdf(engine_, name, std::move(bytes));
  if (!converted.ok()) return base::err(converted.error().message());
  auto opened = engine_.open_bytes(converted_name(name), converted.value().bytes);
  if (!opened.ok()) return base::err(opened.error().message());
  add_tab(opened.value(), std::nullopt);
  return base::ok_status<std::string>();
}

base::Status<std::string> App::open_pdf_bytes(std::string name, std::optional<std::string> path,
                                              engine::FileBytes bytes, std::optional<std::string> password,
                                              std::optional<RecoveryMeta> recovery) {
  std::optional<std::filesystem::path> file;
  if (path) file = std::filesystem::path(*path);
  auto opened = engine_.open(name, file, bytes, password);
  if (!opened.ok()) {
    const std::string message = opened.error().message();
    if (message == "the document is protected by a password" || message == "the password is incorrect") {
      std::optional<std::string> error;
      if (message == "the password is incorrect") error = std::string(i18n::tr("Incorrect password. Try again."));
      requests_.ask(ctx_, AskPassword{name, std::move(error),
                                      [this, name, path, bytes, recovery](Ctx&, std::optional<std::string> password) {
                                        answered_password(name, path, bytes, recovery, std::move(password));
                                      }});
      return base::ok_status<std::string>();
    }
    return base::err(message);
  }
  requests_.ask(ctx_, DropPasswordPrompt{});
  const engine::Document* document = engine_.document(opened.value());
  if (!document) return base::err(std::string("the document could not be opened"));
  if (path && !recovery) {
    remember_recent(settings_.recent, settings_.recent_limit,
                    RecentFile{name, *path, document->view().pages.size(), bytes ? bytes->size() : 0});
  }
  add_tab(opened.value(), std::move(recovery));
  return base::ok_status<std::string>();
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
  mode_ = pinned_mode_.value_or(settings_.default_mode);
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

void App::answered_password(const std::string& name, const std::optional<std::string>& path,
                            const engine::FileBytes& bytes, std::optional<RecoveryMeta> recovery,
                            std::optional<std::string> password) {
  // A recovery copy left locked is offered again.
  if (!password) {
    if (recovery) requests_.ask(ctx_, OfferRecoveryAgain{std::move(*recovery)});
    return;
  }
  const auto opened = open_pdf_bytes(name, path, bytes, std::move(password), std::move(recovery));
  if (!opened.ok()) set_notice(fill("Couldn't open {name}: {e}", name, opened.error()));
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
