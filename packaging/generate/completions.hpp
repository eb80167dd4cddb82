// Shell completions for both programs, written from their usage entries
// and, for vellarin-cli run, the tool catalogue: bash scripts for
// bash-completion's folder and zsh functions for its vendor folder.
#pragma once

#include <string>
#include <vector>

#include "usage_entries.hpp"

namespace vl::packaging {

// A tool of the catalogue, the names of its arguments and its title.
struct ToolArguments {
  std::string name;
  std::vector<std::string> arguments;
  std::string title;
};

std::string cli_bash_completion(const std::vector<CommandEntry>& entries, const std::vector<ToolArguments>& tools);
std::string cli_zsh_completion(const std::vector<CommandEntry>& entries, const std::vector<ToolArguments>& tools);
std::string cli_fish_completion(const std::vector<CommandEntry>& entries, const std::vector<ToolArguments>& tools);
std::string program_bash_completion(const ProgramUsage& usage);
std::string program_zsh_completion(const ProgramUsage& usage);
std::string program_fish_completion(const ProgramUsage& usage);

}  // namespace vl::packaging
