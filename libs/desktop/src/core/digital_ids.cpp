/*
 * Keeps the list of digital IDs and writes new ID files to a private folder. Entries are
 * identified by their path, which for an ID from a system store is a prefixed name instead of a
 * file. For a new file, the folder comes from the environment and the stem from a display name,
 * and the writer then looks for a free name.
 */
#include "desktop/digital_ids.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/utf8.hpp"
#include "platform/private_folder.hpp"

namespace vl::desktop {
namespace {

constexpr unsigned kMaxIdFileNumber = 10000;

std::string two_digits(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u", value);
  return text;
}

// Letters and digits of any script stay; dots and slashes don't, so a stem can't name another
// folder.
bool keeps_in_stem(char32_t c) {
  if (c == ' ' || c == '-') return true;
  return u_isalnum(static_cast<UChar32>(c)) != 0;
}

// Writes all bytes, riding out short writes and interruptions.
bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A write that makes no progress counts as a failure, or the loop might never end.
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

// Falls back to the issuer's full text when it has no common name. The expiry date is zero-padded,
// as in 2031.04.09.
DigitalIdEntry DigitalIdEntry::from_certificate(std::string path, const sign::x509::Certificate& certificate) {
  const sign::der::Time& end = certificate.not_after;
  char year[16];
  std::snprintf(year, sizeof year, "%04u", end.year);
  return {std::move(path),
          certificate.display_name(),
          certificate.issuer.common_name().value_or(certificate.issuer.to_text()),
          certificate.subject.email().value_or(""),
          std::string(year) + "." + two_digits(end.month) + "." + two_digits(end.day),
          std::nullopt};
}

bool is_system_store_id(std::string_view path) { return path.starts_with("keychain:") || path.starts_with("windows:"); }

void drop_store_ids(std::vector<DigitalIdEntry>& ids) {
  std::erase_if(ids, [](const DigitalIdEntry& id) { return is_system_store_id(id.path); });
}

// Replaces an entry with the same path where it stands, so the other indexes hold; otherwise
// appends. Returns the entry's index either way.
std::size_t put_digital_id(std::vector<DigitalIdEntry>& ids, DigitalIdEntry entry) {
  const auto same =
      std::find_if(ids.begin(), ids.end(), [&](const DigitalIdEntry& id) { return id.path == entry.path; });
  if (same != ids.end()) {
    *same = std::move(entry);
    return static_cast<std::size_t>(same - ids.begin());
  }
  ids.push_back(std::move(entry));
  return ids.size() - 1;
}

std::optional<std::size_t> first_usable(std::span<const DigitalIdEntry> ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (!ids[i].unusable) return i;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> digital_id_folder(const Environment& environment) {
  // A relative or empty value is ignored and HOME is tried instead.
  if (const auto state = environment("XDG_STATE_HOME"); state && !state->empty() && state->front() == '/') {
    return std::filesystem::path(*state) / "Vellarin";
  }
  if (const auto home = environment("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".local" / "state" / "Vellarin";
  }
  return std::nullopt;
}

// Puts one underscore for each character not kept: "Work/Home 2." becomes "Work_Home 2_". A blank
// name gives an empty stem.
std::string id_file_stem(std::string_view name) {
  std::string stem;
  for (const char32_t c : base::utf8::decode(base::utf8::trim(name))) {
    base::utf8::append(stem, keeps_in_stem(c) ? c : U'_');
  }
  return stem;
}

// Tries "Work.p12", then "Work 2.p12" and so on, moving on only when a name is taken. Returns the
// path actually used.
base::Result<std::filesystem::path, std::string> write_new_id_file(const std::filesystem::path& folder,
                                                                   std::string_view stem,
                                                                   std::span<const std::uint8_t> bytes) {
  if (auto made = platform::ensure_private_folder(folder); !made.ok()) return base::err(std::move(made).error());
  for (unsigned n = 1; n <= kMaxIdFileNumber; ++n) {
    const std::string name = n == 1 ? std::string(stem) + ".p12" : std::string(stem) + " " + std::to_string(n) + ".p12";
    const std::filesystem::path path = folder / name;
    // Only a file made here and now holds the key: never one that was there.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST || errno == ELOOP) continue;
      // Access denied means a taken name only if something exists there; otherwise the folder
      // itself refuses, and further names wouldn't help.
      if (errno == EACCES && ::access(path.c_str(), F_OK) == 0) continue;
      return base::err(path.string() + ": " + std::strerror(errno));
    }
    // The umask can take bits from the mode given to open(), so it is set again before any key
    // bytes are written. The sync makes success mean the data was handed to the disk.
    const bool written = ::fchmod(fd, 0600) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
    // Saved now because close() may overwrite errno.
    const int write_error = errno;
    // Some file systems report a failed write only at close, so its result counts too.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlink(path.c_str());
      return base::err(path.string() + ": " + std::strerror(written ? errno : write_error));
    }
    return path;
  }
  return base::err(std::string("no free file name for the digital ID"));
}

}  // namespace vl::desktop
