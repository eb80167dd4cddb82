// mcp: the Model Context Protocol server on standard input and output.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "automation/mcp/server.hpp"
#include "commands/commands.hpp"
#include "output.hpp"
#include "session_with_root.hpp"

namespace vl::cli {

Status cmd_mcp(Args args) {
  constexpr OptionSpec kOptions[] = {{"--root"}, {"--compact", false}};
  VL_CHECK(check_options("mcp", args, kOptions));
  // The limit is 0, so a stray file name is refused rather than ignored.
  VL_CHECK(at_most_positionals("mcp", positionals(args, kOptions), 0));
  automation::mcp::Server server;
  server.compact = has_flag(args, "--compact");
  // Comes before serving, so a root that cannot be applied ends the command instead of leaving a
  // session open without it.
  VL_CHECK(confine_to_root(server.session, args));
  // Goes to standard error because standard output carries the protocol's messages, and a client
  // would try to parse this line as one.
  print_diagnostic("vellarin-cli: MCP server on stdio (protocol " + std::string(automation::mcp::kProtocolVersions[0]) +
                   (server.compact ? ", compact tool list" : "") + "); close stdin to stop");
  auto served = automation::mcp::serve(server, STDIN_FILENO, stdout);
  if (!served.ok()) return fail(served.error());
  return base::Unit{};
}

}  // namespace vl::cli
