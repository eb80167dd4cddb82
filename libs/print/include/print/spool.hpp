// Spooling: a print-ready PDF handed to the system's printers. On this
// system that is CUPS: the job runs as the lp program, printers come from
// lpstat and a printer's own options from lpoptions, each started with an
// argument list (never through a shell), so names and titles need no
// quoting. Every call blocks while its program runs; run them off the UI
// thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "print/error.hpp"

namespace vl::print {

enum class Duplex : std::uint8_t { Off = 0, LongEdge = 1, ShortEdge = 2 };

using EnvironmentPair = std::pair<std::string, std::string>;

struct PrintJob {
  std::string title;                   // the job's name in the printer queue
  std::optional<std::string> printer;  // none: the default printer
  std::uint32_t copies = 1;
  bool collate = true;
  bool grayscale = false;
  Duplex duplex = Duplex::Off;
  // The printer's own options (from printer_options), key and choice, in
  // the order passed on.
  std::vector<EnvironmentPair> options;
  // The paper the spooler is asked for (media_name), unless options hold
  // the driver's PageSize; spool_print_job names the sheets' own when none
  // is given, so that a queue whose default paper differs does not scale
  // them onto it.
  std::optional<std::string> media;
};

struct Printer {
  std::string name;
  bool is_default = false;
  bool operator==(const Printer&) const = default;
};

struct PrinterChoice {
  std::string value;
  std::string label;
  bool operator==(const PrinterChoice&) const = default;
};

// One of a printer driver's own job options (paper tray, media type...).
struct PrinterOption {
  std::string key;
  std::string label;
  std::string group;
  std::string default_choice;
  std::vector<PrinterChoice> choices;
  bool operator==(const PrinterOption&) const = default;
};

namespace spool {

// The spooler's name of a paper (points) in either orientation, within a
// point:
// "Letter", "Legal", "Tabloid", "A3", "A4", "A5"; else "Custom.{w}x{h}" in
// whole points.
std::string media_name(double width, double height);

// Copies a job asks the spooler for, whatever the job says.
inline constexpr std::uint32_t kMaxCopies = 32767;
// Names tried for the job's temporary file.
inline constexpr int kTempFileAttempts = 64;

// spool_print_job without extra variables: the form the program uses.
base::Result<std::string, Error> print_job(base::ByteSpan pdf, const PrintJob& job);

// Writes the PDF to a temporary file in a folder of its own (owner-only),
// runs the job with the job variables and then the extra pairs in its
// environment, and deletes both once the job has ended. "spooled {n}
// sheet(s)" on success; VELLARIN_PRINT_DRYRUN=1 among the extras renders
// the sheets to PNG files in a new owner-only folder instead and answers
// "rendered {n} sheet(s)". Failures are Spool errors with the spooler's own
// text, else "the print job was refused".
base::Result<std::string, Error> spool_print_job(base::ByteSpan pdf, const PrintJob& job,
                                                 std::span<const EnvironmentPair> extra);

// The printers CUPS knows, the default marked; empty without CUPS.
std::vector<Printer> list_printers();
// The printer's own options; empty without CUPS or for an unknown printer.
std::vector<PrinterOption> printer_options(std::string_view printer);
// Driver preference dialogs do not exist here: Spool "not a printer name"
// for an empty name or one with a double quote, else Spool "the printer's
// preferences could not be opened: not available on this system".
base::Status<Error> open_printer_preferences(std::string_view printer);

// The seven job variables, in order.
std::vector<EnvironmentPair> job_environment(const std::string& file, const PrintJob& job);
// "vellarin-print-{pid}-{ns}-{attempt}.pdf".
std::string temp_file_name(std::uint64_t pid, std::uint64_t nanoseconds, int attempt);
// One printer a line, a leading "*" marking the default (only the first
// so marked keeps it); empty lines skipped.
std::vector<Printer> parse_printer_list(std::string_view text);
// lpoptions -l lines: "Key/Label: choice *default choice".
std::vector<PrinterOption> parse_printer_options(std::string_view text);
// The lp arguments for the job and the file.
std::vector<std::string> lp_arguments(const PrintJob& job, const std::string& file);

}  // namespace spool
}  // namespace vl::print
