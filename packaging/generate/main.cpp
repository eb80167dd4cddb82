// install_texts: writes the man pages and shell completions of both
// programs from the tables that print their --help and from the tool
// catalogue, so that what is installed says what the programs do.
//
//   install_texts OUT_DIR TEMPLATE_DIR
//
// writes OUT_DIR/man/vellarin.1 and vellarin-cli.1 (from TEMPLATE_DIR's
// vellarin.1.in and vellarin-cli.1.in), OUT_DIR/bash/vellarin and
// vellarin-cli, OUT_DIR/zsh/_vellarin and _vellarin-cli, and
// OUT_DIR/fish/vellarin.fish and vellarin-cli.fish.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "automation/tools/catalogue.hpp"
#include "completions.hpp"
#include "desktop/start/start_args.hpp"
#include "man_page.hpp"
#include "usage.hpp"
#include "usage_entries.hpp"

namespace {

using namespace vl::packaging;

// command_entries and commands_roff must get the same name: one finds entries by it, the other
// cuts its length off the front of each synopsis.
constexpr std::string_view kCli = "vellarin-cli";

// Returns false, with text left as it was, when the file cannot be opened; an empty file is a
// success.
bool read_text(const std::filesystem::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A folder that cannot be created is not reported here: the open that follows then fails, and the
// result is false.
bool write_text(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Buffered bytes may fail only when flushed, so the flush comes before the test.
  return static_cast<bool>(out.flush());
}

std::vector<ToolArguments> catalogue_arguments() {
  std::vector<ToolArguments> tools;
  for (const vl::automation::tools::Tool& tool : vl::automation::tools::catalogue()) {
    ToolArguments entry{std::string(tool.name), {}, std::string(tool.title)};
    // A schema without "properties" gives a tool with no arguments, which is still added so that
    // its name and title are listed.
    if (const auto properties = tool.input_schema.find("properties"); properties != tool.input_schema.end()) {
      for (const auto& [name, schema] : properties->items()) entry.arguments.push_back(name);
    }
    tools.push_back(std::move(entry));
  }
  return tools;
}

// The program's name in bold, what follows it plain.
std::string synopsis_roff(std::string_view synopsis) {
  // A synopsis of one word has no space; clamping npos to the size makes the rest empty where
  // substr would throw. "vellarin [--control FILE]" splits at 8, before the space.
  const std::size_t space = std::min(synopsis.find(' '), synopsis.size());
  return "\\fB" + roff_text(synopsis.substr(0, space)) + "\\fR" + roff_text(synopsis.substr(space));
}

}  // namespace

int main(int argc, char** argv) {
  // argv[0] counts too, so this asks for exactly two folders. A wrong call exits with 2, a failed
  // read or write with 1.
  if (argc != 3) {
    std::fputs("usage: install_texts OUT_DIR TEMPLATE_DIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::filesystem::path templates = argv[2];
  std::string cli_page, program_page;
  // Both templates are read before the first write, so a missing one ends the run with OUT_DIR as
  // it was.
  if (!read_text(templates / "vellarin-cli.1.in", cli_page) || !read_text(templates / "vellarin.1.in", program_page)) {
    std::fprintf(stderr, "install_texts: cannot read the man page templates in %s\n", templates.c_str());
    return 1;
  }
  const std::vector<CommandEntry> commands = command_entries(vl::cli::kUsage, kCli);
  const ProgramUsage program = program_usage(vl::desktop::kUsage);
  const std::vector<ToolArguments> tools = catalogue_arguments();

  // All texts are built before the loop below writes the first. COMMANDS, TOOLS and OPTIONS end in
  // a line end when they hold entries, and replace the marker's line whole; SYNOPSIS and SUMMARY
  // have none, so the template's line end stays after them.
  const std::vector<std::pair<std::filesystem::path, std::string>> files = {
      {out / "man" / "vellarin-cli.1", fill_template(cli_page, {{"VERSION", roff_text(vl::cli::kVersionBanner)},
                                                                {"COMMANDS", commands_roff(commands, kCli)},
                                                                {"TOOLS", tools_roff(tools)}})},
      {out / "man" / "vellarin.1", fill_template(program_page, {{"VERSION", roff_text(vl::desktop::kVersionLine)},
                                                                {"SYNOPSIS", synopsis_roff(program.synopsis)},
                                                                {"SUMMARY", roff_text(program.summary)},
                                                                {"OPTIONS", options_roff(program.options)}})},
      {out / "bash" / "vellarin-cli", cli_bash_completion(commands, tools)},
      {out / "bash" / "vellarin", program_bash_completion(program)},
      {out / "zsh" / "_vellarin-cli", cli_zsh_completion(commands, tools)},
      {out / "zsh" / "_vellarin", program_zsh_completion(program)},
      {out / "fish" / "vellarin-cli.fish", cli_fish_completion(commands, tools)},
      {out / "fish" / "vellarin.fish", program_fish_completion(program)},
  };
  // Stops at the first failure; files written before it stay in place.
  for (const auto& [path, text] : files) {
    if (!write_text(path, text)) {
      std::fprintf(stderr, "install_texts: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
