// check: tests many PDF files for robustness, each in a child process of
// this program under a time limit, one after another, and reports every
// file that is not "ok" and a summary on standard error. --edit hands the
// children check-one's write-and-reread step too.
#include <algorithm>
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

}  // namespace

Status cmd_check(Args args) {
  constexpr OptionSpec kOptions[] = {{"--timeout"}, {"--dpi"}, {"--json"}, {"--edit", false}};
  VL_CHECK(check_options("check", args, kOptions));
  const std::vector<std::string> paths = positionals(args, kOptions);
  const std::vector<std::filesystem::path> files = check::find_pdf_files(paths);
  if (files.empty()) return fail("check: no PDF files found");
  const auto timeout = parse_unsigned(option_value(args, "--timeout").value_or("20"));
  if (!timeout) return fail("bad --timeout");
  // Handed to every child as it is: the child parses it.
  const std::string dpi = option_value(args, "--dpi").value_or("36");
  // Each child also writes and rereads its file (the stress step).
  const bool edit = std::find(args.begin(), args.end(), "--edit") != args.end();
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(ec.message());

  nlohmann::json report = nlohmann::json::array();
  std::map<std::string, std::size_t> counts;
  const std::string total = std::to_string(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    nlohmann::json result = check::run_check_child(exe, files[i], dpi, edit, *timeout);
    const std::string status = string_member(result, "status").value_or("?");
    ++counts[status_key(status)];
    if (status != "ok") {
      const std::string detail = first_chars(string_member(result, "detail").value_or(""), kDetailChars);
      print_diagnostic("[" + std::to_string(i + 1) + "/" + total + "] " + pad_right(status, kStatusWidth) + " " +
                       base::utf8::lossy(files[i].string()) + "  " + detail);
    }
    report.push_back(std::move(result));
  }
  print_diagnostic("");
  print_diagnostic("checked " + total + " files: " + counts_text(counts));
  if (const auto json_path = option_value(args, "--json")) {
    const auto written = write_output(*json_path, base::as_bytes(automation::pretty_json(report)));
    if (!written.ok()) return fail(written.error());
  }
  return base::Unit{};
}

}  // namespace vl::cli
