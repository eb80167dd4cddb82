// check-one: the hidden command the check runner starts once per file in a
// child process. It opens the file, draws and reads its pages, and prints
// one compact JSON line about the outcome, with what drawing the pages
// warned about; whatever crashes or hangs takes down only this process.
#include <algorithm>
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
#include "render/raster/renderer.hpp"
#include "strings.hpp"

namespace vl::cli {
namespace {

// The detail is cut so that the result line stays short.
constexpr std::size_t kDetailChars = 400;
// Pages drawn and read per file; the page count is still reported in full.
constexpr std::size_t kCheckedPages = 500;
// Page warnings listed per file, so that the line stays short.
constexpr std::size_t kListedWarnings = 100;

struct Outcome {
  std::string status;
  std::string detail;
  std::size_t pages = 0;
  std::size_t failed_pages = 0;
  std::size_t warnings = 0;
  // What drawing the pages warned about (render::raster::warning_text).
  std::vector<std::string> page_warnings;
};

// A document that could not be opened, or a file that could not be read
// (its reason from the system, so that an unreadable file is told from a
// child that died).
Outcome open_error(const std::string& reason) {
  return {"open-error:" + check::open_error_status(reason), reason, 0, 0, 0, {}};
}

// Opens the file, then draws and reads each page; every problem inside the
// document becomes part of the outcome.
Outcome check_file(const FileBytes& bytes, float scale) {
  auto opened = render::inspect::open_document(bytes, std::nullopt);
  if (!opened.ok()) return open_error(opened.error().message());
  const std::size_t pages = opened.value().pages.size();
  render::raster::Renderer renderer(bytes, render::RenderOptions());
  std::vector<std::string> errors;
  std::vector<std::string> page_warnings;
  for (std::size_t page = 0; page < std::min(pages, kCheckedPages); ++page) {
    const auto drawn =
        renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = scale, .text_only = false});
    const auto read =
        renderer.render({.page = page, .tag = 0, .region = std::nullopt, .scale = 1.0f, .text_only = true});
    const std::string number = std::to_string(page + 1);
    if (read.error) errors.push_back("p" + number + " text: " + *read.error);
    if (drawn.error) errors.push_back("p" + number + ": " + *drawn.error);
    for (const render::raster::RenderWarning& warning : drawn.warnings) {
      if (page_warnings.size() < kListedWarnings) page_warnings.push_back(render::raster::warning_text(warning, page));
    }
  }
  std::string detail;
  for (const std::string& e : errors) detail += (detail.empty() ? "" : " | ") + e;
  return {errors.empty() ? "ok" : "page-errors", std::move(detail),       pages, errors.size(),
          opened.value().warnings.size(),        std::move(page_warnings)};
}

}  // namespace

Status cmd_check_one(Args args) {
  constexpr OptionSpec kOptions[] = {{"--dpi"}, {"--edit", false}};
  VL_CHECK(check_options("check-one", args, kOptions));
  const std::vector<std::string> files = positionals(args);
  if (files.empty()) return fail("check-one: missing file");
  const auto dpi = parse_resolution(option_value(args, "--dpi").value_or("36"));
  if (!dpi) return fail("bad --dpi");

  const auto start = std::chrono::steady_clock::now();
  const auto bytes = platform::read_whole_file(files[0], {.regular_only = true});
  const Outcome outcome = bytes.ok() ? check_file(bytes.value(), *dpi / 72.0f) : open_error(bytes.error());
  if (bytes.ok() && has_flag(args, "--edit")) {
    // A plain second read, as a harness that changed the file between the
    // two would see it.
    VL_TRY(const FileBytes again, platform::read_whole_file(files[0]));
    check::rewrite_stress(again);
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);

  nlohmann::json line;
  line["detail"] = first_chars(outcome.detail, kDetailChars);
  line["failed_pages"] = outcome.failed_pages;
  line["file"] = files[0];
  line["ms"] = elapsed.count();
  // Only a file whose pages warned has the key: other lines keep their shape.
  if (!outcome.page_warnings.empty()) line["page_warnings"] = outcome.page_warnings;
  line["pages"] = outcome.pages;
  line["status"] = outcome.status;
  line["warnings"] = outcome.warnings;
  return print_line(automation::compact_json(line));
}

}  // namespace vl::cli
