// The argument routines every command shares. Arguments are parsed by hand:
// each command declares its options in a small table and reads the rest
// with these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "error.hpp"

namespace vl::cli {

using Args = std::span<const std::string>;

// One row of a command's option table: the name with its "--", and whether
// a value follows it.
struct OptionSpec {
  std::string_view name;
  bool takes_value = true;
};

// A usage error "{command}: unknown option --{name}" for the first argument
// that begins with "--" and is no row of the table. A value-taking option's
// value is skipped whatever it looks like; "--name=value" gives it joined
// on. An option given twice, a flag given a value, or a value-taking option
// last with no value ("{command}: {name} needs a value") is a usage error.
// A lone "--" ends the options.
Status check_options(std::string_view command, Args args, std::span<const OptionSpec> table);

// The arguments that are not options: everything except an argument that
// begins with "--" and the argument right after it, unless the table names
// the option as a flag or its value is joined on with "=" (then only the
// option itself is skipped). Everything after a lone "--" is positional.
std::vector<std::string> positionals(Args args, std::span<const OptionSpec> flags = {});

// A usage error "{command}: unexpected argument {word}" when there are
// more than count positional arguments.
Status at_most_positionals(std::string_view command, const std::vector<std::string>& words, std::size_t count);

// The argument right after the one equal to name ("--page"), or the value
// joined on ("--page=2"); none when name is absent or last, or comes only
// after a lone "--".
std::optional<std::string> option_value(Args args, std::string_view name);

// Whether the flag is given before any lone "--".
bool has_flag(Args args, std::string_view name);

// Decimal digits with an optional leading "+", nothing else.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);
// A 32-bit float in decimal or exponent notation, or a spelling of infinity
// or not-a-number; an optional leading "+".
std::optional<float> parse_float(std::string_view text);
// A resolution in dots per inch: parse_float's forms, finite and above 0.
std::optional<float> parse_resolution(std::string_view text);

// "2,4, 5" as the 0-based indices [1, 3, 4], order and repeats kept; the
// first bad item fails with "bad page number {item}", the untrimmed item
// quoted. Not checked against any page count.
base::Result<std::vector<std::size_t>, std::string> parse_page_list(std::string_view text);

// The file name without its last extension (".pdf" alone stays whole, ".."
// has none), invalid UTF-8 replaced; the whole path text when it has no
// file name.
std::string file_stem_name(const std::string& path);

}  // namespace vl::cli
