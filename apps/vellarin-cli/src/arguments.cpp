/*
 * Sorts a command's raw arguments into options and positional words, and turns their text into
 * numbers, page indices and names. check_options is where malformed options are refused;
 * positionals, option_value and has_flag scan the same list again and report no errors, so a
 * command that wants bad options caught has to call it too. These four stop looking for options at
 * a lone "--". The parsing functions return none or an error for text they cannot read in full.
 */
#include "arguments.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "automation/json_text.hpp"
#include "base/utf8.hpp"
#include "strings.hpp"

namespace vl::cli {
namespace {

// "--" alone ends the options: what follows is positional, "-" and
// "--x" alike.
constexpr std::string_view kEndOfOptions = "--";

// Two dashes are needed, so "-" and "-3" count as positional words.
bool is_option(std::string_view arg) { return arg.starts_with("--") && arg != kEndOfOptions; }

// std::from_chars accepts no leading plus, so one is taken off: "+5" becomes "5". A plus before
// another sign stays, which makes "+-5" and "++5" fail in the parsers instead of reading as "-5"
// and "5".
std::string_view without_plus(std::string_view text) {
  if (text.starts_with('+') && text.size() > 1 && text[1] != '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

// The last row of that name, as the option check has always matched.
const OptionSpec* table_row(std::span<const OptionSpec> table, std::string_view arg) {
  const OptionSpec* row = nullptr;
  for (const OptionSpec& spec : table) {
    if (spec.name == arg) row = &spec;
  }
  return row;
}

// "--page=2" is "--page" with its value joined on; a row whose name holds
// the "=" ("--progress=json") is a flag of that whole name.
std::string_view joined_name(std::string_view arg) { return arg.substr(0, arg.find('=')); }

}  // namespace

Status check_options(std::string_view command, Args args, std::span<const OptionSpec> table) {
  std::vector<std::string_view> seen;
  for (std::size_t i = 0; i < args.size();) {
    const std::string& arg = args[i];
    if (arg == kEndOfOptions) break;
    if (!is_option(arg)) {
      ++i;
      continue;
    }
    const OptionSpec* row = table_row(table, arg);
    bool joined = false;
    // Splitting at "=" comes only after the whole text has matched no row, so a flag with "=" in
    // its own name is found first.
    if (row == nullptr && arg.find('=') != std::string::npos) {
      row = table_row(table, joined_name(arg));
      joined = row != nullptr;
      if (joined && !row->takes_value) {
        return usage_fail(command, std::string(command) + ": " + std::string(row->name) + " takes no value");
      }
    }
    if (row == nullptr) return usage_fail(command, std::string(command) + ": unknown option --" + arg.substr(2));
    if (row->takes_value && !joined && i + 1 >= args.size()) {
      return usage_fail(command, std::string(command) + ": " + std::string(row->name) + " needs a value");
    }
    // Compares the row's name, not the argument's text, so "--page 2 --page=3" counts as the same
    // option twice.
    if (std::find(seen.begin(), seen.end(), row->name) != seen.end()) {
      return usage_fail(command, std::string(command) + ": " + std::string(row->name) + " given more than once");
    }
    seen.push_back(row->name);
    // A separate value is stepped over unread: "--page 2" advances by 2, "--page=2" by 1.
    i += row->takes_value && !joined ? 2 : 1;
  }
  return base::Unit{};
}

std::vector<std::string> positionals(Args args, std::span<const OptionSpec> flags) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == kEndOfOptions) {
      out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (!is_option(args[i])) {
      out.push_back(args[i]);
      ++i;
      continue;
    }
    // With the default empty table no flag is known, so "--edit a.pdf" would swallow a.pdf as a
    // value. Callers must list the flags they accept. A joined value such as "--page=2" finds no
    // row here and is recognised by its "=".
    const OptionSpec* row = table_row(flags, args[i]);
    const bool alone =
        (row != nullptr && !row->takes_value) || (row == nullptr && args[i].find('=') != std::string::npos);
    i += alone ? 1 : 2;
  }
  return out;
}

Status at_most_positionals(std::string_view command, const std::vector<std::string>& words, std::size_t count) {
  if (words.size() <= count) return base::Unit{};
  // The first surplus word is named: with a count of 1 and the words a, b, c, that is b.
  return usage_fail(command, std::string(command) + ": unexpected argument " + automation::quoted(words[count]));
}

std::optional<std::string> option_value(Args args, std::string_view name) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == kEndOfOptions) break;
    if (arg == name) return i + 1 < args.size() ? std::optional(args[i + 1]) : std::nullopt;
    // The "=" must come straight after the name, so "--page" does not match "--pages=3". The
    // length test comes first to keep the index in range. "--page=" yields an empty string, not
    // none.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
      return std::string(arg.substr(name.size() + 1));
    }
  }
  return std::nullopt;
}

bool has_flag(Args args, std::string_view name) {
  for (const std::string& arg : args) {
    if (arg == kEndOfOptions) return false;
    if (arg == name) return true;
  }
  return false;
}

std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
  text = without_plus(text);
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12a" stops early at the letter, and 18446744073709551616 does not fit
  // 64 bits. Either gives none.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> parse_float(std::string_view text) {
  text = without_plus(text);
  // from_chars also takes "nan(...)" payloads; plain spellings are enough.
  if (text.empty() || text.find('(') != std::string_view::npos) return std::nullopt;
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out of range means a value too large or too small for 32 bits, which
  // reads as infinity or zero like any decimal parser rounds it.
  if (ec == std::errc::result_out_of_range && end == text.data() + text.size()) {
    // strtof needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    return std::strtof(copy.c_str(), nullptr);
  }
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> parse_resolution(std::string_view text) {
  const std::optional<float> value = parse_float(text);
  // parse_float reads "1e50" as infinity and "1e-60" as zero; neither is usable as a resolution,
  // so both give none here.
  if (!value || !std::isfinite(*value) || !(*value > 0)) return std::nullopt;
  return value;
}

base::Result<std::vector<std::size_t>, std::string> parse_page_list(std::string_view text) {
  std::vector<std::size_t> pages;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    const auto number = parse_unsigned(trim_white_space(item));
    // Zero is refused before the subtraction below, which would wrap round to a huge index. An
    // empty item fails as well, so "", "2," and "2,,3" are errors.
    if (!number || *number == 0) return base::err("bad page number " + automation::quoted(item));
    pages.push_back(static_cast<std::size_t>(*number - 1));
    if (comma == std::string_view::npos) return pages;
    start = comma + 1;
  }
}

std::string file_stem_name(const std::string& path) {
  // "dir/" names dir, as "dir" does.
  const std::size_t end = path.find_last_not_of('/');
  const std::filesystem::path p(end == std::string::npos ? path : path.substr(0, end + 1));
  const std::filesystem::path name = p.filename();
  // A path of slashes alone, or one ending in "..", has no usable name and is returned whole.
  if (name.empty() || name == "." || name == "..") return base::utf8::lossy(path);
  return base::utf8::lossy(p.stem().string());
}

}  // namespace vl::cli
