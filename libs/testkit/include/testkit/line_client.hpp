// A client of a line-based protocol on a loopback TCP port, for tests of
// servers: sends text, reads lines, and tells when the server closed the
// connection. Reads give up after 60 s, so a broken server fails a test
// instead of hanging it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vl::testkit {

class LineClient {
 public:
  explicit LineClient(std::uint16_t port);
  ~LineClient();
  LineClient(LineClient&& other) noexcept;
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  bool connected() const { return connected_; }
  void send(const std::string& text);
  // The next line without its line feed; none at the end of the stream.
  std::optional<std::string> line();
  bool closed_by_server() { return !line().has_value(); }

 private:
  int fd_ = -1;
  bool connected_ = false;
  std::string buffer_;
};

}  // namespace vl::testkit
