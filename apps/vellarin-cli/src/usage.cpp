#include "usage.hpp"

#include <string>

#include "base/version.hpp"

namespace vl::cli {

// Columns line up on purpose; check-one is internal and not listed, and
// only commands that dispatch are.
// clang-format off
const std::string_view kUsage =
    "vellarin-cli info   <file.pdf> [--password PW]            document summary as JSON\n"
    "vellarin-cli render <file.pdf> --page N [--dpi 96] --out x.png [--password PW]   (.png, .jpg, .tif, .pam; - PNG on stdout)\n"
    "vellarin-cli text   <file.pdf> [--page N] [--raw] [--password PW]\n"
    "                                                           extracted text (pages separated by form feeds; --raw: in content order)\n"
    "vellarin-cli edit   <in.pdf> --out out.pdf [--rotate 1,3:90] [--delete 2,4] [--move 5:1]\n"
    "                      [--insert-blank 1] [--title T] [--author A] [--full] [--password PW]\n"
    "vellarin-cli combine <a.pdf> <b.pdf> … --out combined.pdf [--progress=json] [--quiet]\n"
    "                                                           progress on stderr when it is a terminal; --quiet: none;\n"
    "                                                           --progress=json: one JSON line per step, terminal or not\n"
    "vellarin-cli extract <in.pdf> --pages 1,3,5 --out out.pdf [--password PW]\n"
    "vellarin-cli split   <in.pdf> (--every N | --before 3,7) [--out-dir DIR] [--password PW] [--progress=json] [--quiet]\n"
    "vellarin-cli check  <files or dirs…> [--timeout 20] [--dpi 36] [--json out.json] [--edit]\n"
    "                      [--shard I/N | --shards N] [--progress=json] [--quiet] [--fail-on-error]\n"
    "                                                           only the files of part I of N (by the FNV-1a hash of each\n"
    "                                                           path); --shards N: part JOB_COMPLETION_INDEX + 1\n"
    "vellarin-cli check  --merge <a.json> <b.json> … [--json out.json]   one report of the shards' reports\n"
    "vellarin-cli tools                                       automation tools and their JSON Schemas\n"
    "vellarin-cli run    <tool> [key=value …] [--root DIR] [--out image.png] [--shard I/N | --shards N]\n"
    "                      [--progress=json] [--quiet]\n"
    "vellarin-cli run    --script steps.json [--root DIR]      [{\"tool\": \"doc_open\", \"args\": {…}}, …]\n"
    "vellarin-cli mcp    [--root DIR] [--compact]              MCP server on stdin/stdout (opt-in)\n"
    "                                                           --compact lists a core set of tools plus tool_search and tool_call\n"
    "vellarin-cli ui     --control FILE <method> [key=value …] [--out shot.png]   drive a running vellarin\n"
    "vellarin-cli --version";
// clang-format on

std::string command_usage(std::string_view command) {
  const std::string opening = "vellarin-cli " + std::string(command) + " ";
  std::string lines;
  bool inside = false;
  for (std::string_view rest = kUsage; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // A command's line and the indented lines that go on from it.
    inside = line.starts_with(opening) || (inside && line.starts_with(' '));
    if (inside) lines.append(lines.empty() ? "" : "\n").append(line);
  }
  return lines;
}

const std::string_view kVersionBanner = "Vellarin CLI " VL_VERSION;

}  // namespace vl::cli
