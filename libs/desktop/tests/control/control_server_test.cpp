/*
 * Talks to the control server over real sockets, line by line, to check authentication, line
 * lengths, time limits and the connection cap. A request passes from the connection to the
 * Channel, is taken there by a UI side and answered through its reply, which the server writes
 * back as one line of JSON. EchoServer plays that UI side on a thread of its own; one test leaves
 * it out so that requests go unanswered. A client must authenticate before anything else, and
 * small ServerLimits keep the tests short.
 */
#include "desktop/control/server.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "shell/test_shell.hpp"
#include "testkit/line_client.hpp"

namespace vl::desktop::control {
namespace {

using Client = testkit::LineClient;

// A server whose UI side answers every request with its method name.
struct EchoServer {
  // The UI thread starts last, once the channel it polls exists. A failed start is recorded with
  // EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
  // constructor.
  explicit EchoServer(ServerLimits limits = {}) {
    channel = std::make_shared<Channel>(shell.waker());
    auto started = start_server(channel, limits);
    EXPECT_TRUE(started.ok());
    if (started.ok()) start = started.value();
    ui = std::thread([this] {
      while (!stop) {
        // Echoing the method name shows that a request came through to the UI side; errors made by
        // the server itself look different.
        for (Request& request : channel->take()) request.reply->put(Json{{"ran", request.method}});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~EchoServer() {
    // The thread must be told to stop and be joined before the members go, since it uses the
    // channel and the flag, and destroying a joinable std::thread ends the program.
    stop = true;
    ui.join();
  }
  // The line feed at the end is part of the request: the server acts on complete lines.
  std::string auth_line(int id = 1) const {
    return "{\"id\":" + std::to_string(id) + ",\"method\":\"auth\",\"params\":{\"token\":\"" + start.token + "\"}}\n";
  }

  shell::TestShell shell;
  std::shared_ptr<Channel> channel;
  ServerStart start;
  // Atomic because the test's thread sets it while the UI thread reads it.
  std::atomic<bool> stop{false};
  std::thread ui;
};

TEST(ControlServer, RequestBeforeAuthIsRefusedAndTheConnectionClosed) {
  EchoServer server;
  // The token is 32 lowercase hexadecimal digits.
  EXPECT_EQ(server.start.token.size(), 32u);
  EXPECT_EQ(server.start.token.find_first_not_of("0123456789abcdef"), std::string::npos);
  Client client(server.start.port);
  client.send("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ui.state\"}\n");
  // The request's id is returned even in a refusal. Object keys come out in alphabetical order,
  // which lets whole lines be compared as text.
  EXPECT_EQ(
      client.line(),
      "{\"error\":{\"code\":-32001,\"message\":\"authenticate first: auth {token}\"},\"id\":1,\"jsonrpc\":\"2.0\"}");
  EXPECT_TRUE(client.closed_by_server());
  // A new connection can still authenticate.
  Client again(server.start.port);
  again.send(server.auth_line(7));
  EXPECT_EQ(again.line(), "{\"id\":7,\"jsonrpc\":\"2.0\",\"result\":{\"ok\":true}}");
}

TEST(ControlServer, WrongTokensAreRefused) {
  EchoServer server;
  const std::string shorter = server.start.token.substr(0, 31);
  // A token one digit short, a number, no token at all and null parameters get the same error
  // code, and each costs the client its connection, so every case needs a new one.
  for (const std::string& params :
       {"{\"token\":\"" + shorter + "\"}", std::string("{\"token\":12}"), std::string("{}"), std::string("null")}) {
    Client client(server.start.port);
    client.send("{\"id\":2,\"method\":\"auth\",\"params\":" + params + "}\n");
    const auto reply = client.line();
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find("-32001"), std::string::npos) << params;
    EXPECT_TRUE(client.closed_by_server()) << params;
  }
}

TEST(ControlServer, BlankLinesAndBadJsonKeepTheConnection) {
  EchoServer server;
  Client client(server.start.port);
  // Three lines: the blank two get no answer, so the first reply read belongs to the lone brace.
  client.send("   \n\n{\n");
  const auto reply = client.line();
  ASSERT_TRUE(reply);
  // Only the beginning is fixed, as the rest is the parser's own description.
  EXPECT_EQ(reply->rfind("{\"error\":{\"code\":-32700,\"message\":\"parse error: ", 0), 0u) << *reply;
  EXPECT_NE(reply->find("\"id\":null"), std::string::npos);
  client.send(server.auth_line());
  EXPECT_EQ(client.line(), "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{\"ok\":true}}");
  // A carriage return before the line feed is tolerated, and a request without an id is answered
  // with a null id.
  client.send("{\"method\":\"ui.state\"}\r\n");
  EXPECT_EQ(client.line(), "{\"id\":null,\"jsonrpc\":\"2.0\",\"result\":{\"ran\":\"ui.state\"}}");
  client.send("{\"id\":{\"a\":[1]},\"method\":\"ui.x\"}\n");
  // The id is handed back as it came, even when it is an object.
  EXPECT_EQ(client.line(), "{\"id\":{\"a\":[1]},\"jsonrpc\":\"2.0\",\"result\":{\"ran\":\"ui.x\"}}");
}

TEST(ControlServer, LongLineBeforeAuthIsCutOff) {
  EchoServer server;
  Client client(server.start.port);
  // The length is checked while the line is still arriving; waiting for its end would let a client
  // fill memory without limit.
  client.send(std::string(70 * 1024, 'x'));  // no line feed
  EXPECT_EQ(client.line(),
            "{\"error\":{\"code\":-32700,\"message\":\"request line too long\"},\"id\":null,\"jsonrpc\":\"2.0\"}");
  EXPECT_TRUE(client.closed_by_server());
}

TEST(ControlServer, LinesAfterAuthMayBeLongerUpToTheirOwnCap) {
  ServerLimits limits;
  limits.max_line_after_auth = 200 * 1024;
  EchoServer server(limits);
  Client client(server.start.port);
  client.send(server.auth_line());
  ASSERT_TRUE(client.line());
  // 100 KiB is more than the 70 KiB refused before authentication, yet passes under the 200 KiB
  // cap set here; the 201 KiB that follow do not.
  client.send("{\"method\":\"ui.type\",\"params\":{\"text\":\"" + std::string(100 * 1024, 'a') + "\"}}\n");
  EXPECT_EQ(client.line(), "{\"id\":null,\"jsonrpc\":\"2.0\",\"result\":{\"ran\":\"ui.type\"}}");
  client.send(std::string(201 * 1024, 'a'));
  const auto reply = client.line();
  ASSERT_TRUE(reply);
  EXPECT_NE(reply->find("request line too long"), std::string::npos);
  EXPECT_TRUE(client.closed_by_server());
}

TEST(ControlServer, SilentConnectionIsClosedWhenItsTimeToAuthenticateIsUp) {
  ServerLimits limits;
  limits.auth_time = std::chrono::milliseconds(200);
  EchoServer server(limits);
  Client client(server.start.port);
  client.send("{\"id\":1,");  // an unfinished line does not hold the connection open
  EXPECT_TRUE(client.closed_by_server());
}

TEST(ControlServer, UnansweredRequestGetsNoAnswerErrorAndTheConnectionGoesOn) {
  shell::TestShell shell;
  // Built by hand instead of through EchoServer, whose thread would answer the requests.
  const auto channel = std::make_shared<Channel>(shell.waker());
  ServerLimits limits;
  limits.answer_time = std::chrono::milliseconds(200);
  const auto started = start_server(channel, limits);
  ASSERT_TRUE(started.ok());
  Client client(started.value().port);
  client.send("{\"id\":1,\"method\":\"auth\",\"params\":{\"token\":\"" + started.value().token + "\"}}\n");
  ASSERT_TRUE(client.line());
  // Nothing takes the requests, as when the window is stuck.
  for (int id = 2; id <= 3; ++id) {
    client.send("{\"id\":" + std::to_string(id) + ",\"method\":\"ui.state\"}\n");
    EXPECT_EQ(client.line(), "{\"error\":{\"code\":-32002,\"message\":\"the app did not answer within 30 s\"},\"id\":" +
                                 std::to_string(id) + ",\"jsonrpc\":\"2.0\"}");
  }
  // The UI half gone: the handler's error, -32000.
  channel->close();
  client.send("{\"id\":5,\"method\":\"ui.state\"}\n");
  // A closed channel is reported with a code of its own, so clients can tell it from a missed
  // answer, -32002.
  EXPECT_EQ(client.line(),
            "{\"error\":{\"code\":-32000,\"message\":\"the app has closed\"},\"id\":5,\"jsonrpc\":\"2.0\"}");
}

TEST(ControlServer, ConnectionsBeyondTheCapAreClosedAtOnce) {
  ServerLimits limits;
  limits.max_connections = 2;
  EchoServer server(limits);
  Client first(server.start.port);
  Client second(server.start.port);
  first.send(server.auth_line());
  second.send(server.auth_line());
  // Reading both answers first makes sure that the two connections hold their places before the
  // third one arrives.
  ASSERT_TRUE(first.line());
  ASSERT_TRUE(second.line());
  Client third(server.start.port);
  third.send(server.auth_line());
  EXPECT_TRUE(third.closed_by_server());
  // A closed connection frees its place.
  { Client fourth(server.start.port); }
  first.send("{}\n");
  // The first client is still served after others have come and gone; what the answer says does
  // not matter here.
  EXPECT_TRUE(first.line());
}

}  // namespace
}  // namespace vl::desktop::control
