// The automation channel's wire format: one compact JSON object per line,
// replies with their keys in ascending order, the error codes, the token
// and its comparison, and the bounds a connection is held to.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vl::desktop::control {

using Json = nlohmann::json;

inline constexpr int kParseError = -32700;
inline constexpr int kNotAuthenticated = -32001;
inline constexpr int kNoAnswer = -32002;
inline constexpr int kMethodError = -32000;

// Longest request line before authentication: whoever has not proved they
// read the control file cannot make the program buffer more.
inline constexpr std::size_t kMaxLineBeforeAuth = 64 * 1024;
// Longest request line after it (a ui.type text, a dock layout).
inline constexpr std::size_t kMaxLineAfterAuth = 16 * 1024 * 1024;
// Time a connection has to authenticate.
inline constexpr std::chrono::seconds kAuthTimeLimit{10};
// Connections served at once; more are closed at once.
inline constexpr std::size_t kMaxConnections = 16;
// Time a connection waits for the user interface to answer.
inline constexpr std::chrono::seconds kAnswerTimeLimit{30};
// Time injected input and screenshots have to be handled by frames.
inline constexpr double kFrameTimeLimitSeconds = 5;

// 16 bytes of the system's random source as 32 lowercase hex digits; none
// when the source fails.
std::optional<std::string> new_token();
// Same length and every byte equal, looking at every byte whatever the
// first difference.
bool tokens_equal(std::string_view a, std::string_view b);

// A request line's members: id (null when absent), method (empty when not
// a string) and params (null when absent).
struct RequestLine {
  Json id;
  std::string method;
  Json params;
};
RequestLine read_request(const Json& value);

// The compact reply lines, ended by a line feed.
std::string result_reply(const Json& id, const Json& result);
std::string error_reply(const Json& id, int code, std::string_view message);
// The JSON text without white space; invalid UTF-8 replaced.
std::string compact(const Json& value);
// text as a JSON string literal, with JSON's escapes.
std::string json_quoted(std::string_view text);

// "{what} did not happen within 5 s: the window is not being drawn ...".
std::string not_drawn_error(std::string_view what);

}  // namespace vl::desktop::control
