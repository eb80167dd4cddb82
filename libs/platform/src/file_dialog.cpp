/*
 * Shows a file dialog by running a program that takes zenity's options and reading the chosen
 * paths from its standard output. run() builds the command line with arguments(), blocks until the
 * dialog ends and hands the text to chosen_paths(). Cancelling and failing both give an empty
 * list, a failure also a warning in the log. run() itself tests neither display, program nor file
 * root; available() does.
 */
#include "platform/file_dialog.hpp"
#include "platform/file_dialog_answer.hpp"

#include <unistd.h>

#include <cstdlib>

#include "base/log.hpp"
#include "platform/child_output.hpp"
#include "platform/file_root.hpp"

namespace vl::platform::file_dialog {
namespace {

// Paths may hold '|', zenity's own separator; a line break is far rarer.
constexpr char kSeparator = '\n';
// What the dialog may answer: many paths at most a few kilobytes each.
constexpr std::size_t kMaxAnswer = std::size_t{1} << 20;
// zenity's status when the dialog was cancelled or closed.
constexpr int kCancelled = 1;

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

bool on_path(std::string_view program) {
  // A name with a slash is a path already and is tested as it stands, without PATH.
  if (program.find('/') != std::string_view::npos) return ::access(std::string(program).c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (true) {
    // For "/usr/bin:/bin" the first end is 8, and dropping 9 characters leaves "/bin"; without a
    // further colon, substr takes all that is left.
    const std::size_t end = folders.find(':');
    const std::string_view folder = folders.substr(0, end);
    if (!folder.empty()) {
      const std::string candidate = std::string(folder) + "/" + std::string(program);
      if (::access(candidate.c_str(), X_OK) == 0) return true;
    }
    if (end == std::string_view::npos) return false;
    folders.remove_prefix(end + 1);
  }
}

// A filter named Images with *.png and *.jpg becomes "--file-filter=Images | *.png *.jpg".
std::string filter_argument(const Filter& filter) {
  std::string text = "--file-filter=" + filter.name + " |";
  for (const std::string& pattern : filter.patterns) text += " " + pattern;
  return text;
}

}  // namespace

std::vector<std::string> arguments(const Request& request) {
  // Each value joined to its option with '=', so one beginning with '-'
  // is never read as an option of its own.
  std::vector<std::string> out{"--file-selection", "--title=" + request.title};
  switch (request.kind) {
    case Kind::OpenOne: break;
    case Kind::OpenSeveral:
      out.push_back("--multiple");
      out.push_back(std::string("--separator=") + kSeparator);
      break;
    case Kind::Save:
      out.push_back("--save");
      out.push_back("--confirm-overwrite");
      break;
    case Kind::Folder: out.push_back("--directory"); break;
  }
  if (!request.proposed.empty()) out.push_back("--filename=" + request.proposed.string());
  for (const Filter& filter : request.filters) out.push_back(filter_argument(filter));
  return out;
}

// Not offered while a file root is set: the dialog is a process of its own, which the root does
// not confine.
bool available(std::string_view program) {
  return (set("DISPLAY") || set("WAYLAND_DISPLAY")) && on_path(program) && !file_root();
}

std::vector<std::filesystem::path> run(const Request& request, std::string_view program) {
  std::vector<std::string> argv{std::string(program)};
  for (std::string& argument : arguments(request)) argv.push_back(std::move(argument));
  // No time is given, so the wait lasts as long as the user takes to choose.
  const std::optional<ChildOutput> answer = run_for_output(argv, kMaxAnswer);
  if (!answer) {
    VL_LOG(Warn, "vellarin::platform", "the file dialog did not start or answered too much");
    return {};
  }
  if (answer->exit_status == kCancelled) return {};
  // A dialog ended by a signal comes here too, its status being -1.
  if (answer->exit_status != 0) {
    VL_LOG(Warn, "vellarin::platform", "the file dialog failed with status " << answer->exit_status);
    return {};
  }
  return chosen_paths(answer->out);
}

std::vector<std::filesystem::path> chosen_paths(std::string_view answer) {
  std::vector<std::filesystem::path> chosen;
  std::string_view rest = answer;
  while (!rest.empty()) {
    const std::size_t end = rest.find(kSeparator);
    // Empty pieces are skipped, so the line break that ends the output adds no path: "/a\n/b\n"
    // gives /a and /b. A single choice loses its line break the same way.
    if (const std::string_view one = rest.substr(0, end); !one.empty()) chosen.emplace_back(one);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return chosen;
}

}  // namespace vl::platform::file_dialog
