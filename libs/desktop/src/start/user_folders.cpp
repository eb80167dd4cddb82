/*
 * Decides where settings, logs and caches live and moves files there from the folders used before.
 * A portable folder, when there is one, wins over the XDG variables and has no former places.
 * Moves are first collected as pairs of paths and then carried out by move_files, whose notes tell
 * the caller what was moved and what failed.
 */
#include "desktop/start/user_folders.hpp"

#include <initializer_list>
#include <system_error>
#include <utility>

#include "desktop/start/portable.hpp"
#include "desktop/start/settings_file.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// The variable's absolute path, or HOME joined with the fallback.
std::optional<fs::path> base_folder(const Environment& environment, const char* variable, const char* fallback) {
  // A relative value is ignored as if the variable were unset, so the result doesn't depend on the
  // working folder.
  if (const auto value = environment(variable); value && !value->empty() && value->front() == '/') {
    return fs::path(*value);
  }
  if (const auto home = environment("HOME"); home && !home->empty()) return fs::path(*home) / fallback;
  return std::nullopt;
}

// Renames, or copies and removes across file systems; the reason when
// neither works.
std::optional<std::string> move_file(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (error) return error.message();
  fs::rename(from, to, error);
  if (!error) return std::nullopt;
  // rename() can't cross file systems; only that error leads to the copy. Every other one is
  // reported and the file stays where it was.
  if (error != std::errc::cross_device_link) return error.message();
  error.clear();
  fs::copy_file(from, to, error);
  if (error) return error.message();
  fs::remove(from, error);
  return std::nullopt;
}

using Moves = std::vector<std::pair<fs::path, fs::path>>;

// Each file of the folder to the same name in another.
void add_folder_moves(Moves& moves, const fs::path& from, const fs::path& to) {
  std::error_code error;
  // The whole list is gathered before anything moves, so the iterator doesn't run over a folder
  // that is changing. A missing folder sets the error at once and adds nothing.
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    moves.emplace_back(it->path(), to / it->path().filename());
  }
}

// Each move only where the new place has none yet; one note a move or a
// failed move. Folders left empty go; anything else stays for the user to
// see.
std::vector<std::string> move_files(const Moves& moves, std::initializer_list<fs::path> emptied) {
  std::vector<std::string> notes;
  std::error_code error;
  for (const auto& [from, to] : moves) {
    // A file already at the new place wins and the old one stays put. This also makes repeated
    // runs harmless: what has moved is no longer at the old place.
    if (!fs::exists(from, error) || fs::exists(to, error)) continue;
    if (const auto failed = move_file(from, to)) {
      notes.push_back("could not move " + from.string() + " to " + to.string() + ": " + *failed);
    } else {
      notes.push_back("moved " + from.string() + " to " + to.string());
    }
  }
  // fs::remove refuses a folder that still holds something, and the error is ignored. The list
  // must name inner folders before outer ones, or the outer would not be empty yet.
  for (const fs::path& folder : emptied) fs::remove(folder, error);
  return notes;
}

}  // namespace

std::optional<fs::path> settings_folder(const Environment& environment) {
  if (const auto portable = app_data_dir()) return portable;
  const auto config = base_folder(environment, "XDG_CONFIG_HOME", ".config");
  if (!config) return std::nullopt;
  return *config / "vellarin";
}

std::optional<fs::path> log_folder(const Environment& environment) {
  if (const auto portable = app_data_dir()) return *portable / "logs";
  const auto state = base_folder(environment, "XDG_STATE_HOME", ".local/state");
  if (!state) return std::nullopt;
  return *state / "vellarin" / "logs";
}

// Differs from log_folder only in the capital letter: .local/state/Vellarin/logs before,
// .local/state/vellarin/logs now.
std::optional<fs::path> former_log_folder(const Environment& environment) {
  if (app_data_dir()) return std::nullopt;
  const auto state = base_folder(environment, "XDG_STATE_HOME", ".local/state");
  if (!state) return std::nullopt;
  return *state / "Vellarin" / "logs";
}

std::optional<fs::path> cache_folder(const Environment& environment) {
  if (const auto portable = app_data_dir()) return portable;
  const auto cache = base_folder(environment, "XDG_CACHE_HOME", ".cache");
  if (!cache) return std::nullopt;
  return *cache / "vellarin";
}

std::optional<fs::path> former_data_folder(const Environment& environment) {
  if (app_data_dir()) return std::nullopt;
  const auto data = base_folder(environment, "XDG_DATA_HOME", ".local/share");
  if (!data) return std::nullopt;
  return *data / "Vellarin" / "data";
}

std::vector<std::string> move_former_data(const fs::path& former, const fs::path& settings, const fs::path& logs) {
  std::error_code error;
  if (!fs::is_directory(former, error)) return {};
  Moves moves = {{former / kStorageFileName, settings / kStorageFileName}};
  add_folder_moves(moves, former / "logs", logs);
  // Innermost first: .local/share/Vellarin/data/logs, then data, then Vellarin, each only if empty
  // by then.
  return move_files(moves, {former / "logs", former, former.parent_path()});
}

std::vector<std::string> move_former_logs(const fs::path& former, const fs::path& logs) {
  Moves moves;
  add_folder_moves(moves, former, logs);
  // Its parent holds the recovery copies and digital IDs: it goes only when
  // empty.
  return move_files(moves, {former, former.parent_path()});
}

std::vector<std::string> move_former_data() {
  const auto former = former_data_folder();
  const auto settings = settings_folder();
  const auto logs = log_folder();
  // Without a log folder nothing is moved, not even the settings, since the former data folder
  // holds both.
  if (!logs) return {};
  std::vector<std::string> notes;
  // The data folder goes first, so where both former places have a log of the same name, the one
  // from there is kept.
  if (former && settings) notes = move_former_data(*former, *settings, *logs);
  if (const auto former_logs = former_log_folder()) {
    for (std::string& note : move_former_logs(*former_logs, *logs)) notes.push_back(std::move(note));
  }
  return notes;
}

}  // namespace vl::desktop
