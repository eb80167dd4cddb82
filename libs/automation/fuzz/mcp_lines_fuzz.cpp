// The MCP server's answer to arbitrary input lines: no crash, no hang, and
// every answer is exactly one line of JSON that names JSON-RPC 2.0, whatever
// the line holds (not UTF-8, nested deep, half a message). Paths are
// confined to a folder holding a small PDF, doc.pdf, so that lines can open
// it and call the document tools, and no call reads or writes a file
// elsewhere.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "automation/mcp/server.hpp"
#include "fuzz/checks.hpp"
#include "fuzz_root.hpp"

namespace vl::automation::mcp {

namespace {

using vl::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Server server;
  check(server.session.with_root(fuzz::fresh_root()).ok());
  server.compact = size > 0 && (data[0] & 1) != 0;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const std::size_t feed = input.find('\n');
    const std::string_view line = input.substr(0, feed);
    input.remove_prefix(feed == std::string_view::npos ? input.size() : feed + 1);
    const std::optional<std::string> answer = handle_line(server, line);
    if (!answer) continue;
    check(answer->find('\n') == std::string::npos);
    const nlohmann::json parsed = nlohmann::json::parse(*answer, nullptr, false);
    check(parsed.is_object() && parsed.value("jsonrpc", "") == "2.0");
    check(parsed.contains("result") != parsed.contains("error"));
  }
  return 0;
}

}  // namespace vl::automation::mcp
