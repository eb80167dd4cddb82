/*
 * Writes completion scripts for bash, zsh and fish, for one program with commands and for one with
 * options alone. The usage entries are first folded into one Command per command word and into
 * ValueOptions, which sorts the options that take a value by what a shell should offer for it.
 * Small helpers then turn these lists into case arms or, for fish, into single complete lines. The
 * kind of a value belongs to the option name across all commands, not to a command and option
 * together. Nothing is kept between calls, and the output follows the order of the input.
 */
#include "completions.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace vl::packaging {

namespace {

// What a shell offers for an option's value, from the word the synopsis
// shows for it: folders for DIR, files for FILE or a file name (out.pdf),
// nothing for numbers, lists and words the user types.
enum class ValueKind { Files, Folders, Typed };

ValueKind value_kind(std::string_view argument) {
  if (argument == "DIR") return ValueKind::Folders;
  // The words match exactly and in capitals; otherwise a dot decides. "out.pdf" gives files, "N"
  // is left to the user.
  if (argument == "FILE" || argument.find('.') != std::string_view::npos) return ValueKind::Files;
  return ValueKind::Typed;
}

// Options that take a value, by kind, each name once.
struct ValueOptions {
  // A name stands in at most one of the three lists, which add ensures, so the case arms built
  // from them never compete.
  std::vector<std::string> files, folders, typed;

  void add(const OptionUse& use) {
    // A use without an argument is passed over and does not claim the name: an option seen first
    // as a flag and later with a value is still entered.
    if (use.argument.empty() || !completable_option(use.name)) return;
    for (const auto* list : {&files, &folders, &typed}) {
      // The first use with a value decides the kind. If an option shows FILE in one entry and N in
      // a later one, it stays with the files.
      if (std::find(list->begin(), list->end(), use.name) != list->end()) return;
    }
    const ValueKind kind = value_kind(use.argument);
    (kind == ValueKind::Files ? files : kind == ValueKind::Folders ? folders : typed).push_back(use.name);
  }
};

std::string joined(const std::vector<std::string>& words, std::string_view between) {
  std::string out;
  for (const std::string& word : words) {
    // The separator depends on the text so far, not on the position, so empty words at the front
    // add none.
    if (!out.empty()) out += between;
    out += word;
  }
  return out;
}

// In single quotes for either shell.
std::string quoted(std::string_view text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes here, so a quote closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The commands in usage order, each once, with the options of all its
// entries.
struct Command {
  std::string word;
  // Shown beside the word by zsh and fish; the bash script has no use for it.
  std::string description;
  // In order of first appearance, without repeats, and limited to names that completable_option
  // accepts.
  std::vector<std::string> options;
};

// The first entry of a command fixes its place and its description; later entries for the same
// word only add options. The search is linear, which keeps the usage order without a second index.
std::vector<Command> commands_of(const std::vector<CommandEntry>& entries) {
  std::vector<Command> commands;
  for (const CommandEntry& entry : entries) {
    auto found =
        std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.word == entry.command; });
    if (found == commands.end()) {
      // What follows the command word, else what the text says of it.
      std::string_view call = entry.synopsis;
      // For the synopsis "prog info FILE" and the command "info", find gives 5 and the word has 4
      // letters, so 9 characters go and " FILE" is left; the next step takes the space.
      call.remove_prefix(std::min(call.size(), call.find(entry.command) + entry.command.size()));
      if (!call.empty() && call.front() == ' ') call.remove_prefix(1);
      commands.push_back({entry.command, call.empty() ? entry.description : std::string(call), {}});
      // push_back may move the elements, which makes the old iterator invalid, so it is set again
      // before the options are added through it.
      found = commands.end() - 1;
    }
    for (const OptionUse& use : entry.options) {
      // A command can itself be spelled as an option; it is then not offered again as an option of
      // its own.
      if (use.name == entry.command || !completable_option(use.name)) continue;
      if (std::find(found->options.begin(), found->options.end(), use.name) == found->options.end())
        found->options.push_back(use.name);
    }
  }
  return commands;
}

