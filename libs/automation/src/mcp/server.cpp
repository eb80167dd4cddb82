// The JSON-RPC side of the MCP server: one line to one answer, the checks on
// each message, the handshake and the method switch.
#include <exception>

#include "automation/json_text.hpp"
#include "automation/limits.hpp"
#include "base/utf8.hpp"
#include "base/version.hpp"
#include "mcp/methods.hpp"

namespace vl::automation::mcp {

const std::string_view kServerVersion = base::kVersion;

namespace {

Json error_response(Json id, int code, std::string message) {
  return Json{{"error", {{"code", code}, {"message", std::move(message)}}}, {"id", std::move(id)}, {"jsonrpc", "2.0"}};
}

// The deepest nesting of arrays and objects in the text, counted outside
// strings; stops counting past the limit.
bool nested_too_deep(std::string_view text) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

Json initialize(Server& server, const Json& params) {
  std::string_view version = kProtocolVersions[0];
  if (params.is_object()) {
    const auto asked = params.find("protocolVersion");
    if (asked != params.end() && asked->is_string()) {
      for (const std::string_view known : kProtocolVersions) {
        if (*asked == known) version = known;
      }
    }
  }
  server.batches = version == kBatchVersion;
  server.initialized = true;
  std::string instructions(kInstructions);
  if (server.compact) instructions += kCompactInstructions;
  return Json{{"capabilities",
               {{"resources", {{"listChanged", false}, {"subscribe", false}}}, {"tools", {{"listChanged", false}}}}},
              {"instructions", std::move(instructions)},
              {"protocolVersion", version},
              {"serverInfo", {{"name", "vellarin"}, {"title", "Vellarin"}, {"version", kServerVersion}}}};
}

// Runs a method that runs tools so that a failure inside it cannot end the
// server: it becomes the method's own error answer and the session, with
// its open documents, stays as the tool left it.
template <typename Run, typename OnFailure>
MethodResult guarded(Run run, OnFailure on_failure) {
  try {
    return run();
  } catch (const std::exception& e) {
    return on_failure("internal error: " + std::string(e.what()));
  } catch (...) {
    return on_failure(std::string("internal error: unknown error"));
  }
}

// A tool call, registered as running under its id while it runs. None
// when it was cancelled meanwhile: such a call is not answered.
std::optional<MethodResult> run_call(Server& server, const Json& id, const Json& params) {
  const RunningCalls::Flag cancelled = server.calls.begin(id);
  MethodResult result = guarded([&] { return call_tool(server, params, [cancelled] { return cancelled->load(); }); },
                                [](std::string text) -> MethodResult { return error_result(text); });
  server.calls.end(id);
  if (cancelled->load()) return std::nullopt;
  return result;
}

MethodResult handle_method(Server& server, const std::string& method, const Json& params) {
  if (method == "initialize") return initialize(server, params);
  if (method == "ping") return Json::object();
  if (method == "tools/list") return Json{{"tools", list_tools(server)}};
  if (method == "resources/list") {
    return guarded(
        [&]() -> MethodResult {
          return Json{{"resources", list_resources(server)}};
        },
        [](std::string text) -> MethodResult { return invalid_params(std::move(text)); });
  }
  if (method == "resources/templates/list") return Json{{"resourceTemplates", resource_templates()}};
  if (method == "resources/read") {
    return guarded([&] { return read_resource(server, params); },
                   [](std::string text) -> MethodResult { return invalid_params(std::move(text)); });
  }
  return base::err(RpcError{kMethodNotFound, "method not found: " + method});
}

// A request id the protocol allows: a string or an integer (not null, a
// fraction or a structure).
bool valid_id(const Json& id) { return id.is_string() || id.is_number_integer(); }

std::optional<Json> handle_request(Server& server, const Json& message, bool in_batch) {
  if (!message.is_object()) return error_response(nullptr, kInvalidRequest, "expected a JSON-RPC request object");
  // The server sends no requests, so a response from the client answers
  // nothing: it is dropped, as answering it could start an endless
  // exchange of errors.
  if (!message.contains("method") && (message.contains("result") || message.contains("error"))) return std::nullopt;
  const auto id = message.find("id");
  const bool has_id = id != message.end();
  if (has_id && !valid_id(*id)) {
    return error_response(nullptr, kInvalidRequest, "the id must be a string or an integer");
  }
  const auto version = message.find("jsonrpc");
  if (version == message.end() || *version != "2.0") {
    if (!has_id) return std::nullopt;
    return error_response(*id, kInvalidRequest, R"(jsonrpc must be "2.0")");
  }
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) {
    if (!has_id) return std::nullopt;
    return error_response(*id, kInvalidRequest, "missing method");
  }
  // Notifications are dropped whatever they ask for (a cancel that comes
  // here found its call over).
  if (!has_id) return std::nullopt;
  if (*method == "initialize" && in_batch) {
    return error_response(*id, kInvalidRequest, "initialize must not be part of a batch");
  }
  if (*method == "initialize" && server.initialized) {
    return error_response(*id, kInvalidRequest, "the server is already initialized");
  }
  if (!server.initialized && *method != "initialize" && *method != "ping") {
    return error_response(*id, kInvalidRequest, "the server is not initialized: send initialize first");
  }
  const auto params_at = message.find("params");
  if (params_at != message.end() && !params_at->is_object()) {
    return error_response(*id, kInvalidParams, "params must be an object");
  }
  const Json params = params_at == message.end() ? Json() : *params_at;
  std::optional<MethodResult> ran;
  if (*method == "tools/call") {
    ran = run_call(server, *id, params);
    if (!ran) return std::nullopt;
  } else {
    ran = handle_method(server, method->get<std::string>(), params);
  }
  MethodResult& result = *ran;
  if (!result.ok()) return error_response(*id, result.error().code, std::move(result.error().message));
  return Json{{"id", *id}, {"jsonrpc", "2.0"}, {"result", std::move(result).value()}};
}

}  // namespace

