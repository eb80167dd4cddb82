// The server's loop over real pipes with a slow stand-in tool: progress
// comes while the tool runs, a cancel read meanwhile stops it at its next
// step, the cancelled call gets no answer, and the server goes on.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "automation/mcp/server.hpp"

namespace vl::automation::mcp {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kSteps = 50;

// Counts to kSteps, one step every 20 ms, stopping when asked; how far it
// got is kept for the test.
struct SlowTool {
  std::atomic<int> reached = 0;
  std::atomic<bool> stopped = false;

  ToolResult operator()(Session& session, std::string_view name, const Json&) {
    if (name != "slow") return dispatch(session, name, Json::object());
    const base::Progress& progress = session.progress();
    for (int k = 1; k <= kSteps; ++k) {
      if (progress.stop_requested()) {
        stopped = true;
        return base::err(ToolError::msg("cancelled"));
      }
      std::this_thread::sleep_for(20ms);
      reached = k;
      progress.step(k, kSteps, "step " + std::to_string(k));
    }
    return std::vector<ToolContent>{Json{{"steps", kSteps}}};
  }
};

// The server on a thread of its own, fed and read through pipes.
class Served {
 public:
  explicit Served(SlowTool& tool) {
    EXPECT_EQ(pipe(to_server_), 0);
    EXPECT_EQ(pipe(from_server_), 0);
    server_.run_tool = [&tool](Session& s, std::string_view name, Json args) { return tool(s, name, args); };
    out_ = fdopen(from_server_[1], "w");
    thread_ = std::thread([this] { EXPECT_TRUE(serve(server_, to_server_[0], out_).ok()); });
    send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    EXPECT_EQ(next()["id"], 0);
  }
  ~Served() {
    close(to_server_[1]);
    thread_.join();
    std::fclose(out_);
    close(to_server_[0]);
    close(from_server_[0]);
  }

  void send(const Json& message) {
    const std::string line = message.dump() + "\n";
    EXPECT_EQ(write(to_server_[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // The next line the server wrote; null after 10 s of silence.
  Json next() {
    for (;;) {
      if (const auto feed = pending_.find('\n'); feed != std::string::npos) {
        const std::string line = pending_.substr(0, feed);
        pending_.erase(0, feed + 1);
        return Json::parse(line);
      }
      pollfd wait{from_server_[0], POLLIN, 0};
      if (poll(&wait, 1, 10000) <= 0) return nullptr;
      char buffer[4096];
      const ssize_t n = read(from_server_[0], buffer, sizeof buffer);
      if (n <= 0) return nullptr;
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  Server server_;
  int to_server_[2] = {-1, -1};
  int from_server_[2] = {-1, -1};
  std::FILE* out_ = nullptr;
  std::thread thread_;
  std::string pending_;
};

Json slow_call(int id) {
  return {{"jsonrpc", "2.0"},
          {"id", id},
          {"method", "tools/call"},
          {"params", {{"name", "slow"}, {"_meta", {{"progressToken", "tok"}}}}}};
}

TEST(McpServe, ProgressRisesAndACancelStopsTheCallUnanswered) {
  SlowTool tool;
  {
    Served served(tool);
    served.send(slow_call(7));
    // Progress notifications under the token, rising one by one.
    for (int k = 1; k <= 5; ++k) {
      const Json note = served.next();
      ASSERT_EQ(note["method"], "notifications/progress") << note;
      EXPECT_EQ(note["params"], Json({{"message", "step " + std::to_string(k)},
                                      {"progress", k},
                                      {"progressToken", "tok"},
                                      {"total", kSteps}}));
    }
    // A cancel for another id changes nothing; the right one stops it.
    served.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 8}}}});
    served.send({{"jsonrpc", "2.0"},
                 {"method", "notifications/cancelled"},
                 {"params", {{"requestId", 7}, {"reason", "test"}}}});
    served.send({{"jsonrpc", "2.0"}, {"id", 9}, {"method", "tools/call"}, {"params", {{"name", "doc_list"}}}});
    // What comes next: maybe a few more steps, then the answer of the call
    // that waited behind it and nothing for the cancelled call.
    Json line = served.next();
    while (line.is_object() && line.value("method", "") == "notifications/progress") line = served.next();
    EXPECT_EQ(line["id"], 9) << line;
    EXPECT_EQ(line["result"]["structuredContent"], Json::parse(R"({"documents":[]})"));
    EXPECT_TRUE(tool.stopped);
    EXPECT_LT(tool.reached, kSteps);
    // The server still runs calls to their end.
    served.send({{"jsonrpc", "2.0"}, {"id", 10}, {"method", "tools/call"}, {"params", {{"name", "slow"}}}});
    const Json done = served.next();
    EXPECT_EQ(done["id"], 10) << done;
    EXPECT_EQ(done["result"]["structuredContent"], Json({{"steps", kSteps}}));
  }
}

// A ping and a tools/list sent while a tool runs are answered at once, not
// after it; the call then runs on to its end.
TEST(McpServe, PingAndToolListAreAnsweredWhileAToolRuns) {
  SlowTool tool;
  Served served(tool);
  served.send(slow_call(1));
  ASSERT_EQ(served.next()["method"], "notifications/progress");
  served.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "ping"}});
  served.send({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "tools/list"}});
  std::vector<Json> answers;
  while (answers.size() < 3) {
    const Json line = served.next();
    if (!line.is_object()) break;
    if (!line.contains("id")) continue;
    answers.push_back(line);
    // The call is still running when the two quick answers leave.
    if (answers.size() < 3) {
      EXPECT_LT(tool.reached, kSteps) << line.dump().substr(0, 80);
    }
  }
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0], Json::parse(R"({"id":2,"jsonrpc":"2.0","result":{}})"));
  EXPECT_EQ(answers[1]["id"], 3);
  EXPECT_FALSE(answers[1]["result"]["tools"].empty());
  EXPECT_EQ(answers[2]["id"], 1);
  EXPECT_EQ(answers[2]["result"]["structuredContent"], Json({{"steps", kSteps}}));
}

TEST(McpServe, ACancelAfterTheAnswerIsIgnored) {
  SlowTool tool;
  Served served(tool);
  served.send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"}, {"params", {{"name", "slow"}}}});
  EXPECT_EQ(served.next()["id"], 1);
  served.send({{"jsonrpc", "2.0"}, {"method", "notifications/cancelled"}, {"params", {{"requestId", 1}}}});
  served.send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "ping"}});
  EXPECT_EQ(served.next(), Json::parse(R"({"id":2,"jsonrpc":"2.0","result":{}})"));
}

}  // namespace
}  // namespace vl::automation::mcp
