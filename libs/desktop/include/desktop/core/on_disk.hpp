// What a document's file was when the window last read or wrote it, and
// the two questions asked of files on disk: did another program change
// this one since (before a save writes over it, before a recovery copy
// is put back in its place, when its tab shows again), and do two paths
// name one file (so that a file open in a tab is never opened twice).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/bytes.hpp"
#include "platform/file_identity.hpp"

namespace vl::desktop {

struct DocView;

// The file's identity as a save over it checks it (device, inode, size,
// modification time; disk_state compares the size and time), and a hash
// of its bytes.
struct DiskStamp {
  platform::FileIdentity identity;
  std::uint64_t content = 0;  // content_hash of the bytes
  bool operator==(const DiskStamp&) const = default;
};

// A hash of the bytes cut in pieces of a MiB, so a file is hashed as it is
// read; several GB a second, so every opened file can be hashed. It tells a
// rewritten file from the one read, not a file made to collide, and may
// differ between builds (a stamp kept across them then reads as changed).
std::uint64_t content_hash(base::ByteSpan bytes);

// The stamp of a file that fstat described as info, whose bytes are these.
DiskStamp disk_stamp(const struct stat& info, base::ByteSpan bytes);
// The stamp of the regular file at path, read a piece at a time (after a
// save wrote it); none when it can't be read.
std::optional<DiskStamp> file_stamp(const std::filesystem::path& path);

enum class DiskState : std::uint8_t {
  Unchanged,
  Changed,  // another size, time or content, or no longer a regular file
  Gone,     // nothing is there any more: there is nothing to overwrite
};

// Whether the file at path is still the stamped one: its size and
// modification time, and where both agree its content, read and hashed
// (a program that rewrote it within the same tick of the clock, or put its
// time back, changed it too). With read_content false only the size and
// time are compared: a look, never a read.
DiskState disk_state(const std::filesystem::path& path, const DiskStamp& stamp, bool read_content = true);

// Whether the two paths name one file: the same device and inode, so a
// link or another spelling of the path is the same file. A file and a
// name that leads to none are not; when neither can be looked at, their
// absolute, normal spellings are compared.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// What a tab knows of its document's file: the stamp taken when it was
// read or last written (none for a document without a file, or made in
// the window), and whether a look found it changed since.
struct FileOnDisk {
  std::optional<DiskStamp> stamp;
  bool changed = false;
};
FileOnDisk& on_disk_of(DocView& view);
const FileOnDisk& on_disk_of(const DocView& view);
// A look at the file (its size and time, no read): changed is set anew.
void look_at_file(FileOnDisk& on_disk, const std::filesystem::path& path);

}  // namespace vl::desktop
