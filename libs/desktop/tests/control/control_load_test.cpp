// Many clients on the automation channel at once, each asking for the
// state, a screenshot and a command in turn, while the window draws: every
// answer is one JSON object with the result of its request, connections past the cap are
// closed at once, and the window goes on drawing and answering.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control_test_support.hpp"
#include "desktop/control/protocol.hpp"
#include "desktop/control/server.hpp"
#include "support/open_save.hpp"
#include "testkit/line_client.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using control::Json;
using test::ControlFixture;

constexpr int kClients = 50;
constexpr int kRounds = 10;

struct Tally {
  std::atomic<int> served{0};
  std::atomic<int> refused{0};
  std::atomic<int> answers{0};
  std::atomic<int> bad{0};
  std::atomic<int> finished{0};
};

// One client: authenticates, then asks kRounds times for the state, a
// small screenshot and a page turned, each answer checked against its id.
void client(std::uint16_t port, const std::string& token, Tally& tally) {
  testkit::LineClient connection(port);
  connection.send("{\"id\":0,\"method\":\"auth\",\"params\":{\"token\":\"" + token + "\"}}\n");
  const auto authed = connection.line();
  if (!authed) {
    ++tally.refused;
    ++tally.finished;
    return;
  }
  ++tally.served;
  const std::vector<Json> calls = {
      Json{{"method", "ui.state"}},
      Json{{"method", "ui.screenshot"}, {"params", {{"region", {0, 0, 32, 32}}}}},
      Json{{"method", "ui.command"}, {"params", {{"id", "page.rotate"}}}},
  };
  int id = 1;
  for (int round = 0; round < kRounds; ++round) {
    for (Json call : calls) {
      call["id"] = id;
      connection.send(call.dump() + "\n");
      const auto line = connection.line();
      const Json answer = line ? Json::parse(*line, nullptr, false) : Json();
      const bool well_formed = answer.is_object() && answer.value("id", -1) == id && answer.contains("result");
      ++(well_formed ? tally.answers : tally.bad);
      ++id;
    }
  }
  ++tally.finished;
}

TEST_F(ControlFixture, FiftyClientsAtOnceGetWellFormedAnswersWhileTheWindowDraws) {
  ASSERT_TRUE(test::open_pdf_bytes(app_, "load.pdf", std::nullopt,
                                   std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(5)), std::nullopt)
                  .ok());
  auto started = control::start_server(channel_);
  ASSERT_TRUE(started.ok()) << started.error();
  const control::ServerStart server = started.value();
  Tally tally;
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) clients.emplace_back(client, server.port, server.token, std::ref(tally));
  int frames = 0;
  while (tally.finished < kClients) {
    shell_.request_repaint();
    frames += shell_.pump_until_idle(app_);
    std::this_thread::yield();
  }
  for (std::thread& thread : clients) thread.join();
  EXPECT_EQ(tally.served + tally.refused, kClients);
  EXPECT_GE(tally.served, 1);
  EXPECT_LE(tally.served, kClients);
  EXPECT_EQ(tally.bad, 0);
  EXPECT_EQ(tally.answers, tally.served * kRounds * 3);
  EXPECT_GT(frames, 0);
  // Still drawing and answering afterwards.
  const Json state = ok("ui.state");
  ASSERT_EQ(state["documents"].size(), 1u);
  EXPECT_EQ(state["documents"][0]["name"], "load.pdf");
  shell_.request_repaint();
  EXPECT_GE(shell_.pump_until_idle(app_), 1);
}

}  // namespace
}  // namespace vl::desktop