// Goes through all entries in order, and that order matters: the first entry that shows a value
// for an option settles its kind for every command.
ValueOptions value_options_of(const std::vector<CommandEntry>& entries) {
  ValueOptions values;
  for (const CommandEntry& entry : entries) {
    for (const OptionUse& use : entry.options) values.add(use);
  }
  return values;
}

std::vector<std::string> words_of(const std::vector<Command>& commands) {
  std::vector<std::string> words;
  for (const Command& command : commands) words.push_back(command.word);
  return words;
}

std::vector<std::string> names_of(const std::vector<ToolArguments>& tools) {
  std::vector<std::string> names;
  for (const ToolArguments& tool : tools) names.push_back(tool.name);
  return names;
}

// A case arm "a|b) BODY ;;" at the indent when there are names; nothing
// otherwise.
std::string case_arm(const std::vector<std::string>& names, std::string_view body, std::string_view indent = "    ") {
  // Without names the arm would begin with a bare ")", which is a syntax error in a shell, so
  // nothing is written.
  if (names.empty()) return {};
  // The names a and b with the body "return 0" give "a|b) return 0 ;;". An empty body gives "a|b)
  // ;;", an arm that accepts the word and lets the script go on after esac. Names stand unquoted
  // as patterns, so they have to be plain words.
  return std::string(indent) + joined(names, "|") + ")" + (body.empty() ? "" : " ") + std::string(body) + " ;;\n";
}

// A word and the words offered after it: a command's options, a tool's
// arguments.
using NamedLists = std::vector<std::pair<std::string, std::vector<std::string>>>;

NamedLists command_options(const std::vector<Command>& commands) {
  NamedLists lists;
  for (const Command& command : commands) lists.emplace_back(command.word, command.options);
  return lists;
}

NamedLists tool_arguments(const std::vector<ToolArguments>& tools) {
  NamedLists lists;
  for (const ToolArguments& tool : tools) lists.emplace_back(tool.name, tool.arguments);
  return lists;
}

// One case arm "word) OPEN a b c CLOSE ;;" a word whose list has words.
std::string list_arms(const NamedLists& lists, std::string_view open, std::string_view close) {
  std::string out;
  for (const auto& [word, list] : lists) {
    // A word with an empty list gets no arm. The case then matches nothing, so the bash function
    // prints nothing and the zsh array stays empty, and no words are offered. With the opening
    // "echo '" and the closing "'", the word run and the list --a --b give "run) echo '--a --b'
    // ;;".
    if (!list.empty())
      out += "    " + word + ") " + std::string(open) + joined(list, " ") + std::string(close) + " ;;\n";
  }
  return out;
}

// In single quotes for fish, which reads a backslash there too.
std::string fish_quoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    // quoted will not do for fish: it leaves backslashes as they are, and fish would read a
    // doubled one as a single one. Here a\b becomes 'a\\b'.
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// fish's spelling of an option: its long or its one-letter name.
std::string fish_option(std::string_view name) {
  // "--out" becomes "-l out" and "-o" becomes "-s o". The leading dash is cut without a look, so
  // the name must have one, and a name with a single dash must be one letter long.
  if (name.starts_with("--")) return "-l " + std::string(name.substr(2));
  return "-s " + std::string(name.substr(1));
}

// What fish offers for the option's value: files, folders, or nothing for
// a value the user types; a flag takes none.
std::string fish_value(const ValueOptions& values, const std::string& name) {
  const auto holds = [&name](const std::vector<std::string>& list) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  // -r says that a value must follow, and -F offers file names even where the script has switched
  // them off with -f. -x stands for -r and -f together, so folders come only from the -a list, and
  // a typed value gets no suggestions.
  if (holds(values.files)) return " -r -F";
  if (holds(values.folders)) return " -x -a '(__fish_complete_directories)'";
  if (holds(values.typed)) return " -x";
  return "";
}

