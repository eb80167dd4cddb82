// Finding a free temporary name and creating the file exclusively.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <system_error>

#include "base/utf8.hpp"
#include "platform/descriptor.hpp"
#include "platform/os_random.hpp"
#include "platform/staging.hpp"

namespace vl::platform::staging {

// Adds whole characters while they fit in kMaxStemBytes, so a cut never falls inside a UTF-8
// sequence: a three-byte character with two bytes of room left is dropped entirely.
std::string temp_file_stem(std::string_view target_name) {
  std::size_t end = 0;
  while (end < target_name.size()) {
    const std::size_t length = base::utf8::read(target_name, end).length;
    if (end + length > kMaxStemBytes) break;
    end += length;
  }
  return std::string(target_name.substr(0, end));
}

namespace {

// What comes before the writer's id and after the random part in each form.
constexpr std::string_view kDesktopMark = ".vellarin-";
constexpr std::string_view kDesktopEnd = ".tmp";
constexpr std::string_view kAutomationMark = ".";
constexpr std::string_view kAutomationEnd = ".vellarin-tmp";
// Must equal the width in temp_file_name's %016llx: a 64-bit number padded to 16 hex digits.
constexpr std::size_t kRandomDigits = 16;

// The id in "{id}-{random digits}" at the end of tagged, which must be a
// dot, a stem and the mark before it.
std::optional<pid_t> writer_before(std::string_view tagged, std::string_view mark) {
  // Room for the digits and the dash before them; a shorter name would make the subtraction below
  // wrap around.
  if (tagged.size() < kRandomDigits + 1) return std::nullopt;
  const std::string_view digits = tagged.substr(tagged.size() - kRandomDigits);
  const auto lower_hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  if (!std::all_of(digits.begin(), digits.end(), lower_hex)) return std::nullopt;
  tagged.remove_suffix(kRandomDigits);
  if (!tagged.ends_with('-')) return std::nullopt;
  tagged.remove_suffix(1);
  // If only digits are left, find_last_not_of gives npos and adding 1 wraps to 0; tagged then
  // becomes empty and the check for the leading dot refuses it.
  const std::size_t start = tagged.find_last_not_of("0123456789") + 1;
  const std::string_view id = tagged.substr(start);
  tagged = tagged.substr(0, start);
  // The size check keeps one dot from counting as both the leading dot and a mark that is itself a
  // dot: "." is refused, while ".." passes with an empty stem.
  if (!tagged.starts_with('.') || tagged.size() < 1 + mark.size() || !tagged.ends_with(mark)) return std::nullopt;
  long value = 0;
  // The id must look as %d prints a positive int. A leading zero is refused, which also rules out
  // process 0, and ten digits are enough for INT_MAX, 2147483647. A larger ten-digit value such as
  // 9999999999 is caught by from_chars or by the comparison, depending on the width of long.
  if (id.empty() || id.front() == '0' || id.size() > 10 ||
      std::from_chars(id.data(), id.data() + id.size(), value).ec != std::errc() || value > INT_MAX) {
    return std::nullopt;
  }
  return static_cast<pid_t>(value);
}

}  // namespace

// The tag joins writer and number: writer 42 and number 255 give "42-00000000000000ff".
// writer_before parses this layout backwards, so a change here needs the same change there, or
// leftover files are no longer recognised.
std::string temp_file_name(std::string_view stem, NameForm form, std::uint64_t number, pid_t writer) {
  // The longest tag takes 29 bytes: 11 for the int, the dash, 16 digits and the terminating null.
  char tag[40];
  std::snprintf(tag, sizeof tag, "%d-%016llx", static_cast<int>(writer), static_cast<unsigned long long>(number));
  const bool desktop = form == NameForm::Desktop;
  std::string name = ".";
  name += stem;
  name += desktop ? kDesktopMark : kAutomationMark;
  name += tag;
  name += desktop ? kDesktopEnd : kAutomationEnd;
  return name;
}

// Gives the writer's id only for names in one of the two forms. One ending closes with "-tmp" and
// the other with ".tmp", so no name matches both and the order of the tests doesn't matter.
std::optional<pid_t> temp_file_writer(std::string_view name) {
  if (name.ends_with(kAutomationEnd)) {
    return writer_before(name.substr(0, name.size() - kAutomationEnd.size()), kAutomationMark);
  }
  if (name.ends_with(kDesktopEnd)) return writer_before(name.substr(0, name.size() - kDesktopEnd.size()), kDesktopMark);
  return std::nullopt;
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  // Moving onto itself would otherwise close the descriptor and then keep nothing.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    // Ownership moves with the descriptor; left in other, it would be closed a second time by that
    // destructor.
    other.fd_ = -1;
  }
  return *this;
}

// Closes without reporting an error; a caller that needs to know whether closing failed calls
// close() first.
TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
}

base::Status<FileError> TempFile::close() {
  const int fd = fd_;
  // Cleared before closing, so neither a second call nor the destructor closes the number again,
  // even after an error. EINTR counts as closed, because Linux has already released the descriptor
  // by then.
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
  // Each number is one attempt, up to kMaxNames; an empty span creates nothing and ends in the
  // file_exists error below.
  for (std::size_t i = 0; i < numbers.size() && i < kMaxNames; ++i) {
    const std::string name = temp_file_name(stem, form, numbers[i]);
    // O_EXCL makes the check and the creation one step, so of two writers with the same name just
    // one gets the file. Mode 0600 keeps it to its owner.
    const int fd = ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // Held until the file is closed: a sweep that cannot tell from the
      // id whether this process runs (one in another process space) sees
      // the file in use.
      ::flock(fd, LOCK_EX | LOCK_NB);
      return TempFile(folder / name, fd);
    }
    const int error = errno;
    if (error == EEXIST) continue;
    // Access denied on an entry that exists (one being deleted, say) is a
    // taken name; with nothing there the folder itself refuses us.
    struct stat info {};
    if ((error == EACCES || error == EPERM) && ::fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      continue;
    }
    // Other errors, such as a full disk, don't depend on the name, so the remaining numbers aren't
    // tried.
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
