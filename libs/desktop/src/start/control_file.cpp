/*
 * Publishes the control channel's connection details as a small JSON file. start_control_channel
 * takes the server's start result, has write_control_file write the file, and turns a failure of
 * either into one logged message. The file is written whole under a temporary name in the target's
 * folder and then renamed over the target, so a reader finds the old text or the new, never half
 * of it.
 */
#include "desktop/start/control_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "base/log.hpp"
#include "platform/os_random.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kLogTarget = "vellarin";
constexpr int kTemporaryNames = 16;

std::string hex16(std::uint64_t value) {
  // Sixteen hex digits and the terminating zero.
  char text[17];
  std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// A keyed 64-bit mix of the attempt's index: names differ per attempt and
// cannot be foreseen across runs.
std::uint64_t keyed_hash(std::uint64_t key0, std::uint64_t key1, std::uint64_t index) {
  // Each step can be undone, so under one pair of keys no two indexes give the same name.
  std::uint64_t x = key0 ^ (index * 0x9E3779B97F4A7C15ull) ^ key1;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x ^ key1;
}

// A write may take only part of the text, so it goes on from done until all is out. An interrupted
// call is repeated; a write of 0 bytes counts as failure, since repeating it might never end.
bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

std::string control_file_text(std::uint32_t pid, std::uint16_t port, const std::string& token) {
  return "{\"pid\":" + std::to_string(pid) + ",\"port\":" + std::to_string(port) + ",\"token\":\"" + token + "\"}";
}

base::Status<std::string> write_control_file(const std::string& path, std::uint16_t port, const std::string& token) {
  const std::string text = control_file_text(static_cast<std::uint32_t>(::getpid()), port, token);
  const std::filesystem::path target(path);
  const std::string name = target.filename().string();
  // The name becomes part of the temporary one, and these three can't name a file to rename onto.
  if (name.empty() || name == "." || name == "..") return base::err(std::string("not a file name"));
  const std::filesystem::path folder = target.parent_path();
  std::array<std::uint8_t, 16> key{};
  if (!platform::random_bytes(key)) return base::err(std::string("the system's random source failed"));
  std::uint64_t key0 = 0;
  std::uint64_t key1 = 0;
  std::memcpy(&key0, key.data(), 8);
  std::memcpy(&key1, key.data() + 8, 8);
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    // For ctl.json this gives a hidden name such as .ctl.json.00c1a2b3d4e5f607.tmp. Being in the
    // target's folder keeps the rename within one directory.
    const std::filesystem::path temporary =
        folder / ("." + name + "." + hex16(keyed_hash(key0, key1, static_cast<std::uint64_t>(attempt))) + ".tmp");
    // O_EXCL makes the open fail on a name that exists, links included, so the token only goes
    // into a file created here, with access for its owner alone.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      // Only a taken name is worth another attempt; other errors would meet the next name too.
      if (errno == EEXIST) continue;
      return base::err(std::string(std::strerror(errno)));
    }
    const bool written = write_all(fd, text);
    // Kept at once, as close and unlink can overwrite errno.
    const int write_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      ::unlink(temporary.c_str());
      return base::err(std::string(std::strerror(written ? errno : write_error)));
    }
    // Rename replaces whatever entry is at the target, a symbolic link itself rather than the file
    // it points to.
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      const int rename_error = errno;
      ::unlink(temporary.c_str());
      return base::err(std::string(std::strerror(rename_error)));
    }
    return base::ok_status<std::string>();
  }
  return base::err(std::string("no free name for the control file's temporary copy."));
}

base::Status<std::string> start_control_channel(
    const std::string& path, const base::Result<std::pair<std::string, std::uint16_t>, std::string>& server) {
  std::optional<std::string> error;
  if (!server.ok()) {
    // The server's value holds the token first and the port second.
    error = server.error();
  } else if (auto written = write_control_file(path, server.value().second, server.value().first); !written.ok()) {
    error = written.error();
  }
  if (!error) {
    // The log gets the port and the path, but not the token.
    VL_LOG(Info, kLogTarget,
           "UI control channel on 127.0.0.1:" << server.value().second << " (connection details in " << path << ")");
    return base::ok_status<std::string>();
  }
  const std::string text = "--control " + path + ": " + *error +
                           ". Use a control file in a folder only you can write, such as ~/.vellarin-control.json";
  VL_LOG(Error, kLogTarget, text);
  return base::err(text);
}

}  // namespace vl::desktop
