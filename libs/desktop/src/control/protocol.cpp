/*
 * Makes and compares the token that opens a connection, picks a request apart and formats the
 * replies. Replies all pass through compact, which keeps them on one line, and end with the single
 * line feed that marks the end of a message.
 */
#include "desktop/control/protocol.hpp"

#include <array>
#include <cstdio>

#include "platform/os_random.hpp"

namespace vl::desktop::control {

std::optional<std::string> new_token() {
  std::array<std::uint8_t, 16> bytes{};
  if (!platform::random_bytes(bytes)) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (const std::uint8_t b : bytes) {
    // High half first: the byte 0x3f gives "3f", so 16 bytes make 32 characters.
    token += kHex[b >> 4];
    token += kHex[b & 0xF];
  }
  return token;
}

// Differences are gathered over the full length instead of stopping at the first, so the time
// taken does not tell how many leading characters match.
bool tokens_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  }
  return difference == 0;
}

// Missing or misshapen members keep their defaults; nothing is reported here.
RequestLine read_request(const Json& value) {
  RequestLine request;
  if (!value.is_object()) return request;
  if (const auto id = value.find("id"); id != value.end()) request.id = *id;
  if (const auto method = value.find("method"); method != value.end() && method->is_string()) {
    request.method = method->get<std::string>();
  }
  if (const auto params = value.find("params"); params != value.end()) request.params = *params;
  return request;
}

// An indent of -1 gives one line, and the replace handler substitutes invalid UTF-8 where dump
// would otherwise throw.
std::string compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string json_quoted(std::string_view text) { return compact(Json(std::string(text))); }

std::string result_reply(const Json& id, const Json& result) {
  Json reply = Json::object();
  reply["jsonrpc"] = "2.0";
  reply["id"] = id;
  reply["result"] = result;
  return compact(reply) + "\n";
}

std::string error_reply(const Json& id, int code, std::string_view message) {
  Json reply = Json::object();
  reply["jsonrpc"] = "2.0";
  reply["id"] = id;
  reply["error"] = Json{{"code", code}, {"message", std::string(message)}};
  return compact(reply) + "\n";
}

std::string not_drawn_error(std::string_view what) {
  return std::string(what) + " did not happen within " + std::to_string(static_cast<int>(kFrameTimeLimitSeconds)) +
         " s: the window is not being drawn (it may be hidden, minimized or covered); bring it to the front and retry";
}

}  // namespace vl::desktop::control
