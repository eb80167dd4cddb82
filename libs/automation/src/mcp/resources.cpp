// The MCP server's resources: the session's open documents (information,
// text, page text and page images) and two session-wide views, each read by
// running one tool and reshaping its answer.
#include <cmath>
#include <cstdlib>

#include "automation/dispatch.hpp"
#include "automation/json_text.hpp"
#include "automation/limits.hpp"
#include "base/base64.hpp"
#include "mcp/methods.hpp"

namespace vl::automation::mcp {
namespace {

// Listing asks doc_list for the open documents and builds URIs from their ids and page counts;
// reading takes a URI apart again, runs the matching tool and wraps its answer as one content
// entry. The two sides meet only in the URI text, so the forms written in list_resources and
// resource_templates must stay the ones that parse_doc_uri and read_item accept. Nothing is cached
// here: a read runs its tool afresh on the session. A tool error costs a listing only its document
// entries, whereas it turns a read into an invalid-params error.
constexpr std::string_view kDocPrefix = "vellarin://doc/";

// A document URI taken apart. page stays 0 for Info and Text, and dpi can be set only for
// PageImage.
struct DocResource {
  enum class Kind { Info, Text, PageText, PageImage };
  Kind kind = Kind::Info;
  std::uint64_t doc = 0;
  std::uint64_t page = 0;
  // None leaves the argument out of the page_render call; infinity and not-a-number count as set.
  std::optional<double> dpi;
};

// Decimal digits with an optional leading "+".
std::optional<std::uint64_t> parse_id(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  // The largest 64-bit number has 20 digits; longer text is refused even if the excess is leading
  // zeros.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow would wrap silently to another id. After
    // 1844674407370955161 a digit 5 just fits the largest 64-bit number, while for a digit 6 the
    // bound drops to 1844674407370955160 and the text is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A decimal number, infinity or not-a-number spelled out, the whole text.
std::optional<double> parse_number(const std::string& text) {
  // strtod skips leading white space by itself, so it has to be refused beforehand.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  // strtod reads hexadecimal too: without this, "0x60" would pass as 96.
  const bool hex = text.find_first_of("xX") != std::string::npos;
  if (hex) return std::nullopt;
  return value;
}

// The first "dpi=" part decides: "dpi=x&dpi=150" gives none, just as a query without dpi does.
// Text is taken literally, with no percent decoding.
std::optional<double> dpi_of(std::string_view query) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    if (part.starts_with("dpi=")) return parse_number(std::string(part.substr(4)));
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// Matches the path by its number of parts: "3/page/2/image?dpi=150" after the prefix gives
// document 3, page 2 and 150 dpi. A trailing slash adds an empty part and so matches nothing. Only
// the form is judged: an id of no open document, or page 0, passes.
std::optional<DocResource> parse_doc_uri(std::string_view uri) {
  if (!uri.starts_with(kDocPrefix)) return std::nullopt;
  uri.remove_prefix(kDocPrefix.size());
  const std::size_t question = uri.find('?');
  const std::string_view path = uri.substr(0, question);
  const std::string_view query = question == std::string_view::npos ? std::string_view() : uri.substr(question + 1);
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t slash = path.find('/', at);
    // Without a further slash the length is huge and substr clips it to the rest. Even an empty
    // path yields one part, so parts[0] exists.
    parts.push_back(path.substr(at, slash - at));
    if (slash == std::string_view::npos) break;
    at = slash + 1;
  }
  const auto doc = parse_id(parts[0]);
  if (!doc) return std::nullopt;
  if (parts.size() == 2 && parts[1] == "info") return DocResource{DocResource::Kind::Info, *doc, 0, std::nullopt};
  if (parts.size() == 2 && parts[1] == "text") return DocResource{DocResource::Kind::Text, *doc, 0, std::nullopt};
  if (parts.size() != 4 || parts[1] != "page") return std::nullopt;
  const auto page = parse_id(parts[2]);
  if (!page) return std::nullopt;
  if (parts[3] == "text") return DocResource{DocResource::Kind::PageText, *doc, *page, std::nullopt};
  if (parts[3] == "image") return DocResource{DocResource::Kind::PageImage, *doc, *page, dpi_of(query)};
  return std::nullopt;
}

// A tool's error, whatever its cause, reaches the client under the invalid-params code with the
// tool's own message.
base::Result<std::vector<ToolContent>, RpcError> run_tool(Session& session, std::string_view name, Json args) {
  auto items = dispatch(session, name, std::move(args));
  if (!items.ok()) return invalid_params(items.error().message());
  return std::move(items).value();
}

// Null when the answer holds no JSON; pages_text turns that into empty text.
Json first_json(const std::vector<ToolContent>& items) {
  for (const ToolContent& item : items) {
    if (const auto* value = std::get_if<Json>(&item)) return *value;
  }
  return nullptr;
}

// Each page's text, under a "Page n" heading when asked, a blank line
// between pages.
std::string pages_text(const Json& value, bool headings) {
  std::string out;
  const auto pages = value.is_object() ? value.find("pages") : value.end();
  if (!value.is_object() || pages == value.end() || !pages->is_array()) return out;
  // A flag rather than a test for an empty out: a first page without text must still be followed
  // by the gap.
  bool first = true;
  for (const Json& entry : *pages) {
    if (!first) out += "\n\n";
    first = false;
    if (headings) {
      const auto page = entry.is_object() ? entry.find("page") : entry.end();
      out += "Page " + compact_json(entry.is_object() && page != entry.end() ? *page : Json()) + "\n";
    }
    const auto text = entry.is_object() ? entry.find("text") : entry.end();
    if (entry.is_object() && text != entry.end() && text->is_string()) out += text->get<std::string>();
  }
  return out;
}

// The Json holds its own copies of uri and mime, so the views need not outlive the call.
Json text_item(std::string_view uri, std::string_view mime, std::string text) {
  return Json{{"mimeType", mime}, {"text", std::move(text)}, {"uri", uri}};
}

// The answer repeats the URI exactly as it was asked, query included.
base::Result<Json, RpcError> read_item(Server& server, std::string_view uri) {
  Session& session = server.session;
  // Matched whole, as neither starts with kDocPrefix: in the first, "doc" is followed by "u" and
  // not by a slash.
  if (uri == "vellarin://document" || uri == "vellarin://commands") {
    VL_TRY(const auto items,
           run_tool(session, uri == "vellarin://document" ? "doc_inspect" : "command_list", Json::object()));
    // An answer without JSON is an error here, while the document kinds below carry on with null.
    for (const ToolContent& item : items) {
      if (const auto* value = std::get_if<Json>(&item)) return text_item(uri, "application/json", compact_json(*value));
    }
    return invalid_params("resource returned no JSON");
  }
  const auto resource = parse_doc_uri(uri);
  if (!resource) return invalid_params("unknown resource " + std::string(uri));
  switch (resource->kind) {
    case DocResource::Kind::Info: {
      VL_TRY(const auto items, run_tool(session, "doc_info", Json{{"doc", resource->doc}}));
      return text_item(uri, "application/json", pretty_json(first_json(items)));
    }
    case DocResource::Kind::Text: {
      VL_TRY(const auto items, run_tool(session, "text_extract", Json{{"doc", resource->doc}}));
      return text_item(uri, "text/plain", pages_text(first_json(items), true));
    }
    case DocResource::Kind::PageText: {
      VL_TRY(const auto items,
             run_tool(session, "text_extract", Json{{"doc", resource->doc}, {"pages", Json::array({resource->page})}}));
      // No heading, as the page number is already in the URI.
      return text_item(uri, "text/plain", pages_text(first_json(items), false));
    }
    // Handled after the switch, because the answer is searched for an image instead of JSON.
    case DocResource::Kind::PageImage: break;
  }
  Json args{{"doc", resource->doc}, {"page", resource->page}};
  // JSON has no infinity or not-a-number, so these go as null. The range is not checked here: 0 or
  // 601 is passed on as it stands.
  if (resource->dpi) args["dpi"] = std::isfinite(*resource->dpi) ? Json(*resource->dpi) : Json(nullptr);
  VL_TRY(const auto items, run_tool(session, "page_render", std::move(args)));
  for (const ToolContent& item : items) {
    // The first image counts. Its bytes go as base64, since a JSON string cannot carry raw binary.
    if (const auto* image = std::get_if<ImageContent>(&item)) {
      return Json{{"blob", base::base64_encode(image->png)}, {"mimeType", "image/png"}, {"uri", uri}};
    }
  }
  return invalid_params("the page could not be rendered");
}

Json template_entry(std::string_view uri, std::string_view name, std::string_view mime, std::string_view description) {
  return Json{{"description", description}, {"mimeType", mime}, {"name", name}, {"uriTemplate", uri}};
}

}  // namespace

// When doc_list returns an error or an answer of another shape, the list holds just the two fixed
// entries added at the end.
Json list_resources(Server& server) {
  Json out = Json::array();
  auto listed = dispatch(server.session, "doc_list", Json::object());
  const Json value = listed.ok() ? first_json(listed.value()) : Json();
  const auto documents = value.is_object() ? value.find("documents") : value.end();
  if (value.is_object() && documents != value.end() && documents->is_array()) {
    for (const Json& entry : *documents) {
      const auto field = [&](const char* key) {
        // operator[] on a const Json requires the key to exist, hence the test. A missing field
        // becomes null and falls to the defaults below.
        return entry.is_object() && entry.contains(key) ? entry[key] : Json();
      };
      // Only a number stored as unsigned counts; a signed one, even if positive, reads as 0.
      const std::uint64_t id = field("doc").is_number_unsigned() ? field("doc").get<std::uint64_t>() : 0;
      const std::string name = field("name").is_string() ? field("name").get<std::string>() : "document";
      const std::uint64_t pages = field("pages").is_number_unsigned() ? field("pages").get<std::uint64_t>() : 0;
      const std::string base = std::string(kDocPrefix) + std::to_string(id);
      out.push_back(Json{{"mimeType", "application/json"}, {"name", name + " (information)"}, {"uri", base + "/info"}});
      out.push_back(Json{{"mimeType", "text/plain"}, {"name", name + " (text)"}, {"uri", base + "/text"}});
      // Past the limit a document gets no image entries at all, rather than the first few. Its
      // pages can still be read by URI, as read_item does not consult this list.
      if (pages > kMaxListedPageImages) continue;
      for (std::uint64_t p = 1; p <= pages; ++p) {
        // Pages count from 1: document 3 with 2 pages gets "doc/3/page/1/image" and
        // "doc/3/page/2/image". Page text is offered only as a template.
        out.push_back(Json{{"mimeType", "image/png"},
                           {"name", name + ", page " + std::to_string(p)},
                           {"uri", base + "/page/" + std::to_string(p) + "/image"}});
      }
    }
  }
  out.push_back(Json{{"description", "Session document state, as doc_inspect without arguments."},
                     {"mimeType", "application/json"},
                     {"name", "Open documents"},
                     {"uri", "vellarin://document"}});
  out.push_back(Json{{"description", "Commands and mapped tool schemas, as command_list without arguments."},
                     {"mimeType", "application/json"},
                     {"name", "Command catalog"},
                     {"uri", "vellarin://commands"}});
  return out;
}

// The same whatever documents are open. "{?dpi}" is template syntax for an optional query, filled
// in as "?dpi=150", the form dpi_of looks for.
Json resource_templates() {
  return Json::array(
      {template_entry("vellarin://doc/{doc}/info", "Document information", "application/json",
                      "Metadata, pages, bookmarks, annotations, fields, links, layers, attachments, fonts and security "
                      "of an open document (as doc_info)."),
       template_entry("vellarin://doc/{doc}/text", "Document text", "text/plain",
                      "The text of every page in reading order, each page under a \"Page n\" heading."),
       template_entry("vellarin://doc/{doc}/page/{page}/text", "Page text", "text/plain",
                      "The text of one page (1-based) in reading order."),
       template_entry("vellarin://doc/{doc}/page/{page}/image{?dpi}", "Page image", "image/png",
                      "One page (1-based) rendered to PNG; dpi 1\u2013600, default 96.")});
}

MethodResult read_resource(Server& server, const Json& params) {
  const auto uri = params.is_object() ? params.find("uri") : params.end();
  // params is null when the request carried none, so its type is tested before the iterator is
  // used.
  if (!params.is_object() || uri == params.end() || !uri->is_string()) {
    return invalid_params("resources/read needs a uri");
  }
  // read_item gets a view into the string held by params, which outlives the call.
  VL_TRY(Json item, read_item(server, uri->get_ref<const std::string&>()));
  return Json{{"contents", Json::array({std::move(item)})}};
}

}  // namespace vl::automation::mcp
