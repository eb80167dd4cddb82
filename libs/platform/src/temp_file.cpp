// Finding a free temporary name and creating the file exclusively.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/utf8.hpp"
#include "platform/descriptor.hpp"
#include "platform/os_random.hpp"
#include "platform/staging.hpp"

namespace vl::platform::staging {

std::string temp_file_stem(std::string_view target_name) {
  std::size_t end = 0;
  while (end < target_name.size()) {
    const std::size_t length = base::utf8::read(target_name, end).length;
    if (end + length > kMaxStemBytes) break;
    end += length;
  }
  return std::string(target_name.substr(0, end));
}

std::string temp_file_name(std::string_view stem, NameForm form, std::uint64_t number) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(number));
  std::string name = ".";
  name += stem;
  if (form == NameForm::Desktop) {
    name += ".vellarin-";
    name += digits;
    name += ".tmp";
  } else {
    name += ".";
    name += digits;
    name += ".vellarin-tmp";
  }
  return name;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
}

base::Status<FileError> TempFile::close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) return base::err(FileError::from_errno(errno, path_));
  return base::ok_status<FileError>();
}

base::Result<TempFile, FileError> create_temp_file(const std::filesystem::path& folder, std::string_view target_name,
                                                   NameForm form, std::span<const std::uint64_t> numbers) {
  const Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.valid()) return base::err(FileError::from_errno(errno, folder));
  return create_temp_file(opened.get(), folder, target_name, form, numbers);
}

base::Result<TempFile, FileError> create_temp_file(int folder_fd, const std::filesystem::path& folder,
                                                   std::string_view target_name, NameForm form,
                                                   std::span<const std::uint64_t> numbers) {
  const std::string stem = temp_file_stem(target_name);
  for (std::size_t i = 0; i < numbers.size() && i < kMaxNames; ++i) {
    const std::string name = temp_file_name(stem, form, numbers[i]);
    const int fd = ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return TempFile(folder / name, fd);
    const int error = errno;
    if (error == EEXIST) continue;
    // Access denied on an entry that exists (one being deleted, say) is a
    // taken name; with nothing there the folder itself refuses us.
    struct stat info {};
    if ((error == EACCES || error == EPERM) && ::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      continue;
    }
    return base::err(FileError::from_errno(error, folder));
  }
  return base::err(
      FileError{std::make_error_code(std::errc::file_exists), folder, "every temporary file name tried is taken"});
}

base::Result<std::array<std::uint64_t, kMaxNames>, FileError> random_name_numbers() {
  std::array<std::uint64_t, kMaxNames> numbers{};
  if (!random_bytes(std::span(reinterpret_cast<std::uint8_t*>(numbers.data()), sizeof numbers))) {
    return base::err(
        FileError{std::make_error_code(std::errc::io_error), {}, "the system's random number generator failed"});
  }
  return numbers;
}

}  // namespace vl::platform::staging