// The first lines of every script.
std::string header(std::string_view shell, std::string_view program, bool commands) {
  // Every line begins with "#", a comment in all three shells, and the blank line at the end sets
  // the script's code apart.
  std::string out = "# " + std::string(shell) + " completion for " + std::string(program) + ": its " +
                    (commands ? "commands and " : "") + "options as its usage\n# text lists them";
  if (commands) out += ", and the tools of run with their arguments from the\n# tool catalogue";
  return out + "; written when the program was built.\n\n";
}

}  // namespace

// The script tests from the most specific place to the most general: the command word, the value
// of the option before the cursor, an option name, the arguments of run, and last plain file
// names. An option's value has to be handled before the test for a leading dash, or a value that
// starts with a dash would be completed as an option.
std::string cli_bash_completion(const std::vector<CommandEntry>& entries, const std::vector<ToolArguments>& tools) {
  const std::vector<Command> commands = commands_of(entries);
  const ValueOptions values = value_options_of(entries);
  std::string out = header("bash", "vellarin-cli", true);
  // Both helper functions print their words on one line; compgen -W splits them again and keeps
  // those that fit the current word.
  out += "_vellarin_cli_tool_arguments() {\n  case $1 in\n" + list_arms(tool_arguments(tools), "echo '", "'") +
         "  esac\n}\n\n";
  out += "_vellarin_cli_options() {\n  case $1 in\n" + list_arms(command_options(commands), "echo '", "'") +
         "  esac\n}\n\n";
  // mapfile takes one suggestion per line, so file names with spaces stay whole. The arm with the
  // empty body lets known commands through, while any other word ends the completion without
  // suggestions. For run, -S = adds the equals sign to each argument name and nospace keeps the
  // cursor right behind it, ready for the value.
  out +=
      "_vellarin_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  COMPREPLY=()\n"
      "  if ((COMP_CWORD == 1)); then\n"
      "    mapfile -t COMPREPLY < <(compgen -W " +
      quoted(joined(words_of(commands), " ")) +
      " -- \"$cur\")\n"
      "    return 0\n"
      "  fi\n"
      "  local command=${COMP_WORDS[1]}\n"
      "  case $command in\n" +
      case_arm(words_of(commands), "") +
      "    *) return 0 ;;\n"
      "  esac\n"
      "  case $prev in\n" +
      case_arm(values.files,
               "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return 0") +
      case_arm(values.folders,
               "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return 0") +
      case_arm(values.typed, "return 0") +
      "  esac\n"
      "  if [[ $cur == -* ]]; then\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"$(_vellarin_cli_options \"$command\")\" -- \"$cur\")\n"
      "    return 0\n"
      "  fi\n"
      "  if [[ $command == run ]]; then\n"
      "    if ((COMP_CWORD == 2)); then\n"
      "      mapfile -t COMPREPLY < <(compgen -W " +
      quoted(joined(names_of(tools), " ")) +
      " -- \"$cur\")\n"
      "      return 0\n"
      "    fi\n"
      "    # bash parts key=value at the '=': the value is a word of its own.\n"
      "    if [[ $cur == = || $prev == = ]]; then\n"
      "      [[ $cur == = ]] && cur=\n"
      "      compopt -o filenames 2>/dev/null\n"
      "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "      return 0\n"
      "    fi\n"
      "    compopt -o nospace 2>/dev/null\n"
      "    mapfile -t COMPREPLY < <(compgen -W \"$(_vellarin_cli_tool_arguments \"${COMP_WORDS[2]}\")\" -S = -- "
      "\"$cur\")\n"
      "    return 0\n"
      "  fi\n"
      "  compopt -o filenames 2>/dev/null\n"
      "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
      "}\n\n"
      "complete -F _vellarin_cli vellarin-cli\n";
  return out;
}

std::string cli_zsh_completion(const std::vector<CommandEntry>& entries, const std::vector<ToolArguments>& tools) {
  const std::vector<Command> commands = commands_of(entries);
  const ValueOptions values = value_options_of(entries);
  // The #compdef line has to come first, even before the header, because zsh's completion system
  // looks for it on the first line of the file.
  std::string out = "#compdef vellarin-cli\n" + header("zsh", "vellarin-cli", true);
  out += "local -a subcommands tool_names option_names argument_names\nsubcommands=(\n";
  for (const Command& command : commands) {
    // _describe takes everything after the first colon as the description, so a command without
    // one is written without the colon.
    const std::string item = command.description.empty() ? command.word : command.word + ":" + command.description;
    out += "  " + quoted(item) + "\n";
  }
  out += ")\ntool_names=(\n";
  for (const ToolArguments& tool : tools) out += "  " + tool.name + "\n";
  // zsh counts words from 1 with the program itself as the first, so the command is $words[2], and
  // CURRENT is 2 where the bash script has COMP_CWORD at 1. A return of 1 reports that nothing was
  // offered. Unlike bash, zsh leaves key=value as one word, so compset first moves the part up to
  // "=" out of the way and _files completes only the value.
  out +=
      ")\n"
      "if (( CURRENT == 2 )); then\n"
      "  _describe -t commands 'vellarin-cli command' subcommands\n"
      "  return\n"
      "fi\n"
      "local command=$words[2]\n"
      "case $command in\n" +
      case_arm(words_of(commands), "", "  ") +
      "  *) return 1 ;;\n"
      "esac\n"
      "case $words[CURRENT-1] in\n" +
      case_arm(values.files, "_files; return", "  ") + case_arm(values.folders, "_files -/; return", "  ") +
      case_arm(values.typed, "return 1", "  ") +
      "esac\n"
      "if [[ $PREFIX == -* ]]; then\n"
      "  case $command in\n" +
      list_arms(command_options(commands), "option_names=(", ")") +
      "  esac\n"
      "  compadd -a option_names\n"
      "  return\n"
      "fi\n"
      "if [[ $command == run ]]; then\n"
      "  if (( CURRENT == 3 )); then\n"
      "    compadd -a tool_names\n"
      "    return\n"
      "  fi\n"
      "  if [[ $PREFIX == *=* ]]; then\n"
      "    compset -P '*='\n"
      "    _files\n"
      "    return\n"
      "  fi\n"
      "  case $words[3] in\n" +
      list_arms(tool_arguments(tools), "argument_names=(", ")") +
      "  esac\n"
      "  compadd -S = -a argument_names\n"
      "  return\n"
      "fi\n"
      "_files\n";
  return out;
}

// A fish script has no single function that decides. It is a list of complete lines, each with its
// own condition, and the suggestions of all lines whose condition holds are offered together, so
// the conditions must keep the cases apart.
std::string cli_fish_completion(const std::vector<CommandEntry>& entries, const std::vector<ToolArguments>& tools) {
  const std::vector<Command> commands = commands_of(entries);
  const ValueOptions values = value_options_of(entries);
  std::string out = header("fish", "vellarin-cli", true);
  // commandline -opc gives the finished words before the cursor. Exactly two, with run as the
  // second, means a tool name comes next; three or more mean that the tool is known, and its
  // arguments are offered if its name is among those passed in. The "--" keeps contains from
  // reading a word with a dash as an option of its own.
  out +=
      "# File names only where a command takes them.\n"
      "complete -c vellarin-cli -f\n"
      "function __vellarin_cli_tool_at\n"
      "    set -l words (commandline -opc)\n"
      "    test (count $words) -eq 2; and test \"$words[2]\" = run\n"
      "end\n"
      "function __vellarin_cli_tool\n"
      "    set -l words (commandline -opc)\n"
      "    test (count $words) -ge 3; and test \"$words[2]\" = run; and contains -- $words[3] $argv\n"
      "end\n";
  std::vector<std::string> taking_files;
  for (const Command& command : commands) {
    out += "complete -c vellarin-cli -n __fish_use_subcommand -a " + fish_quoted(command.word);
    if (!command.description.empty()) out += " -d " + fish_quoted(command.description);
    out += "\n";
    // The condition contains a space, so it is quoted to reach -n as one argument.
    const std::string when = " -n " + fish_quoted("__fish_seen_subcommand_from " + command.word) + " ";
    for (const std::string& option : command.options) {
      out += "complete -c vellarin-cli" + when + fish_option(option) + fish_value(values, option) + "\n";
    }
    // run is left out because its words are tool names and keys, and commands spelled as options
    // get no file names either.
    if (command.word != "run" && !command.word.starts_with("-")) taking_files.push_back(command.word);
  }
  // The -f at the top switches file names off everywhere; this one line brings them back for the
  // collected commands. With none collected it is left out, as its condition would name no
  // command.
  if (!taking_files.empty()) {
    out += "complete -c vellarin-cli -n " + fish_quoted("__fish_seen_subcommand_from " + joined(taking_files, " ")) +
           " -F\n";
  }
  for (const ToolArguments& tool : tools) {
    out += "complete -c vellarin-cli -n __vellarin_cli_tool_at -a " + fish_quoted(tool.name);
    if (!tool.title.empty()) out += " -d " + fish_quoted(tool.title);
    out += "\n";
    if (tool.arguments.empty()) continue;
    std::vector<std::string> pairs;
    // Each key carries its "=", so "in" is offered as "in=". fish splits the -a text at spaces,
    // which lets one quoted string hold all the keys.
    for (const std::string& argument : tool.arguments) pairs.push_back(argument + "=");
    out += "complete -c vellarin-cli -n " + fish_quoted("__vellarin_cli_tool " + tool.name) + " -a " +
           fish_quoted(joined(pairs, " ")) + "\n";
  }
  return out;
}

// Only typed values need a case arm, to stop suggestions after such an option. Options for files
// or folders have none, since the word after them reaches the file names at the end of the
// function anyway.
std::string program_bash_completion(const ProgramUsage& usage) {
  std::vector<std::string> options;
  ValueOptions values;
  for (const OptionEntry& option : usage.options) {
    if (!completable_option(option.use.name)) continue;
    options.push_back(option.use.name);
    values.add(option.use);
  }
  return header("bash", "vellarin", false) +
         "_vellarin() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
         "  COMPREPLY=()\n" +
         (values.typed.empty()
              ? std::string()
              : "  case ${COMP_WORDS[COMP_CWORD-1]} in\n" + case_arm(values.typed, "return 0") + "  esac\n") +
         "  if [[ $cur == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W " +
         quoted(joined(options, " ")) +
         " -- \"$cur\")\n"
         "    return 0\n"
         "  fi\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "}\n\n"
         "complete -F _vellarin vellarin\n";
}

