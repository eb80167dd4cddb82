/*
 * Decides whether the program keeps its data beside itself, and derives the recovery folder from
 * that. A marker file next to the executable asks for portable mode, and a trial write into the
 * data folder must succeed for it to take effect. state() makes the decision once, and
 * app_data_dir and recovery_dir build on it.
 */
#include "desktop/start/portable.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/log.hpp"

namespace vl::desktop::portable {
namespace {

constexpr const char* kLogTarget = "vellarin_portable";

}  // namespace

std::string PortableWarning::text() const {
  return "portable mode is off: " + marker.string() + " was found, but " + folder.string() + " can't be written (" +
         error + "); settings are kept in the user folder instead";
}

std::optional<std::filesystem::path> find_marker(const std::filesystem::path& program_folder) {
  // Tried in this order, the first regular file winning. A folder of that name, or a file that
  // can't be examined, counts as absent.
  for (const char* name : {"portable.txt", "Vellarin.portable"}) {
    std::error_code error;
    const std::filesystem::path marker = program_folder / name;
    if (std::filesystem::is_regular_file(marker, error)) return marker;
  }
  return std::nullopt;
}

// Creating a real file is the test, since permission bits alone don't reveal a read-only mount or
// a full quota. The data folder stays behind; the probe is removed.
base::Status<std::string> write_test(const std::filesystem::path& data_folder) {
  std::error_code error;
  std::filesystem::create_directories(data_folder, error);
  if (error) return base::err(error.message());
  const std::filesystem::path probe = data_folder / ".write-test";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return base::err(std::string(std::strerror(errno)));
  ::close(fd);
  ::unlink(probe.c_str());
  return base::ok_status<std::string>();
}

// Gives one of three results: both fields empty without a program folder or marker, a data folder
// when it can be written, or a warning alone when it can't.
PortableState evaluate(const std::optional<std::filesystem::path>& program_folder) {
  if (!program_folder) return {};
  const std::optional<std::filesystem::path> marker = find_marker(*program_folder);
  if (!marker) return {};
  const std::filesystem::path folder = *program_folder / "VellarinData";
  if (auto tested = write_test(folder); !tested.ok())
    return {std::nullopt, PortableWarning{*marker, folder, tested.error()}};
  return {folder, std::nullopt};
}

const PortableState& state() {
  // A function's static is initialised once, even with several threads calling, so the log line
  // appears once and a marker added later counts from the next start.
  static const PortableState decided = [] {
    std::error_code error;
    // On Linux this link leads to the running executable, whatever the working directory or the
    // way it was started.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::optional<std::filesystem::path> folder;
    if (!error && program.has_parent_path()) folder = program.parent_path();
    PortableState found = evaluate(folder);
    if (found.data_folder)
      VL_LOG(Info, kLogTarget, "portable mode: settings are kept in " << found.data_folder->string());
    if (found.warning) VL_LOG(Warn, kLogTarget, found.warning->text());
    return found;
  }();
  return decided;
}

}  // namespace vl::desktop::portable

namespace vl::desktop {

std::optional<std::filesystem::path> app_data_dir() { return portable::state().data_folder; }

std::optional<std::filesystem::path> recovery_dir(const Environment& environment) {
  // A variable that is set but empty counts as unset, so the search goes on to the next one.
  const auto set = [&environment](const char* name) -> std::optional<std::string> {
    std::optional<std::string> value = environment(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
  };
  // Portable data comes first, which keeps recovery files with the program rather than in the
  // user's folders.
  if (const auto portable = app_data_dir()) return *portable / "Recovery";
  if (const auto local = set("LOCALAPPDATA")) return std::filesystem::path(*local) / "Vellarin" / "Recovery";
  // The XDG rules call for an absolute path; a relative one such as "state" is passed over in
  // favour of HOME.
  if (const auto state = set("XDG_STATE_HOME"); state && state->front() == '/') {
    return std::filesystem::path(*state) / "Vellarin" / "Recovery";
  }
  if (const auto home = set("HOME")) {
    return std::filesystem::path(*home) / ".local" / "state" / "Vellarin" / "Recovery";
  }
  return std::nullopt;
}

}  // namespace vl::desktop
