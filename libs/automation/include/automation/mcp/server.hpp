// The Model Context Protocol server: newline-delimited JSON-RPC 2.0 on
// standard input and output for one client, over one automation session for
// the whole run. Tools are listed and called, open documents are offered as
// resources, and a tool call whose request carries a progress token gets a
// progress notification for each step of the tool; a notifications/cancelled
// naming a running call stops it at its next page or file, and the call is
// then not answered (as the protocol asks); nothing else (no prompts,
// logging, subscriptions).
//
// Every input line gets at most one answer line; no line ends the run or
// loses the session's documents, whatever it holds: text that is not UTF-8,
// lines past kMaxMcpLineBytes and values nested past kMaxJsonDepth are
// answered as parse errors, and a failure inside a method that runs tools
// is caught and answered.
//
// Thread-safety: messages are handled one at a time, answered in order;
// serve reads the next lines on a thread of its own while a tool runs, so
// that a cancel reaches it (Server::calls is the one part shared) and a
// ping or, once initialised, a tools/list is answered at once, neither
// touching the session.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "automation/dispatch.hpp"
#include "automation/session.hpp"
#include "base/result.hpp"

namespace vl::automation::mcp {

// Newest first; the first is the default.
inline constexpr std::string_view kProtocolVersions[] = {"2025-06-18", "2025-03-26", "2024-11-05"};
// The one revision that has JSON-RPC batches (added in it, dropped in the
// next).
inline constexpr std::string_view kBatchVersion = "2025-03-26";
// The release version, as serverInfo gives it.
extern const std::string_view kServerVersion;

// What the handshake tells a client; compact mode appends the second text.
// Every tool named here is one tools/list holds.
inline constexpr std::string_view kInstructions =
    "Vellarin edits PDFs. Open a file with doc_open to get a document id, then inspect (doc_info, text_extract, "
    "text_find, page_render) or edit it (page_*, doc_set_info). Edits are undoable (edit_undo) and stay in memory "
    "until doc_save. Page numbers are 1-based. Open documents are also resources: vellarin://doc/{doc}/info, /text, "
    "/page/{page}/text and /page/{page}/image. command_list discovers command ids and tool schemas. doc_inspect "
    "returns open document state.";
inline constexpr std::string_view kCompactInstructions =
    " Only a core set of tools is listed. Every other tool is still available: find it with tool_search (optional "
    "query and category, or name for its full input schema) and run it with tool_call.";

// The tool calls running now by request id, so that a cancel read while
// one runs can stop it. Any thread.
class RunningCalls {
 public:
  using Flag = std::shared_ptr<const std::atomic<bool>>;
  // The call of this id runs until end(id); the flag is set once it is
  // cancelled.
  Flag begin(const nlohmann::json& id);
  void end(const nlohmann::json& id);
  // An id that no running call has is ignored: the call is over, or never
  // was.
  void cancel(const nlohmann::json& id);
  // Whether a call runs now.
  bool any() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> calls_;
};

struct Server {
  Session session;
  RunningCalls calls;
  // Runs the tool a call names: the catalogue's, or a test's stand-in.
  std::function<ToolResult(Session&, std::string_view, nlohmann::json)> run_tool = dispatch;
  // The compact tool list with tool_search and tool_call.
  bool compact = false;
  // Set once initialize has been answered: until then only initialize and
  // ping are served. Read by the input thread too.
  std::atomic<bool> initialized = false;
  // Whether the revision initialize chose has batches.
  bool batches = false;
  // Where a line the server sends while a request runs (a notification)
  // goes, without its line feed: serve writes it out ahead of the answer.
  // Unset, such lines are dropped. May be called from the threads a tool
  // works on, one call at a time.
  std::function<void(const std::string&)> notify;
};

// A protocol error of one request.
struct RpcError {
  int code = 0;
  std::string message;
};

// The answer to one input line, without its line feed; none for a
// notification, a message without an id or a cancelled call.
std::optional<std::string> handle_line(Server& server, std::string_view line);

// The answer to a ping, or to a tools/list once initialised, which need
// nothing of the session, while a tool call runs: the input thread gives
// it at once. None for any other line, and for every line while no call
// runs, which then waits its turn (so answers keep the order of their
// requests). Safe while another thread handles a line.
std::optional<std::string> answer_aside(Server& server, std::string_view line);

// Whether the line is a notifications/cancelled; its call (when running)
// is then told to stop. Safe while another thread handles a line.
bool take_cancel(Server& server, std::string_view line);

// Reads lines from `in` (LF or CR LF) and writes one answer line per
// request to `out`, flushing after each, until the end of input. Fails with
// the system's text when reading, writing or flushing fails.
base::Status<std::string> serve(Server& server, int in, std::FILE* out);

}  // namespace vl::automation::mcp
