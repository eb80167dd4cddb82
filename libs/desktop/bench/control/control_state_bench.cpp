// ui.state over the automation channel's socket right after fifty clients
// asked at once for states, screenshots and page turns: the round trip a
// client waits for, the window drawing its frames meanwhile. Its median
// should stay well under 50 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop/control/pump.hpp"
#include "desktop/control/server.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "testkit/line_client.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/open_save/open_save_workflow.hpp"

namespace vl::desktop {
namespace {

constexpr int kClients = 50;
// With three requests a round, the load comes to 50 * 10 * 3 = 1500 requests besides the logins.
constexpr int kRounds = 10;

std::string auth_line(const std::string& token) {
  return "{\"id\":0,\"method\":\"auth\",\"params\":{\"token\":\"" + token + "\"}}\n";
}

// Draws frames until done says so.
void pump_while(shell::TestShell& shell, App& app, const std::atomic<bool>& done) {
  // Each pass asks for a repaint first, so there is a frame to draw even when the app has gone
  // idle; the yield gives the client threads a turn.
  while (!done) {
    shell.request_repaint();
    shell.pump_until_idle(app);
    std::this_thread::yield();
  }
}

void load(shell::TestShell& shell, App& app, const control::ServerStart& server) {
  std::atomic<int> finished = 0;
  std::atomic<bool> all_done = false;
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    clients.emplace_back([&] {
      testkit::LineClient connection(server.port);
      connection.send(auth_line(server.token));
      // A client whose login gets no answer skips its rounds but still counts as finished below,
      // so the pump loop can end.
      if (connection.line()) {
        for (int round = 0; round < kRounds; ++round) {
          connection.send("{\"id\":1,\"method\":\"ui.state\"}\n");
          connection.send("{\"id\":2,\"method\":\"ui.screenshot\",\"params\":{\"region\":[0,0,32,32]}}\n");
          connection.send("{\"id\":3,\"method\":\"ui.command\",\"params\":{\"id\":\"page.rotate\"}}\n");
          // One read for each of the three sends, so a client starts its next round only after
          // this one is answered.
          for (int answer = 0; answer < 3; ++answer) (void)connection.line();
        }
      }
      // The atomic increment gives each thread its own count, so just the one that reaches 50 sets
      // the flag.
      if (++finished == kClients) all_done = true;
    });
  }
  // Pump before joining: this thread draws the frames, and a join here first would block it while
  // clients still wait for answers. The joins also keep the captured locals alive until the last
  // client is done.
  pump_while(shell, app, all_done);
  for (std::thread& thread : clients) thread.join();
}

void BM_StateAfterFiftyClients(benchmark::State& state) {
  shell::TestShell shell;
  App app{register_units};
  if (!OpenSaveWorkflow::open_pdf_bytes(app.ctx(), "load.pdf", std::nullopt,
                                        std::make_shared<const base::ReadOnlyBytes>(testkit::numbered_pdf(5)),
                                        std::nullopt, std::nullopt)
           .ok()) {
    state.SkipWithError("the document did not open");
    return;
  }
  auto channel = control::enable_control(app, shell);
  auto started = control::start_server(channel);
  if (!started.ok()) {
    state.SkipWithError(started.error().c_str());
    return;
  }
  const control::ServerStart server = started.value();
  load(shell, app, server);
  testkit::LineClient client(server.port);
  client.send(auth_line(server.token));
  {
    std::atomic<bool> authed = false;
    // Reading blocks, so it runs on its own thread while this one keeps pumping.
    std::thread reader([&] {
      (void)client.line();
      authed = true;
    });
    pump_while(shell, app, authed);
    reader.join();
  }
  // The load above stays outside the timing, but starting and joining the asker thread count in
  // each iteration.
  for (auto _ : state) {
    std::atomic<bool> answered = false;
    std::thread asker([&] {
      client.send("{\"id\":9,\"method\":\"ui.state\"}\n");
      benchmark::DoNotOptimize(client.line());
      answered = true;
    });
    pump_while(shell, app, answered);
    asker.join();
  }
}
// Every repetition calls the function anew, with a fresh app and another load; only aggregates
// such as the median are reported.
BENCHMARK(BM_StateAfterFiftyClients)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
