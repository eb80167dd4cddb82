// tools/list and tools/call of the MCP server, with the two meta tools of
// compact mode: tool_search over the whole catalogue and tool_call, which
// runs any tool by name.
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "automation/dispatch.hpp"
#include "automation/json_text.hpp"
#include "automation/tools/catalogue.hpp"
#include "base/ascii.hpp"
#include "base/base64.hpp"
#include "base/utf8.hpp"
#include "mcp/methods.hpp"

namespace vl::automation::mcp {
namespace {

// Compact mode lists these tools in this order, ahead of the two meta tools. list_tools skips a
// name the catalogue lacks without an error, so a renamed tool has to be renamed here too.
constexpr std::string_view kCoreTools[] = {
    "doc_open",     "doc_info",    "doc_save",      "doc_close",   "page_render",
    "text_extract", "text_find",   "doc_combine",   "doc_split",   "edit_undo",
    "command_list", "command_run", "command_batch", "doc_inspect", "render_preview",
};

// Tools that write output files: running them again writes the same file.
constexpr std::string_view kFileWritingTools[] = {
    "doc_optimize",      "doc_export_data",       "measure_export",  "doc_export_images",
    "doc_export_office", "doc_export_all_images", "doc_export_text", "image_save",
};

bool listed(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The hints inform the client and restrict nothing here. openWorldHint is fixed to false for
// catalogue tools and meta tools alike.
Json annotations(std::string_view title, bool read_only, bool destructive, bool idempotent) {
  return Json{{"destructiveHint", destructive},
              {"idempotentHint", idempotent},
              {"openWorldHint", false},
              {"readOnlyHint", read_only},
              {"title", title}};
}

Json tool_json(const tools::Tool& tool) {
  // Idempotent means read-only, doc_save, or listed in kFileWritingTools. A new export tool is
  // announced as not repeatable until its name joins that table.
  const bool idempotent = tool.read_only || tool.name == "doc_save" || listed(kFileWritingTools, tool.name);
  return Json{{"annotations", annotations(tool.title, tool.read_only, tool.destructive, idempotent)},
              {"description", tool.description},
              {"inputSchema", tool.input_schema},
              {"name", tool.name},
              {"title", tool.title}};
}

Json string_property(std::string_view description) { return Json{{"type", "string"}, {"description", description}}; }

// The property names in the two schemas have to match kSearchArguments and kCallArguments, which
// do the refusing: a property added only here would be advertised and then rejected as unknown.
Json meta_tools() {
  constexpr std::string_view kSearchTitle = "Find Vellarin tools";
  constexpr std::string_view kCallTitle = "Run any Vellarin tool";
  Json search{
      {"annotations", annotations(kSearchTitle, true, false, true)},
      {"description",
       "Search and list all Vellarin automation tools, including the core tools, with a one-sentence description "
       "each. Filter by query (words matched against name, title and description) and/or category (the name "
       "prefix: doc, page, text, form, \u2026). With name, return that one tool in full, including its input_schema. "
       "Run a tool with tool_call."},
      {"inputSchema",
       {{"type", "object"},
        {"properties",
         {{"query", string_property("Words to look for, all of which must match (case-insensitive).")},
          {"category", string_property("Tool name prefix, e.g. page, text, form, redact.")},
          {"name", string_property("Exact tool name: return its description and input_schema.")}}},
        {"required", Json::array()},
        {"additionalProperties", false}}},
      {"name", "tool_search"},
      {"title", kSearchTitle}};
  // The target is not known until the call arrives and may change documents, so the hints cover
  // the worst case: destructive, not read-only, not idempotent.
  Json call{
      {"annotations", annotations(kCallTitle, false, true, false)},
      {"description",
       "Run any Vellarin tool by name with its arguments, exactly as if it were called directly. Find names and "
       "argument schemas with tool_search. The result is the tool's own result."},
      {"inputSchema",
       {{"type", "object"},
        {"properties",
         {{"name", string_property("The tool to run, e.g. page_rotate.")},
          {"arguments",
           {{"type", "object"}, {"description", "The tool's arguments (see its input_schema from tool_search)."}}}}},
        {"required", Json::array({"name"})},
        {"additionalProperties", false}}},
      {"name", "tool_call"},
      {"title", kCallTitle}};
  return Json::array({std::move(search), std::move(call)});
}

// Refuses the first argument name, in byte order, that is not allowed;
// arguments that are not an object pass.
std::optional<std::string> refused_argument(std::string_view tool, const Json& args,
                                            std::span<const std::string> allowed) {
  if (!args.is_object()) return std::nullopt;
  // With args {"args": {}, "name": "page_rotate"} for tool_call, the loop stops at args and
  // answers "tool_call: unknown argument args (expected: name, arguments)". Further unknown names
  // are not reported.
  for (const auto& [name, value] : args.items()) {
    if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) continue;
    std::string list;
    for (const std::string& known : allowed) list += (list.empty() ? "" : ", ") + known;
    return std::string(tool) + ": unknown argument " + name + " (expected: " + list + ")";
  }
  return std::nullopt;
}

Json content_item(const ToolContent& item) {
  if (const auto* value = std::get_if<Json>(&item)) return Json{{"text", pretty_json(*value)}, {"type", "text"}};
  const auto& image = std::get<ImageContent>(item);
  return Json{{"data", base::base64_encode(image.png)}, {"mimeType", "image/png"}, {"type", "image"}};
}

Json tool_result(const std::vector<ToolContent>& items) {
  Json content = Json::array();
  // Null marks that no object has been taken yet. Only objects are stored below, so a stored value
  // cannot be mistaken for the mark.
  Json structured = nullptr;
  for (const ToolContent& item : items) {
    content.push_back(content_item(item));
    const auto* value = std::get_if<Json>(&item);
    // The first object wins: an image, {"a": 1} and {"b": 2} give three content entries and
    // structuredContent {"a": 1}. Arrays and scalars are sent as text only.
    if (structured.is_null() && value != nullptr && value->is_object()) structured = *value;
  }
  Json out{{"content", std::move(content)}, {"isError", false}};
  if (!structured.is_null()) out["structuredContent"] = std::move(structured);
  return out;
}

// A batch whose steps failed is answered whole, marked as an error.
Json output_result(std::string_view name, const std::vector<ToolContent>& items) {
  Json out = tool_result(items);
  if (name != "command_batch") return out;
  for (const ToolContent& item : items) {
    const auto* value = std::get_if<Json>(&item);
    if (value == nullptr || !value->is_object()) continue;
    const auto failed = value->find("failed");
    // The type test comes first because get would throw on a string. A count stored as a signed
    // integer fails the test and leaves isError false, so `failed` has to be built from an
    // unsigned value.
    if (failed != value->end() && failed->is_number_unsigned() && failed->get<std::uint64_t>() > 0)
      out["isError"] = true;
  }
  return out;
}

// Full Unicode lower case.
std::string lower(std::string_view text) {
  std::string out;
  // The root locale keeps the result independent of the machine's language. Under Turkish rules
  // "INFO" would get a dotless i and no longer match "info".
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

// "page_render" gives "page". Without an underscore find returns npos and the whole name is the
// category.
std::string category_of(std::string_view name) { return std::string(name.substr(0, name.find('_'))); }

// Up to the first ". " that does not close "e.g" or "i.e" (in any case).
std::string first_sentence(std::string_view description) {
  // Offsets found in the folded copy cut the original text, which holds because ASCII folding
  // keeps the byte length. Full Unicode lowering could shift them.
  const std::string folded = base::ascii_lower(description);
  for (std::size_t from = 0;;) {
    const std::size_t stop = folded.find(". ", from);
    if (stop == std::string::npos) return std::string(description);
    const std::string_view before = std::string_view(folded).substr(0, stop);
    // "Turn pages, e.g. by 90. Keeps text." passes over the stop after "e.g" and yields "Turn
    // pages, e.g. by 90." with its full stop.
    if (!before.ends_with("e.g") && !before.ends_with("i.e")) return std::string(description.substr(0, stop + 1));
    from = stop + 2;
  }
}

bool query_matches(const std::vector<std::string>& words, const tools::Tool& tool) {
  // The spaces between the fields keep a word from matching across the end of one and the start of
  // the next. The words must arrive already lowered, as only the tool's text is folded here.
  const std::string text =
      lower(std::string(tool.name) + " " + std::string(tool.title) + " " + std::string(tool.description));
  // This is a substring search, so "rot" finds "rotate". An empty word list matches every tool,
  // which is how a search without a query lists them all.
  return std::all_of(words.begin(), words.end(),
                     [&](const std::string& w) { return text.find(w) != std::string::npos; });
}

base::Result<std::optional<std::string>, std::string> optional_string(const Json& args, const char* name) {
  if (!args.is_object()) return std::optional<std::string>();
  const auto it = args.find(name);
  // Missing and null both mean not given. A string that is blank after trimming still counts as
  // given: a blank name is looked up and not found, while a blank query adds no words.
  if (it == args.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return base::err("tool_search: " + std::string(name) + " must be a string");
  return std::optional(std::string(base::utf8::trim(it->get_ref<const std::string&>())));
}

const std::vector<std::string> kSearchArguments = {"query", "category", "name"};
const std::vector<std::string> kCallArguments = {"name", "arguments"};

base::Result<Json, std::string> tool_search(const Json& args) {
  if (!args.is_object() && !args.is_null()) {
    return base::err(std::string("tool_search takes an object with optional query, category and name"));
  }
  if (auto refused = refused_argument("tool_search", args, kSearchArguments)) return base::err(std::move(*refused));
  // The three are read before one is used, so a query of the wrong type is refused even when name
  // would settle the answer.
  VL_TRY(const auto query, optional_string(args, "query"));
  VL_TRY(const auto category, optional_string(args, "category"));
  VL_TRY(const auto name, optional_string(args, "name"));
  const std::vector<tools::Tool> catalogue = tools::catalogue();
  // A name overrides query and category. It is compared exactly, case included, and the answer
  // carries the full description and schema, where the list below has only the first sentence.
  if (name) {
    const auto found =
        std::find_if(catalogue.begin(), catalogue.end(), [&](const tools::Tool& tool) { return tool.name == *name; });
    if (found == catalogue.end()) {
      return base::err("unknown tool " + *name + "; call tool_search without name to list the tools");
    }
    return Json{{"tool",
                 {{"category", category_of(found->name)},
                  {"description", found->description},
                  {"destructive", found->destructive},
                  {"input_schema", found->input_schema},
                  {"name", found->name},
                  {"read_only", found->read_only},
                  {"title", found->title}}}};
  }
  std::string wanted_category;
  // "Page_" becomes "page", so a prefix copied with its underscore still matches. What is left
  // empty filters nothing.
  if (category) {
    std::string_view c = *category;
    while (c.ends_with('_')) c.remove_suffix(1);
    wanted_category = lower(c);
  }
  std::vector<std::string> words;
  if (query) {
    const std::string folded = lower(*query);
    std::string word;
    for (std::size_t at = 0; at < folded.size();) {
      const std::size_t start = at;
      // next_char moves `at` past one character, so start to at spans its bytes and the loop
      // advances. Runs of white space add no empty words: "page   rotate" gives "page" and
      // "rotate".
      if (!base::utf8::is_white_space(base::utf8::next_char(folded, at))) {
        word.append(folded, start, at - start);
      } else if (!word.empty()) {
        words.push_back(std::move(word));
        // A moved-from string has unspecified contents, so it is emptied before the next word is
        // collected.
        word.clear();
      }
    }
    if (!word.empty()) words.push_back(std::move(word));
  }
  std::set<std::string> categories;
  Json listed_tools = Json::array();
  for (const tools::Tool& tool : catalogue) {
    // Collected ahead of the filters, so the answer names the categories of the whole catalogue
    // even when no tool matches. The set sorts them and drops duplicates.
    categories.insert(category_of(tool.name));
    if (!wanted_category.empty() && category_of(tool.name) != wanted_category) continue;
    if (!query_matches(words, tool)) continue;
    listed_tools.push_back(Json{{"category", category_of(tool.name)},
                                {"description", first_sentence(tool.description)},
                                {"name", tool.name},
                                {"read_only", tool.read_only}});
  }
  // Counted before the list is moved into the answer.
  const std::size_t count = listed_tools.size();
  return Json{{"categories", categories}, {"count", count}, {"tools", std::move(listed_tools)}};
}

base::Result<std::pair<std::string, Json>, std::string> tool_call_target(const Json& args) {
  if (!args.is_object()) return base::err(std::string("tool_call needs an object with name and arguments"));
  if (auto refused = refused_argument("tool_call", args, kCallArguments)) return base::err(std::move(*refused));
  const auto name = args.find("name");
  if (name == args.end() || !name->is_string()) {
    return base::err(std::string("tool_call needs the name of the tool to run; find it with tool_search"));
  }
  const std::string target = name->get<std::string>();
  // call_tool handles these two itself and does not pass them to run_tool, so a nested use is
  // answered here with a hint instead of as an unknown tool.
  if (target == "tool_call" || target == "tool_search") {
    return base::err(std::string("tool_search and tool_call are called directly, not through tool_call"));
  }
  const auto arguments = args.find("arguments");
  // Missing or null arguments become a null Json, the same value call_tool passes on for a direct
  // call without arguments.
  if (arguments == args.end() || arguments->is_null()) return std::pair(target, Json());
  if (!arguments->is_object()) return base::err(std::string("tool_call: arguments must be an object"));
  return std::pair(target, *arguments);
}

// One answer for a name no tool has, whether called directly or through
// tool_call: a protocol error, the hint naming tool_search where it exists.
MethodResult unknown_tool(const Server& server, const std::string& name) {
  std::string text = "unknown tool " + name;
  if (server.compact) text += "; use tool_search to find the right name";
  return invalid_params(std::move(text));
}

// The token a request asks progress under (params._meta.progressToken, a
// string or an integer); null when it asks for none.
Json progress_token(const Json& params) {
  const auto meta = params.find("_meta");
  if (meta == params.end() || !meta->is_object()) return nullptr;
  const auto token = meta->find("progressToken");
  // A token of another type, such as 1.5 or true, counts as none: the call still runs, only
  // without notifications.
  if (token == meta->end() || !(token->is_string() || token->is_number_integer())) return nullptr;
  return *token;
}

// The session's progress is the call's while it runs, and what it was
// before once the call ends, however it ends.
class ProgressScope {
 public:
  // before_ is filled in the initializer list, ahead of set_progress in the body; the other way
  // round the destructor would restore the call's own progress.
  ProgressScope(Session& session, base::Progress progress) : session_(session), before_(session.progress()) {
    session_.set_progress(std::move(progress));
  }
  ~ProgressScope() { session_.set_progress(std::move(before_)); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  Session& session_;
  base::Progress before_;
};

// Each step of the tool as a notifications/progress line under the
// request's token; nothing without a token or a way to send. A total not
// known yet is left out.
base::Progress::Sink progress_notifier(const Server& server, const Json& params) {
  Json token = progress_token(params);
  if (token.is_null() || !server.notify) return nullptr;
  // The lambda owns the token but holds notify by reference, so the server has to outlive the
  // sink. ProgressScope takes the sink off the session when the call ends.
  return [token = std::move(token), &notify = server.notify](const base::ProgressStep& step) {
    Json fields{{"progress", step.done}, {"progressToken", token}};
    if (step.total > 0) fields["total"] = step.total;
    if (!step.message.empty()) fields["message"] = step.message;
    notify(compact_json(Json{{"jsonrpc", "2.0"}, {"method", "notifications/progress"}, {"params", std::move(fields)}}));
  };
}

}  // namespace

// A tool's own failure travels as an ordinary result with isError set, so the caller can read the
// text; malformed requests go through invalid_params instead.
Json error_result(const std::string& text) {
  return Json{{"content", Json::array({{{"text", text}, {"type", "text"}}})}, {"isError", true}};
}

Json list_tools(const Server& server) {
  const std::vector<tools::Tool> catalogue = tools::catalogue();
  Json out = Json::array();
  if (!server.compact) {
    for (const tools::Tool& tool : catalogue) out.push_back(tool_json(tool));
    return out;
  }
  for (const std::string_view name : kCoreTools) {
    const auto found =
        std::find_if(catalogue.begin(), catalogue.end(), [&](const tools::Tool& tool) { return tool.name == name; });
    if (found != catalogue.end()) out.push_back(tool_json(*found));
  }
  for (Json& meta : meta_tools()) out.push_back(std::move(meta));
  return out;
}

MethodResult call_tool(Server& server, const Json& params, base::Progress::StopCheck stop) {
  // params may be any JSON value, so the lookup runs only on an object and the test below repeats
  // is_object before it looks at the iterator.
  const auto name_it = params.is_object() ? params.find("name") : params.end();
  if (!params.is_object() || name_it == params.end() || !name_it->is_string()) {
    return invalid_params("tools/call needs a tool name");
  }
  const std::string name = name_it->get<std::string>();
  const auto args_it = params.find("arguments");
  if (args_it != params.end() && !args_it->is_object()) {
    return invalid_params("tools/call arguments must be an object");
  }
  const Json args = args_it == params.end() ? Json() : *args_it;
  // Installed before the branches, so a tool run through tool_call reports progress like a direct
  // one. The stop check is passed on even when there is no token.
  const ProgressScope progress(server.session, base::Progress(progress_notifier(server, params), std::move(stop)));

  if (server.compact && name == "tool_search") {
    // Checked here so that an unknown argument is a protocol error. tool_search makes the same
    // check, but its errors come back as tool results. The tool_call branch follows the same
    // order.
    if (auto refused = refused_argument(name, args, kSearchArguments)) return invalid_params(std::move(*refused));
    auto found = tool_search(args);
    if (!found.ok()) return error_result(found.error());
    return tool_result({ToolContent(std::move(found).value())});
  }
  if (server.compact && name == "tool_call") {
    if (auto refused = refused_argument(name, args, kCallArguments)) return invalid_params(std::move(*refused));
    auto target = tool_call_target(args);
    if (!target.ok()) return error_result(target.error());
    auto& [target_name, target_args] = target.value();
    auto items = server.run_tool(server.session, target_name, std::move(target_args));
    // output_result gets the target's name, not "tool_call", so a command_batch with failed steps
    // is marked as an error here too.
    if (items.ok()) return output_result(target_name, items.value());
    if (items.error().kind() == ToolError::Kind::UnknownTool) return unknown_tool(server, target_name);
    return error_result(items.error().message());
  }
  if (const tools::Tool* tool = tools::find(name)) {
    std::vector<std::string> allowed;
    // The allowed names come from the tool's own schema; a schema without a properties object
    // allows none. A name that find does not know skips this check, and run_tool decides on it.
    if (const auto properties = tool->input_schema.find("properties");
        properties != tool->input_schema.end() && properties->is_object()) {
      for (const auto& [key, schema] : properties->items()) allowed.push_back(key);
    }
    if (auto refused = refused_argument(name, args, allowed)) return invalid_params(std::move(*refused));
  }
  auto items = server.run_tool(server.session, name, args);
  if (items.ok()) return output_result(name, items.value());
  if (items.error().kind() == ToolError::Kind::UnknownTool) return unknown_tool(server, name);
  return error_result(items.error().message());
}

}  // namespace vl::automation::mcp
