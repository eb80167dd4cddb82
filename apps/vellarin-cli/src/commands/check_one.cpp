// check-one: the hidden command the check runner starts once per file in a
// child process. It opens the file and prints one compact JSON line about
// the outcome; whatever crashes or hangs takes down only this process.
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/json_text.hpp"
#include "check/open_error_status.hpp"
#include "check/rewrite_stress.hpp"
#include "commands/commands.hpp"
#include "files.hpp"
#include "output.hpp"
#include "render/inspect/open_document.hpp"
#include "strings.hpp"

namespace vl::cli {
namespace {

// The detail is cut so that the result line stays short.
constexpr std::size_t kDetailChars = 400;

struct Outcome {
  std::string status;
  std::string detail;
  std::size_t pages = 0;
  std::size_t failed_pages = 0;
  std::size_t warnings = 0;
};

Outcome open_outcome(const FileBytes& bytes) {
  auto opened = render::inspect::open_document(bytes, std::nullopt);
  if (!opened.ok()) {
    const std::string message = opened.error().message();
    return {"open-error:" + check::open_error_status(message), message};
  }
  return {"ok", "", opened.value().pages.size(), 0, opened.value().warnings.size()};
}

}  // namespace

Status cmd_check_one(Args args) {
  constexpr OptionSpec kOptions[] = {{"--dpi"}, {"--edit", false}};
  VL_CHECK(check_options("check-one", args, kOptions));
  const std::vector<std::string> files = positionals(args);
  if (files.empty()) return fail("check-one: missing file");
  if (!parse_float(option_value(args, "--dpi").value_or("36"))) return fail("bad --dpi");

  const auto start = std::chrono::steady_clock::now();
  VL_TRY(const FileBytes bytes, read_input(files[0]));
  const Outcome outcome = open_outcome(bytes);
  for (const std::string& arg : args) {
    if (arg != "--edit") continue;
    // A plain second read, as a harness that changed the file between the
    // two would see it.
    VL_TRY(const FileBytes again, read_file(files[0]));
    check::rewrite_stress(again);
    break;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

  nlohmann::json line;
  line["detail"] = first_chars(outcome.detail, kDetailChars);
  line["failed_pages"] = outcome.failed_pages;
  line["file"] = files[0];
  line["ms"] = elapsed.count();
  line["pages"] = outcome.pages;
  line["status"] = outcome.status;
  line["warnings"] = outcome.warnings;
  return print_line(automation::compact_json(line));
}

}  // namespace vl::cli
