#include "desktop/control/server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "shell/test_shell.hpp"

namespace vl::desktop::control {
namespace {

// A client connection with a 20 s receive limit, so a broken server fails
// the test instead of hanging it.
class Client {
 public:
  explicit Client(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    timeval limit{20, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
  }
  ~Client() { ::close(fd_); }

  bool connected() const { return connected_; }
  void send(const std::string& text) { (void)::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
  // The next line, without its line feed; none at the end of the stream.
  std::optional<std::string> line() {
    for (;;) {
      if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      char chunk[4096];
      const ssize_t got = ::recv(fd_, chunk, sizeof(chunk), 0);
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }
  bool closed_by_server() { return !line().has_value(); }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

// A server whose UI side answers every request with its method name.
struct EchoServer {
  explicit EchoServer(ServerLimits limits = {}) {
    channel = std::make_shared<Channel>(shell.waker());
    auto started = start_server(channel, limits);
    EXPECT_TRUE(started.ok());
    if (started.ok()) start = started.value();
    ui = std::thread([this] {
      while (!stop) {
        for (Request& request : channel->take()) request.reply->put(Json{{"ran", request.method}});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~EchoServer() {
    stop = true;
    ui.join();
  }
  std::string auth_line(int id = 1) const {
    return "{\"id\":" + std::to_string(id) + ",\"method\":\"auth\",\"params\":{\"token\":\"" + start.token + "\"}}\n";
  }

  shell::TestShell shell;
  std::shared_ptr<Channel> channel;
  ServerStart start;
  std::atomic<bool> stop{false};
  std::thread ui;
};

TEST(ControlServer, RequestBeforeAuthIsRefusedAndTheConnectionClosed) {
  EchoServer server;
  EXPECT_EQ(server.start.token.size(), 32u);
  EXPECT_EQ(server.start.token.find_first_not_of("0123456789abcdef"), std::string::npos);
  Client client(server.start.port);
  client.send("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ui.state\"}\n");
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
  client.send("   \n\n{\n");
  const auto reply = client.line();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rfind("{\"error\":{\"code\":-32700,\"message\":\"parse error: ", 0), 0u) << *reply;
  EXPECT_NE(reply->find("\"id\":null"), std::string::npos);
  client.send(server.auth_line());
  EXPECT_EQ(client.line(), "{\"id\":1,\"jsonrpc\":\"2.0\",\"result\":{\"ok\":true}}");
  client.send("{\"method\":\"ui.state\"}\r\n");
  EXPECT_EQ(client.line(), "{\"id\":null,\"jsonrpc\":\"2.0\",\"result\":{\"ran\":\"ui.state\"}}");
  client.send("{\"id\":{\"a\":[1]},\"method\":\"ui.x\"}\n");
  EXPECT_EQ(client.line(), "{\"id\":{\"a\":[1]},\"jsonrpc\":\"2.0\",\"result\":{\"ran\":\"ui.x\"}}");
}

TEST(ControlServer, LongLineBeforeAuthIsCutOff) {
  EchoServer server;
  Client client(server.start.port);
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

TEST(ControlServer, ConnectionsBeyondTheCapAreClosedAtOnce) {
  ServerLimits limits;
  limits.max_connections = 2;
  EchoServer server(limits);
  Client first(server.start.port);
  Client second(server.start.port);
  first.send(server.auth_line());
  second.send(server.auth_line());
  ASSERT_TRUE(first.line());
  ASSERT_TRUE(second.line());
  Client third(server.start.port);
  third.send(server.auth_line());
  EXPECT_TRUE(third.closed_by_server());
  // A closed connection frees its place.
  { Client fourth(server.start.port); }
  first.send("{}\n");
  EXPECT_TRUE(first.line());
}

}  // namespace
}  // namespace vl::desktop::control
