/*
 * Parses usage texts by their layout: line starts, indentation and runs of spaces decide what each
 * piece is. Both parsers split the text with lines_of, part a line into cells with cells_of and
 * join the pieces with append_words. command_entries sorts cells by column and then reads the
 * options out of the finished synopsis, while program_usage sorts lines by indent. A change to the
 * spacing of a usage text can therefore change what is parsed from it.
 */
#include "usage_entries.hpp"

#include <algorithm>
#include <cctype>

namespace vl::packaging {

namespace {

// A piece of a line; column is its offset from the line's start, counted from 0 with the
// indentation included.
struct Cell {
  std::size_t column;
  std::string text;
};

// The views point into text, which must outlive them. Blank lines are kept, but a final line end
// adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The cells of a line, parted by runs of at least `gap` spaces; single
// spaces stay inside a cell, shorter runs close up to one.
std::vector<Cell> cells_of(std::string_view line, std::size_t gap) {
  // gap must be at least 1, or the loop would not advance. With 3, "a  b   c" gives "a b" at
  // column 0 and "c" at 7.
  std::vector<Cell> cells;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    if (i == line.size()) break;
    Cell cell{i, {}};
    while (i < line.size()) {
      std::size_t run = 0;
      while (i + run < line.size() && line[i + run] == ' ') ++run;
      // A run that reaches the end of the line closes the cell whatever its length, so trailing
      // spaces are dropped.
      if (run >= gap || i + run == line.size()) {
        i += run;
        break;
      }
      if (run > 0) {
        cell.text += ' ';
        i += run;
        continue;
      }
      cell.text += line[i++];
    }
    cells.push_back(std::move(cell));
  }
  return cells;
}

void append_words(std::string& to, std::string_view words) {
  if (words.empty()) return;
  if (!to.empty()) to += ' ';
  to += words;
}

// The cast matters: isalnum is undefined for a negative char.
bool name_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

// The options a synopsis names: words that start with two hyphens. The word
// after one is its value unless the option closes a bracket, or that word
// opens another part of the call ("[", "(", "<", "|", "-").
std::vector<OptionUse> options_named(std::string_view synopsis) {
  std::vector<OptionUse> options;
  for (std::size_t at = synopsis.find("--"); at != std::string_view::npos; at = synopsis.find("--", at + 2)) {
    // Hyphens inside a word, as in "a--b", start no option.
    if (at > 0 && synopsis[at - 1] != ' ' && synopsis[at - 1] != '[' && synopsis[at - 1] != '(') continue;
    std::size_t end = at + 2;
    while (end < synopsis.size() && name_character(synopsis[end])) ++end;
    // A bare "--" has no name and is passed over.
    if (end == at + 2) continue;
    OptionUse use{std::string(synopsis.substr(at, end - at)), {}};
    if (end + 1 < synopsis.size() && synopsis[end] == ' ' &&
        std::string_view("[(<|-").find(synopsis[end + 1]) == std::string_view::npos) {
      // In "[--out x.png]" the name ends at 6 and the bracket is at 12, so the value is the 5
      // characters from 7.
      const std::size_t stop = synopsis.find_first_of(" ])", end + 1);
      use.argument = std::string(synopsis.substr(end + 1, stop == std::string_view::npos ? stop : stop - end - 1));
    }
    // The first mention wins, value included; a later one is dropped even if it differs.
    const bool seen =
        std::any_of(options.begin(), options.end(), [&](const OptionUse& o) { return o.name == use.name; });
    if (!seen) options.push_back(std::move(use));
  }
  return options;
}

}  // namespace

std::vector<CommandEntry> command_entries(std::string_view usage, std::string_view program) {
  constexpr std::size_t kCellGap = 3;
  std::vector<CommandEntry> entries;
  // The space keeps a longer word that merely begins with the program's name from starting an
  // entry.
  const std::string prefix = std::string(program) + ' ';
  for (std::string_view line : lines_of(usage)) {
    const bool starts = line.substr(0, prefix.size()) == prefix;
    // Skips what precedes the first entry, blank lines and unindented text. A blank line does not
    // close an entry: an indented line after it still continues the one above.
    if (!starts && (entries.empty() || line.empty() || line.front() != ' ')) continue;
    if (starts) {
      CommandEntry entry;
      std::string_view rest = line.substr(prefix.size());
      entry.command = std::string(rest.substr(0, rest.find(' ')));
      entries.push_back(std::move(entry));
    }
    CommandEntry& entry = entries.back();
    const std::vector<Cell> cells = cells_of(line, kCellGap);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      // A continuation cell at column 4 extends the call, one at 40 the description.
      const bool describes = !(starts && i == 0) && cells[i].column >= kDescriptionColumn;
      append_words(describes ? entry.description : entry.synopsis, cells[i].text);
    }
  }
  // Waits until all lines are joined, since a continuation line may add options to the synopsis.
  for (CommandEntry& entry : entries)
    entry.options = options_named(std::string_view(entry.synopsis).substr(program.size()));
  return entries;
}

ProgramUsage program_usage(std::string_view usage) {
  constexpr std::string_view kUsagePrefix = "usage: ";
  constexpr std::size_t kNameGap = 2;
  ProgramUsage parsed;
  // Set by the first option; a line indented further continues a description.
  std::size_t option_indent = std::string_view::npos;
  for (std::string_view line : lines_of(usage)) {
    if (line.substr(0, kUsagePrefix.size()) == kUsagePrefix) {
      parsed.synopsis = std::string(line.substr(kUsagePrefix.size()));
      continue;
    }
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) continue;
    if (indent == 0) {
      // Any unindented line counts as summary, even one after the options.
      append_words(parsed.summary, line);
    } else if (line[indent] == '-' && indent <= option_indent) {
      // With options at indent 2, a line at 20 that opens with a hyphen is description, not a new
      // option.
      option_indent = indent;
      const std::vector<Cell> cells = cells_of(line, kNameGap);
      OptionEntry option;
      const std::string& call = cells.front().text;
      // The name ends at the first space and the rest of the cell is the value, so "--size W H"
      // would give "W H".
      const std::size_t space = call.find(' ');
      option.use.name = call.substr(0, space);
      if (space != std::string::npos) option.use.argument = call.substr(space + 1);
      for (std::size_t i = 1; i < cells.size(); ++i) append_words(option.description, cells[i].text);
      parsed.options.push_back(std::move(option));
    } else if (!parsed.options.empty()) {
      // Indented lines before the first option have nothing to continue and are ignored.
      append_words(parsed.options.back().description, line.substr(indent));
    }
  }
  return parsed;
}

// One capital anywhere rules a name out. "--out" passes; "--", "-h" and "--NAME" do not.
bool completable_option(std::string_view name) {
  return name.size() > 2 && name.substr(0, 2) == "--" &&
         std::none_of(name.begin(), name.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

}  // namespace vl::packaging
