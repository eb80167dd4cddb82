/*
 * Asks the CUPS command-line tools for the printers and for a printer's driver options, and parses
 * what they print. list_printers merges two lpstat replies into one listing with a star before the
 * default, then reads it back through parse_printer_list; printer_options hands the lpoptions
 * reply to parse_printer_options. A failed command gives an empty list rather than an error,
 * except that a failed query for the default only leaves no printer marked.
 */
#include <algorithm>
#include <string>

#include "base/utf8.hpp"
#include "child_process.hpp"
#include "print/spool.hpp"

namespace vl::print::spool {
namespace {

// The spooler's own words are parsed, so they must not be translated.
const EnvironmentPair kPlainLocale[] = {{"LC_ALL", "C"}};
constexpr std::string_view kDefaultPrefix = "system default destination: ";
// How lpoptions says a driver takes custom paper sizes: a template to
// fill in, not a choice lp accepts as it stands.
constexpr std::string_view kCustomSizeTemplate = "Custom.WIDTHxHEIGHT";

// The lines are views into text, which must outlive them; that is why the parsers keep their
// decoded string in a local. "a\r\nb\n" gives "a" and "b", with no empty line after the last line
// feed.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

std::vector<Printer> parse_printer_list(std::string_view text) {
  const std::string decoded = base::utf8::lossy(text);
  std::vector<Printer> printers;
  bool default_seen = false;
  for (std::string_view line : lines_of(decoded)) {
    if (line.empty()) continue;
    const bool marked = line.starts_with('*');
    if (marked) line.remove_prefix(1);
    // A lone mark names no printer, and CUPS names hold no control
    // characters: such a line is not a printer to offer.
    if (line.empty() || std::any_of(line.begin(), line.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
      continue;
    }
    // Only the first marked printer becomes the default; a later one is listed without its star. A
    // marked line skipped above doesn't use up the mark.
    printers.push_back({std::string(line), marked && !default_seen});
    default_seen = default_seen || marked;
  }
  return printers;
}

std::vector<Printer> list_printers() {
  const detail::ChildResult names = detail::run_child({"lpstat", "-e"}, kPlainLocale);
  if (names.start_error || !names.succeeded) return {};
  const detail::ChildResult fallback = detail::run_child({"lpstat", "-d"}, kPlainLocale);
  std::string default_name;
  if (fallback.succeeded) {
    for (const std::string_view line : lines_of(fallback.out)) {
      if (line.starts_with(kDefaultPrefix))
        default_name = std::string(base::utf8::trim(line.substr(kDefaultPrefix.size())));
    }
  }
  std::string listing;
  for (const std::string_view line : lines_of(names.out)) {
    // With the lines "office" and "lab" and the default "lab", the listing is "office" and "*lab",
    // the form parse_printer_list reads.
    if (!default_name.empty() && line == default_name) listing += '*';
    listing.append(line);
    listing += '\n';
  }
  return parse_printer_list(listing);
}

std::vector<PrinterOption> parse_printer_options(std::string_view text) {
  const std::string decoded = base::utf8::lossy(text);
  std::vector<PrinterOption> options;
  for (const std::string_view line : lines_of(decoded)) {
    // "PageSize/Media Size: A4 *Letter" gives the key PageSize, the label "Media Size", the
    // choices A4 and Letter, and Letter as default. The key ends at the first slash and the label
    // at the last colon, so a label may hold either character. Lines without this shape, or with
    // an empty key, are skipped.
    const std::size_t slash = line.find('/');
    const std::size_t colon = line.rfind(':');
    if (slash == std::string_view::npos || colon == std::string_view::npos || colon < slash || slash == 0) continue;
    PrinterOption option;
    option.key = std::string(line.substr(0, slash));
    option.label = std::string(line.substr(slash + 1, colon - slash - 1));
    std::string_view rest = line.substr(colon + 1);
    while (!rest.empty()) {
      const std::size_t start = rest.find_first_not_of(' ');
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      std::string_view word = rest.substr(0, rest.find(' '));
      rest.remove_prefix(word.size());
      const bool is_default = word.starts_with('*');
      if (is_default) word.remove_prefix(1);
      // Comes before the default is recorded, so a starred template leaves the option without a
      // default choice. A lone star is dropped as well.
      if (word.empty() || word == kCustomSizeTemplate) continue;
      if (is_default) option.default_choice = std::string(word);
      // lpoptions prints no separate label for a choice, so the same word fills both places.
      option.choices.push_back({std::string(word), std::string(word)});
    }
    options.push_back(std::move(option));
  }
  return options;
}

std::vector<PrinterOption> printer_options(std::string_view printer) {
  const detail::ChildResult run = detail::run_child({"lpoptions", "-p", std::string(printer), "-l"}, kPlainLocale);
  if (run.start_error || !run.succeeded) return {};
  return parse_printer_options(run.out);
}

}  // namespace vl::print::spool
