/*
 * Makes folders and files meant for the current user alone. make_private_folder() creates a fresh
 * folder with a random name, ensure_private_folder() creates one at a fixed path or accepts what
 * is there after checking it, and write_new_file() fills a file that must not exist yet.
 */
#include "platform/private_folder.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "beneath.hpp"
#include "platform/whole_file.hpp"

namespace vl::platform {

std::filesystem::path temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  std::error_code ignored;
  if (folder == nullptr || *folder == '\0') return "/tmp";
  return std::filesystem::absolute(folder, ignored);
}

base::Result<std::filesystem::path, std::string> make_private_folder(std::string_view prefix) {
  // mkdtemp replaces the six X's in place, so pattern holds the real name afterwards; the folder
  // is created with mode 0700.
  std::string pattern = (temporary_folder() / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) return base::err(std::string(std::strerror(errno)));
  return std::filesystem::path(pattern);
}

base::Status<std::string> ensure_private_folder(const std::filesystem::path& folder) {
  const auto failure = [&folder](const std::string& reason) { return base::err(folder.string() + ": " + reason); };
  std::error_code error;
  // Missing parents get the usual permissions; just the last folder is made private.
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (error) return failure(error.message());
  // An existing name is no failure yet: the checks below decide whether it will do.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return failure(std::strerror(errno));
  struct stat info {};
  // lstat looks at the name itself; stat would report a link's target instead.
  if (::lstat(folder.c_str(), &info) != 0) return failure(std::strerror(errno));
  if (S_ISLNK(info.st_mode)) return failure("a symbolic link");
  if (!S_ISDIR(info.st_mode)) return failure("not a folder");
  if (info.st_uid != ::geteuid()) return failure("belongs to another user");
  // 077 picks the bits of group and others: 0755 leaves 055 and is narrowed, 0700 leaves none and
  // is kept.
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return failure(std::strerror(errno));
  return base::ok_status<std::string>();
}

base::Status<WriteError> write_new_file(const std::filesystem::path& path, base::ByteSpan bytes) {
  // O_EXCL refuses any existing name, even a link to nowhere, and 0600 applies from the moment of
  // creation.
  auto opened = beneath::open_path(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600, nullptr);
  if (!opened.ok()) {
    const FileError& error = opened.error();
    return base::err(
        WriteError{error.code == std::errc::file_exists ? WriteFailure::Exists : WriteFailure::Other, error.reason()});
  }
  Descriptor fd = std::move(opened).value();
  // Removes the partial file, which would otherwise make the next attempt fail as Exists.
  const auto failed = [&](int code) {
    fd.close_now();
    (void)remove_entry(path);
    return base::err(WriteError{WriteFailure::Other, std::strerror(code)});
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as an I/O error, or the loop could turn forever.
    if (n <= 0) return failed(n < 0 ? errno : EIO);
    written += static_cast<std::size_t>(n);
  }
  // Closing can report a write error that came late, so success waits for it.
  if (const int error = fd.close_now(); error != 0) return failed(error);
  return base::ok_status<WriteError>();
}

}  // namespace vl::platform
