#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "desktop/app.hpp"
#include "desktop/limits.hpp"

namespace vl::desktop {
namespace {

std::string display_name(const std::string& path) {
  const std::filesystem::path p(path);
  const std::string name = p.filename().string();
  return name.empty() ? path : name;
}

std::string fill(std::string text, std::string_view name, std::string_view e) {
  const auto replace = [&text](std::string_view key, std::string_view value) {
    if (const std::size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
  };
  replace("{name}", name);
  replace("{e}", e);
  return text;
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
  auto bytes = std::make_shared<base::ByteVec>(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t got = ::read(fd, bytes->data() + done, bytes->size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return base::err(std::string(std::strerror(errno)));
    if (got == 0) break;  // the file shrank while read
    done += static_cast<std::size_t>(got);
  }
  bytes->resize(done);
  return engine::FileBytes(std::move(bytes));
}

void App::open_file(const std::string& path) {
  const std::string name = display_name(path);
  auto bytes = read_document_file(path);
  if (!bytes.ok()) {
    set_notice(fill("Couldn't read {name}: {e}", name, bytes.error()));
    return;
  }
  const auto opened = open_pdf_bytes(name, path, std::move(bytes).value(), std::nullopt);
  if (!opened.ok()) set_notice(fill("Couldn't open {name}: {e}", name, opened.error()));
}

base::Status<std::string> App::open_pdf_bytes(std::string name, std::optional<std::string> path,
                                              engine::FileBytes bytes, std::optional<std::string> password) {
  std::optional<std::filesystem::path> file;
  if (path) file = std::filesystem::path(*path);
  auto opened = engine_.open(name, file, bytes, password);
  if (!opened.ok()) {
    const std::string message = opened.error().message();
    if (message == "the document is protected by a password" || message == "the password is incorrect") {
      std::optional<std::string> error;
      if (message == "the password is incorrect") error = "Incorrect password. Try again.";
      prompt_ = PasswordPrompt{std::move(name), std::move(path), std::move(bytes), std::move(error)};
      typed_password_.clear();
      return base::ok_status<std::string>();
    }
    return base::err(message);
  }
  prompt_.reset();
  if (!engine_.document(opened.value())) return base::err(std::string("the document could not be opened"));
  DocView view;
  view.id = opened.value();
  documents_.push_back(std::move(view));
  active_ = documents_.size() - 1;
  wake_->wake();
  return base::ok_status<std::string>();
}

void App::answer_password_prompt(std::optional<std::string> password) {
  if (!prompt_) return;
  PasswordPrompt prompt = std::move(*prompt_);
  prompt_.reset();
  if (!password) return;
  const auto opened = open_pdf_bytes(prompt.name, prompt.path, prompt.bytes, std::move(password));
  if (!opened.ok()) set_notice(fill("Couldn't open {name}: {e}", prompt.name, opened.error()));
}

void App::close_document_at(std::size_t index) {
  if (index >= documents_.size()) return;
  const engine::DocumentId id = documents_[index].id;
  forget_view(documents_[index]);
  documents_.erase(documents_.begin() + static_cast<std::ptrdiff_t>(index));
  engine_.close(id);
  if (documents_.empty()) {
    active_.reset();
  } else if (active_ && *active_ > index) {
    --*active_;
  } else if (active_ && *active_ >= documents_.size()) {
    active_ = documents_.size() - 1;
  }
}

}  // namespace vl::desktop
