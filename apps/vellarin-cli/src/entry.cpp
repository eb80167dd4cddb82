#include "entry.hpp"

#include <csignal>
#include <string_view>

#include "base/log.hpp"
#include "commands/commands.hpp"
#include "output.hpp"
#include "process_end.hpp"
#include "usage.hpp"

namespace vl::cli {
namespace {

using Command = Status (*)(Args);

struct CommandRow {
  std::string_view word;
  Command run;
  // Shown in the usage text; the help spellings and the internal check-one
  // are not.
  bool listed = true;
};

Status print_usage(Args) { return print_line(kUsage); }
Status print_version(Args) { return print_line(kVersionBanner); }

constexpr CommandRow kCommands[] = {
    {"help", print_usage, false},
    {"--help", print_usage, false},
    {"-h", print_usage, false},
    {"info", cmd_info},
    {"render", cmd_render},
    {"text", cmd_text},
    {"edit", cmd_edit},
    {"combine", cmd_combine},
    {"extract", cmd_extract},
    {"split", cmd_split},
    {"check", cmd_check},
    {"check-one", cmd_check_one, false},
    {"tools", cmd_tools},
    {"run", cmd_run},
    {"mcp", cmd_mcp},
    {"ui", cmd_ui},
    {"--version", print_version},
    {"-V", print_version, false},
};

Status dispatch(const std::vector<std::string>& args) {
  if (args.empty()) return fail("usage:\n" + std::string(kUsage));
  // "vellarin-cli anything --help" asks for help whatever the first word,
  // and "vellarin-cli anything --version" for the version.
  const bool second = args.size() > 1;
  const bool help_second = second && (args[1] == "--help" || args[1] == "-h");
  const bool version_second = second && (args[1] == "--version" || args[1] == "-V");
  const std::string_view word = help_second      ? std::string_view("--help")
                                : version_second ? std::string_view("--version")
                                                 : std::string_view(args[0]);
  for (const CommandRow& row : kCommands) {
    if (row.word == word) return row.run(Args(args).subspan(1));
  }
  return fail("unknown command '" + std::string(word) + "'; see vellarin-cli --help");
}

int run(const std::vector<std::string>& args) {
  // A reader that closes the pipe early makes writes fail with EPIPE, which
  // ends the command quietly, instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  // A write past the file size limit then fails with EFBIG, removes its
  // temporary file and says so, instead of the signal ending the process
  // with the file left half written.
  std::signal(SIGXFSZ, SIG_IGN);
  // A failed command says why in its one message; what the libraries log on
  // the way shows only when VELLARIN_LOG asks for it.
  if (base::log::requested_filter().empty()) base::log::set_filter(base::log::Filter::parse("off"));
  const Status status = dispatch(args);
  if (status.ok()) return 0;
  if (status.error().is_broken_pipe()) return 0;
  print_diagnostic("vellarin-cli: " + status.error().message());
  // A call the command's grammar refuses shows how to call it, and exits
  // with 2 as GNU programs do for a usage error.
  if (const std::string* command = status.error().usage_of()) {
    const std::string lines = command_usage(*command);
    print_diagnostic(lines.empty() ? std::string("see vellarin-cli --help") : "usage: " + lines);
    return 2;
  }
  return 1;
}

}  // namespace

std::vector<std::string_view> listed_commands() {
  std::vector<std::string_view> words;
  for (const CommandRow& row : kCommands) {
    if (row.listed) words.push_back(row.word);
  }
  return words;
}

int main(const std::vector<std::string>& args, Ending ending) {
  const int status = run(args);
  if (ending == Ending::Return) release_left();
  return status;
}

}  // namespace vl::cli
