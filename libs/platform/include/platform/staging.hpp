// Writing a file safely: the new content goes into a temporary file created
// exclusively beside the target, which then takes the target's name, so a
// failed write never leaves a half-written target and never touches a file
// that another writer created.
//
// Thread-safety: no state; exclusive creation keeps concurrent writers (in
// one process or several) off each other's temporary files.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "platform/file_error.hpp"
#include "platform/file_identity.hpp"
#include "platform/file_root.hpp"

namespace vl::platform::staging {

// Temporary names are tried at most this often, then the call gives up.
inline constexpr std::size_t kMaxNames = 16;
// Keeps the temporary name within the 255-byte name limit of common file
// systems, with room for the dot, the writer's id, the random part and the suffix.
inline constexpr std::size_t kMaxStemBytes = 128;

// Each name holds the writer's process id before the random part, so that
// the file of a writer that was killed part-way can be told from one being
// written (remove_stale_temp_files).
enum class NameForm {
  Desktop,     // ".report.pdf.vellarin-4242-0123456789abcdef.tmp"
  Automation,  // ".report.pdf.4242-0123456789abcdef.vellarin-tmp"
};

// The target name cut to kMaxStemBytes of UTF-8 without splitting a
// character.
std::string temp_file_stem(std::string_view target_name);
// The temporary name of the stem for the writer (this process unless
// named) and the number, in the form's shape.
std::string temp_file_name(std::string_view stem, NameForm form, std::uint64_t number, pid_t writer = ::getpid());
// The writer's process id in a name of either form; nothing for any other
// name.
std::optional<pid_t> temp_file_writer(std::string_view name);

// Removes from the folder the temporary files that writers which are gone
// left behind (killed part-way, say): names of either form whose writer's
// process no longer runs, regular files of this user on which no one holds
// a lock (a writer holds one on its file while it fills it). Nothing else
// is touched, and nothing is reported: a file that cannot be removed stays.
// Every write here clears its target's folder so before it makes its own.
void remove_stale_temp_files(int folder_fd);
void remove_stale_temp_files(const std::filesystem::path& folder);

// An open, newly created file. Closes (never deletes) it when dropped.
class TempFile {
 public:
  TempFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
  TempFile(TempFile&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_) { other.fd_ = -1; }
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  const std::filesystem::path& path() const { return path_; }
  int fd() const { return fd_; }
  // Closes the file, reporting the system's error (the last chance to see
  // a deferred write failure).
  base::Status<FileError> close();

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Creates a new file, owner read and write only, in folder under the first
// free name of the first kMaxNames numbers. A name that exists (a file or a
// folder) is skipped; any other failure, such as a folder without write
// permission, is returned at once. After kMaxNames taken names: an
// already-exists error "every temporary file name tried is taken".
base::Result<TempFile, FileError> create_temp_file(const std::filesystem::path& folder, std::string_view target_name,
                                                   NameForm form, std::span<const std::uint64_t> numbers);
// The same in a folder already open (its descriptor), named by the path in
// the file's path and in messages.
base::Result<TempFile, FileError> create_temp_file(int folder_fd, const std::filesystem::path& folder,
                                                   std::string_view target_name, NameForm form,
                                                   std::span<const std::uint64_t> numbers);

// kMaxNames numbers from the operating system's generator: unpredictable
// from one write, run or machine to the next.
base::Result<std::array<std::uint64_t, kMaxNames>, FileError> random_name_numbers();

// What a write holds to beyond the target's name.
struct WriteChecks {
  // Beneath this folder, else beneath the process's root when one is set
  // (file_root.hpp): the target's links are followed only as far as they
  // stay inside it, its folder is reached from the root without following
  // any link, and only a regular file (or nothing yet) is replaced there.
  const FileRoot* root = nullptr;
  // The file as it was read, for a save over the file it came from: the
  // target is locked (an advisory lock, from the compare to the rename)
  // and must still be that very file, unchanged (device, inode, size,
  // modification time); otherwise "{path} changed while it was being
  // saved; nothing was written" and nothing is.
  const FileIdentity* replaces = nullptr;
  // Filled with the new file's identity once it has the target's name.
  FileIdentity* written = nullptr;
};

// Writes bytes to target through a temporary file in its folder: a target
// that is a symbolic link is followed to the file it names (the link stays,
// its target is replaced; the temporary file lies beside that target); the
// file is created owner-only, given the target's permission bits (or those a new
// file would get), written, synced to disk and renamed over the target; the
// folder is then synced so the rename itself survives a crash. On any
// failure the target is untouched and no temporary file is left. A device,
// pipe or socket (/dev/null, /dev/stdout) is written through instead.
// OwnerOnly keeps the file owner read and write only (mode 0600) whatever
// the target had: for files that hold keys. Beneath a root, see WriteChecks.
enum class Access { AsTarget, OwnerOnly };
base::Status<FileError> replace_file(const std::filesystem::path& link_or_target, base::ByteSpan bytes, NameForm form,
                                     Access access = Access::AsTarget, const WriteChecks& checks = {});
// The same, the file's bytes being the parts one after the other: a large
// body written behind a header without first copying both into one buffer.
base::Status<FileError> replace_file(const std::filesystem::path& link_or_target, std::span<const base::ByteSpan> parts,
                                     NameForm form, Access access = Access::AsTarget, const WriteChecks& checks = {});
// Writes bytes as a new file: through a temporary file as replace_file does,
// which then takes the target's name only when nothing has it (a file, a
// folder, a link even to nowhere). Otherwise an already-exists error, and
// nothing is changed and no temporary file is left. Beneath the root as
// WriteChecks::root says.
base::Status<FileError> create_file(const std::filesystem::path& target, base::ByteSpan bytes, NameForm form,
                                    const FileRoot* root = nullptr);
// Writes the next bytes of a file being filled; a failure stops the filling.
using PieceWriter = std::function<base::Status<FileError>(base::ByteSpan)>;
// Makes a file's bytes through the writer it is given, in order, and fails
// (passing on any failure of the writer) when the file must not be kept.
using FileFiller = std::function<base::Status<FileError>(const PieceWriter&)>;
// The same, the bytes written as fill makes them, so that a large file is
// never held whole. The temporary file is made at the first write: a fill
// that fails before writing leaves nothing behind whatever the folder; on
// any failure the target is untouched and the temporary file removed.
base::Status<FileError> replace_file_filled(const std::filesystem::path& link_or_target, const FileFiller& fill,
                                            NameForm form, Access access = Access::AsTarget,
                                            const WriteChecks& checks = {});

}  // namespace vl::platform::staging