std::string parse_error_line(std::string cause) {
  return compact_json(error_response(nullptr, kParseError, "parse error: " + std::move(cause)));
}

namespace {

// The message of a line, or the parse error's answer line.
base::Result<Json, std::string> parse_line(std::string_view line) {
  if (!base::utf8::is_valid(line)) return base::err(parse_error_line("the line is not valid UTF-8"));
  if (nested_too_deep(line)) {
    return base::err(parse_error_line("values are nested deeper than " + std::to_string(kMaxJsonDepth)));
  }
  try {
    return Json::parse(line);
  } catch (const Json::exception& e) {
    return base::err(parse_error_line(json_parse_fault(e.what())));
  }
}

}  // namespace

bool take_cancel(Server& server, std::string_view line) {
  // Most lines are not cancels: they are not parsed twice.
  if (line.find("notifications/cancelled") == std::string_view::npos) return false;
  auto message = parse_line(line);
  if (!message.ok() || !message->is_object() || message->contains("id")) return false;
  const auto method = message->find("method");
  if (method == message->end() || *method != "notifications/cancelled") return false;
  const auto params = message->find("params");
  if (params != message->end() && params->is_object()) {
    if (const auto id = params->find("requestId"); id != params->end()) server.calls.cancel(*id);
  }
  return true;
}

std::optional<std::string> answer_aside(Server& server, std::string_view line) {
  if (!server.calls.any()) return std::nullopt;
  // Most lines are neither: they are not parsed twice.
  if (line.find("ping") == std::string_view::npos && line.find("tools/list") == std::string_view::npos) {
    return std::nullopt;
  }
  auto message = parse_line(line);
  if (!message.ok() || !message->is_object()) return std::nullopt;
  const auto method = message->find("method");
  if (method == message->end() || !(*method == "ping" || (*method == "tools/list" && server.initialized))) {
    return std::nullopt;
  }
  auto answer = handle_request(server, *message, false);
  if (!answer) return std::nullopt;
  return compact_json(*answer);
}

std::optional<std::string> handle_line(Server& server, std::string_view line) {
  auto parsed = parse_line(line);
  if (!parsed.ok()) return std::move(parsed).error();
  const Json& message = parsed.value();
  if (!message.is_array()) {
    auto answer = handle_request(server, message, false);
    if (!answer) return std::nullopt;
    return compact_json(*answer);
  }
  if (!server.batches) {
    return compact_json(error_response(nullptr, kInvalidRequest,
                                       "batches are served only under protocol " + std::string(kBatchVersion)));
  }
  if (message.empty()) return compact_json(error_response(nullptr, kInvalidRequest, "the batch is empty"));
  // One answer array for the requests of the batch; nothing when it held
  // only notifications.
  Json answers = Json::array();
  for (const Json& request : message) {
    if (auto answer = handle_request(server, request, true)) answers.push_back(std::move(*answer));
  }
  if (answers.empty()) return std::nullopt;
  return compact_json(answers);
}

}  // namespace vl::automation::mcp
