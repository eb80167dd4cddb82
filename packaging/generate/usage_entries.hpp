// The programs' usage texts read back as entries: what the man pages and
// the shell completions are written from, so that neither can drift from
// what --help prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vl::packaging {

// An option as a synopsis names it, with the word that stands for its
// value ("--out", "x.png"); a flag has none.
struct OptionUse {
  std::string name;
  std::string argument;
};

// One command of vellarin-cli's usage text.
struct CommandEntry {
  std::string command;             // the word after the program name, "info" or "--version"
  std::string synopsis;            // the whole call, runs of spaces closed up
  std::string description;         // empty when the text gives none
  std::vector<OptionUse> options;  // those the synopsis names, in order, once each
};

// Entries start at a line that begins with the program's name; a line that
// begins with a space continues the entry above. Within a line, runs of
// three or more spaces separate cells, and a cell that starts at
// kDescriptionColumn or further right describes the call, any other is
// part of its synopsis.
inline constexpr std::size_t kDescriptionColumn = 40;
std::vector<CommandEntry> command_entries(std::string_view usage, std::string_view program);

// One option of the desktop program's usage text.
struct OptionEntry {
  OptionUse use;            // "--control" and "FILE"
  std::string description;  // continuation lines joined with single spaces
};

// vellarin's usage text: "usage: " and the synopsis, a line or more that
// say what the program does, then the options, each indented and parted
// from its description by two or more spaces; a more indented line
// continues the description above.
struct ProgramUsage {
  std::string synopsis;  // without "usage: "
  std::string summary;
  std::vector<OptionEntry> options;
};
ProgramUsage program_usage(std::string_view usage);

// Option names a shell can complete: real names, not the placeholder of a
// pattern such as --NAME.
bool completable_option(std::string_view name);

}  // namespace vl::packaging
