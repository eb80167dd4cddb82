/*
 * Hands a finished PDF to the lp command and reports the outcome as text. spool_print_job counts
 * the sheets, writes the bytes to a file in a new private folder, derives the environment and the
 * lp arguments from the PrintJob, and runs the command. A JobFile owns the folder and the file and
 * removes them on each way out. If the extra environment asks for a dry run, render_sheets answers
 * instead and nothing is written or spooled here; print_job passes no extras, so it takes the
 * spooling path.
 */
#include "print/spool.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include "base/utf8.hpp"
#include "child_process.hpp"
#include "dry_run.hpp"
#include "platform/private_folder.hpp"
#include "print/papers.hpp"

namespace vl::print::spool {
namespace {

// Looked up only in the extra pairs passed to spool_print_job, not in the process's own
// environment.
constexpr std::string_view kDryRunVariable = "VELLARIN_PRINT_DRYRUN";

Error not_written(const std::string& why) { return Error::spool("the print job could not be written: " + why); }

std::uint64_t nanoseconds_since_1970() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  // A clock set before 1970 gives 0 instead of a huge wrapped number.
  return ns > 0 ? static_cast<std::uint64_t>(ns) : 0;
}

// The job's folder and file, removed when the job is over whatever
// happened.
class JobFile {
 public:
  // Takes over a folder that already exists; from then on the destructor is responsible for
  // removing it.
  explicit JobFile(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~JobFile() {
    std::error_code ignored;
    // The file goes first, because remove deletes a folder only when it is empty. Errors are
    // dropped, since a destructor has no way to report them.
    if (!file_.empty()) std::filesystem::remove(file_, ignored);
    std::filesystem::remove(folder_, ignored);
  }
  // A copy would remove the folder and file while the other object still needs them.
  JobFile(const JobFile&) = delete;
  JobFile& operator=(const JobFile&) = delete;

  // The first free name of kTempFileAttempts.
  base::Status<Error> write(base::ByteSpan pdf) {
    const std::uint64_t pid = static_cast<std::uint64_t>(::getpid());
    const std::uint64_t ns = nanoseconds_since_1970();
    // The process id and time stay fixed, so only the attempt number changes the name. Just a name
    // that is already taken leads to another try; other failures end the loop at once.
    for (int attempt = 0; attempt < kTempFileAttempts; ++attempt) {
      const std::filesystem::path path = folder_ / temp_file_name(pid, ns, attempt);
      auto written = platform::write_new_file(path, pdf);
      if (written.ok()) {
        // Set only after a successful write, so the destructor never removes a file that someone
        // else put under a tried name.
        file_ = path;
        return base::ok_status<Error>();
      }
      if (written.error().kind != platform::WriteFailure::Exists) return base::err(not_written(written.error().text));
    }
    return base::err(not_written("no free name in the temporary folder"));
  }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path file_;
};

bool dry_run_asked(std::span<const EnvironmentPair> extra) {
  std::optional<std::string_view> value;
  for (const auto& [name, v] : extra) {
    // The last pair with this name wins. A variable that isn't set leaves value empty, which
    // doesn't equal "1".
    if (name == kDryRunVariable) value = v;
  }
  return value == "1";
}

std::string trimmed(const std::string& text) { return std::string(base::utf8::trim(base::utf8::lossy(text))); }

}  // namespace

std::string temp_file_name(std::uint64_t pid, std::uint64_t nanoseconds, int attempt) {
  return "vellarin-print-" + std::to_string(pid) + "-" + std::to_string(nanoseconds) + "-" + std::to_string(attempt) +
         ".pdf";
}

std::vector<EnvironmentPair> job_environment(const std::string& file, const PrintJob& job) {
  const char* duplex = job.duplex == Duplex::LongEdge    ? "long-edge"
                       : job.duplex == Duplex::ShortEdge ? "short-edge"
                                                         : "off";
  return {
      {"VELLARIN_PRINT_FILE", file},
      {"VELLARIN_PRINT_PRINTER", job.printer.value_or("")},
      {"VELLARIN_PRINT_COPIES", std::to_string(job.copies)},
      {"VELLARIN_PRINT_COLLATE", job.collate ? "1" : "0"},
      {"VELLARIN_PRINT_DUPLEX", duplex},
      {"VELLARIN_PRINT_GRAYSCALE", job.grayscale ? "1" : "0"},
      {"VELLARIN_PRINT_TITLE", job.title},
  };
}

std::string media_name(double width, double height) {
  if (const std::optional<std::size_t> paper = paper_of_size(width, height)) return std::string(kPapers[*paper].media);
  // A size that matches no known paper is rounded to whole points: 300.4 x 500.6 becomes
  // "Custom.300x501".
  return "Custom." + std::to_string(std::lround(width)) + "x" + std::to_string(std::lround(height));
}

std::vector<std::string> lp_arguments(const PrintJob& job, const std::string& file) {
  std::vector<std::string> args = {"lp"};
  if (job.printer) args.insert(args.end(), {"-d", *job.printer});
  // lp is asked for at least one copy, so 0 becomes 1, and for at most kMaxCopies.
  const std::uint32_t copies = std::clamp<std::uint32_t>(job.copies, 1, kMaxCopies);
  args.insert(args.end(), {"-n", std::to_string(copies)});
  if (job.collate) args.insert(args.end(), {"-o", "collate=true"});
  switch (job.duplex) {
    case Duplex::Off: args.insert(args.end(), {"-o", "sides=one-sided"}); break;
    case Duplex::LongEdge: args.insert(args.end(), {"-o", "sides=two-sided-long-edge"}); break;
    case Duplex::ShortEdge: args.insert(args.end(), {"-o", "sides=two-sided-short-edge"}); break;
  }
  if (job.grayscale) args.insert(args.end(), {"-o", "ColorModel=Gray"});
  for (const auto& [key, value] : job.options) args.insert(args.end(), {"-o", key + "=" + value});
  // A page size the user chose among the driver's options is theirs;
  // else the paper goes both as media and as the PageSize a driver reads.
  const bool sized = std::any_of(job.options.begin(), job.options.end(),
                                 [](const EnvironmentPair& option) { return option.first == "PageSize"; });
  if (job.media && !sized) args.insert(args.end(), {"-o", "media=" + *job.media, "-o", "PageSize=" + *job.media});
  args.insert(args.end(), {"-t", job.title, file});
  return args;
}

base::Result<std::string, Error> spool_print_job(base::ByteSpan pdf, const PrintJob& job,
                                                 std::span<const EnvironmentPair> extra) {
  if (dry_run_asked(extra)) return detail::render_sheets(pdf);
  // Runs before anything is written, so a PDF whose sheets can't be counted fails without leaving
  // a trace on disk. The first sheet's size is used for the media below.
  VL_TRY(const detail::Sheets sheets, detail::count_sheets(pdf));
  auto folder = platform::make_private_folder("vellarin-print-");
  if (!folder.ok()) return base::err(not_written(folder.error()));
  // Declared here so that it lives past run_child: lp is given the file's path, and the file must
  // still exist while the command runs.
  JobFile job_file(std::move(folder).value());
  VL_CHECK(job_file.write(pdf));

  std::vector<EnvironmentPair> environment = job_environment(job_file.file().string(), job);
  environment.insert(environment.end(), extra.begin(), extra.end());
  // A copy, because the caller's job is const and the media may have to be filled in. A media name
  // already set in the job is kept.
  PrintJob sized = job;
  if (!sized.media) sized.media = media_name(sheets.first.width, sheets.first.height);
  const detail::ChildResult run = detail::run_child(lp_arguments(sized, job_file.file().string()), environment);
  // A command that couldn't be started is told apart from one that ran and refused the job, whose
  // own words are passed on below.
  if (run.start_error) return base::err(Error::spool("the print spooler is not available: " + *run.start_error));
  if (run.succeeded) return "spooled " + std::to_string(sheets.count) + " sheet(s)";
  // Prefers what lp wrote to its error stream, then its normal output, and uses a fixed text only
  // when both are blank.
  std::string message = trimmed(run.err);
  if (message.empty()) message = trimmed(run.out);
  if (message.empty()) message = "the print job was refused";
  return base::err(Error::spool(std::move(message)));
}

base::Result<std::string, Error> print_job(base::ByteSpan pdf, const PrintJob& job) {
  return spool_print_job(pdf, job, {});
}

base::Status<Error> open_printer_preferences(std::string_view printer) {
  // Both paths return an error: an empty name, or one holding a double quote, is refused as no
  // printer name, and other names get the message that preferences aren't available.
  if (printer.empty() || printer.find('"') != std::string_view::npos) {
    return base::err(Error::spool("not a printer name"));
  }
  return base::err(Error::spool("the printer's preferences could not be opened: not available on this system"));
}

}  // namespace vl::print::spool
