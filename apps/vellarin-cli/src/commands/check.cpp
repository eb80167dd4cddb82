// check: tests many PDF files for robustness, each in a child process of
// this program under a time limit, one after another, and reports every
// file that is not "ok" and a summary on standard error. --edit hands the
// children check-one's write-and-reread step too. --shard takes the files
// of one part of the batch only (shard_option.hpp), whose report --merge
// later joins with the other parts' into the report of one whole run. A
// part's report says which part it is and of which run (the number of the
// run's files and an id of their list), so that --merge refuses parts of
// different runs or splits, a part given twice and a part missing.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/json_text.hpp"
#include "base/utf8.hpp"
#include "check/check_child.hpp"
#include "check/find_pdf_files.hpp"
#include "commands/commands.hpp"
#include "files.hpp"
#include "output.hpp"
#include "progress_display.hpp"
#include "shard_option.hpp"
#include "strings.hpp"

namespace vl::cli {
namespace {

constexpr std::size_t kStatusWidth = 28;
constexpr std::size_t kDetailChars = 160;

std::optional<std::string> string_member(const nlohmann::json& value, const char* key) {
  if (!value.is_object()) return std::nullopt;
  const auto it = value.find(key);
  if (it == value.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// "open-error:the-file-is" counts under "open-error".
std::string status_key(const std::string& status) { return status.substr(0, status.find(':')); }

std::string counts_text(const std::map<std::string, std::size_t>& counts) {
  std::string out = "{";
  for (const auto& [key, count] : counts) {
    if (out.size() > 1) out += ", ";
    out += automation::quoted(key) + ": " + std::to_string(count);
  }
  return out + "}";
}

std::string file_of(const nlohmann::json& result) { return string_member(result, "file").value_or(""); }

// The id of a run's file list: FNV-1a-64 over the paths in order, each
// ended by a NUL, in hexadecimal.
std::string list_id(const std::vector<std::filesystem::path>& files) {
  std::string joined;
  for (const std::filesystem::path& file : files) joined += file.string() + '\0';
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(base::fnv1a_64(joined)));
  return hex;
}

// The summary of the results on standard error, and the report written
// when --json asks. A run succeeds whatever its files' statuses, unless
// --fail-on-error asks a batch job's exit status to show them.
Status finish(const nlohmann::json& results, const nlohmann::json& report, Args args) {
  std::map<std::string, std::size_t> counts;
  for (const nlohmann::json& result : results) ++counts[status_key(string_member(result, "status").value_or("?"))];
  print_diagnostic("");
  print_diagnostic("checked " + std::to_string(results.size()) + " files: " + counts_text(counts));
  if (const auto json_path = option_value(args, "--json")) {
    const auto written = write_output(*json_path, base::as_bytes(automation::pretty_json(report)));
    if (!written.ok()) return fail(written.error());
  }
  const auto ok = counts.find("ok");
  const std::size_t not_ok = results.size() - (ok == counts.end() ? 0 : ok->second);
  if (not_ok > 0 && has_flag(args, "--fail-on-error")) {
    return fail("check: " + std::to_string(not_ok) + " of " + std::to_string(results.size()) + " files not ok");
  }
  return base::Unit{};
}

// One part's report as --merge reads it.
struct PartReport {
  std::string path;
  base::Shard shard;
  std::uint64_t files = 0;  // of the whole run
  std::string list;
  nlohmann::json results;
};

base::Result<PartReport, std::string> read_part(const std::string& path) {
  const std::string not_part = "check: " + path + " is not the report of a part (check --shard or --shards)";
  auto bytes = read_input(path);
  if (!bytes.ok()) return base::err(bytes.error());
  nlohmann::json report = nlohmann::json::parse(bytes.value()->begin(), bytes.value()->end(), nullptr, false);
  if (!report.is_object()) return base::err(not_part);
  const auto shard = string_member(report, "shard");
  const auto list = string_member(report, "list");
  const auto files = report.find("files");
  const auto results = report.find("results");
  if (!shard || !list || files == report.end() || !files->is_number_unsigned() || results == report.end() ||
      !results->is_array()) {
    return base::err(not_part);
  }
  auto parsed = base::Shard::parse(*shard);
  if (!parsed.ok()) return base::err(not_part);
  return PartReport{path, parsed.value(), files->get<std::uint64_t>(), *list, std::move(*results)};
}

// The parts must be every part of one run's split, each once.
Status check_parts(const std::vector<PartReport>& parts) {
  const PartReport& first = parts.front();
  std::map<std::uint32_t, const PartReport*> by_index;
  for (const PartReport& part : parts) {
    if (part.shard.count != first.shard.count || part.files != first.files || part.list != first.list) {
      return fail("check: " + part.path + " (part " + part.shard.text() + " of a run of " + std::to_string(part.files) +
                  " files) is not of the run and split of " + first.path + " (part " + first.shard.text() +
                  " of a run of " + std::to_string(first.files) + " files)");
    }
    const auto [at, fresh] = by_index.emplace(part.shard.index, &part);
    if (!fresh) return fail("check: " + at->second->path + " and " + part.path + " are both part " + part.shard.text());
  }
  std::string missing;
  for (std::uint32_t index = 1; index <= first.shard.count; ++index) {
    if (by_index.contains(index)) continue;
    missing += (missing.empty() ? "" : ", ") + base::Shard{index, first.shard.count}.text();
  }
  if (!missing.empty())
    return fail("check: missing " + std::string(missing.find(',') == std::string::npos ? "part " : "parts ") + missing);
  std::uint64_t results = 0;
  for (const PartReport& part : parts) results += part.results.size();
  if (results != first.files) {
    return fail("check: the parts hold " + std::to_string(results) + " results for a run of " +
                std::to_string(first.files) + " files");
  }
  return base::Unit{};
}

// The reports of the parts as the report of one run over all their files:
// every result once, in the order one run lists the files.
Status merge_reports(const std::vector<std::string>& reports, Args args) {
  if (reports.empty()) return fail("check: --merge needs the reports to join");
  std::vector<PartReport> parts;
  for (const std::string& path : reports) {
    auto part = read_part(path);
    if (!part.ok()) return fail(part.error());
    parts.push_back(std::move(part).value());
  }
  VL_CHECK(check_parts(parts));
  nlohmann::json merged = nlohmann::json::array();
  for (PartReport& part : parts) {
    for (nlohmann::json& result : part.results) merged.push_back(std::move(result));
  }
  std::stable_sort(merged.begin(), merged.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
    return std::filesystem::path(file_of(a)) < std::filesystem::path(file_of(b));
  });
  return finish(merged, merged, args);
}

// The report's folder, made when missing, before any file is checked: a
// run that cannot write its report fails at once, not after all its work.
Status prepare_report_folder(Args args) {
  const auto report = option_value(args, "--json");
  if (!report) return base::Unit{};
  const std::filesystem::path folder = std::filesystem::path(*report).parent_path();
  if (folder.empty()) return base::Unit{};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail(base::utf8::lossy(folder.string()) + ": " + ec.message());
  if (::access(folder.c_str(), W_OK) != 0)
    return fail(base::utf8::lossy(folder.string()) + ": " + std::strerror(errno));
  return base::Unit{};
}

}  // namespace

Status cmd_check(Args args) {
  constexpr OptionSpec kOptions[] = {
      {"--timeout"}, {"--dpi"},    {"--json"},         {"--edit", false},          {"--merge", false},
      {"--shard"},   {"--shards"}, {"--quiet", false}, {"--progress=json", false}, {"--fail-on-error", false}};
  VL_CHECK(check_options("check", args, kOptions));
  const std::vector<std::string> paths = positionals(args, kOptions);
  VL_CHECK(prepare_report_folder(args));
  if (has_flag(args, "--merge")) return merge_reports(paths, args);
  auto shard = shard_option(args);
  if (!shard.ok()) return fail("check: " + shard.error());
  std::vector<std::filesystem::path> files = check::find_pdf_files(paths);
  const std::size_t run_files = files.size();
  const std::string run_list = list_id(files);
  if (*shard) {
    std::erase_if(files, [&](const std::filesystem::path& file) { return !shard.value()->holds(file.string()); });
  }
  // A part may hold no file of a small batch: its report is then empty.
  if (files.empty() && !*shard) return fail("check: no PDF files found");
  const auto timeout = parse_unsigned(option_value(args, "--timeout").value_or("20"));
  if (!timeout) return fail("bad --timeout");
  // Handed to every child as it is: the child parses it.
  const std::string dpi = option_value(args, "--dpi").value_or("36");
  // Each child also writes and rereads its file (the stress step).
  const bool edit = has_flag(args, "--edit");
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(ec.message());

  nlohmann::json report = nlohmann::json::array();
  const std::string total = std::to_string(files.size());
  {
    // Ended before the summary, which takes the lines after it.
    ProgressDisplay display(progress_form(args), "files");
    const base::Progress progress = display.progress();
    for (std::size_t i = 0; i < files.size(); ++i) {
      nlohmann::json result = check::run_check_child(exe, files[i], dpi, edit, *timeout);
      progress.step(i + 1, files.size());
      const std::string status = string_member(result, "status").value_or("?");
      if (status != "ok") {
        const std::string detail = first_chars(string_member(result, "detail").value_or(""), kDetailChars);
        display.note("[" + std::to_string(i + 1) + "/" + total + "] " + pad_right(status, kStatusWidth) + " " +
                     base::utf8::lossy(files[i].string()) + "  " + detail);
      }
      report.push_back(std::move(result));
    }
  }
  if (!*shard) return finish(report, report, args);
  const nlohmann::json part{
      {"files", run_files}, {"list", run_list}, {"results", report}, {"shard", shard.value()->text()}};
  return finish(report, part, args);
}

}  // namespace vl::cli