std::string program_zsh_completion(const ProgramUsage& usage) {
  std::vector<std::string> options;
  ValueOptions values;
  for (const OptionEntry& option : usage.options) {
    if (!completable_option(option.use.name)) continue;
    // Each item is quoted before the joining, so the spaces in a description do not split it into
    // several array elements.
    options.push_back(quoted(option.use.name + ":" + option.description));
    values.add(option.use);
  }
  return "#compdef vellarin\n" + header("zsh", "vellarin", false) +
         "local -a option_names\n"
         "option_names=(\n  " +
         joined(options, "\n  ") + "\n)\n" +
         (values.typed.empty() ? std::string()
                               : "case $words[CURRENT-1] in\n" + case_arm(values.typed, "return 1", "  ") + "esac\n") +
         "if [[ $PREFIX == -* ]]; then\n"
         "  _describe -t options 'vellarin option' option_names\n"
         "  return\n"
         "fi\n"
         "_files\n";
}

std::string program_fish_completion(const ProgramUsage& usage) {
  ValueOptions values;
  // All options are collected before the first line is written. An option listed first as a flag
  // and later with a value is therefore written as taking one on both lines. add leaves out names
  // that cannot be completed, so no check is needed here.
  for (const OptionEntry& option : usage.options) values.add(option.use);
  std::string out = header("fish", "vellarin", false);
  for (const OptionEntry& option : usage.options) {
    if (!completable_option(option.use.name)) continue;
    // This script has no general -f line, so fish goes on offering file names for words that are
    // not options.
    out += "complete -c vellarin " + fish_option(option.use.name) + fish_value(values, option.use.name);
    if (!option.description.empty()) out += " -d " + fish_quoted(option.description);
    out += "\n";
  }
  return out;
}

}  // namespace vl::packaging
