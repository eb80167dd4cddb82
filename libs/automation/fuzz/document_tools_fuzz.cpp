// Whole-document tools on an arbitrary PDF, as a client of the run command
// or the MCP server calls them: the first byte chooses a group of tool
// calls, the rest is the file, opened beside a small two-page document
// (the other side of comparisons). The groups: redaction by words and by
// each pattern, applied, and hidden information removed; text editing,
// page marks and flattening; office, text and picture export; comparison
// both ways; form fields read, filled, detected and reset; the PDF/A
// check and fix, optimisation, measurement, the print-ready document and
// a page extracted with its PDF/X identity.
// Every group ends with a full save. A call either answers or fails with
// a message; no crash, no hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "automation/dispatch.hpp"
#include "automation/session.hpp"
#include "base/log.hpp"
#include "fuzz/checks.hpp"
#include "fuzz_root.hpp"

namespace {

using namespace vl;
using Json = nlohmann::json;

using vl::fuzz::check;

using Call = std::pair<const char*, Json>;

const std::vector<std::vector<Call>>& groups() {
  static const std::vector<std::vector<Call>> all = {
      {
          {"redact_mark", {{"doc", 1}, {"words", {"the", "Page", "a b", "\xC3\xA9t\xC3\xA9"}}}},
          {"redact_mark", {{"doc", 1}, {"pattern", "email"}, {"overlay", "X"}}},
          {"redact_mark", {{"doc", 1}, {"pattern", "phone"}, {"code_set", "foia"}, {"codes", {"(b)(6)"}}}},
          {"redact_mark", {{"doc", 1}, {"pattern", "credit-card"}}},
          {"redact_mark", {{"doc", 1}, {"pattern", "ssn"}}},
          {"redact_mark", {{"doc", 1}, {"pattern", "date"}}},
          {"redact_mark", {{"doc", 1}, {"page", 1}, {"rect", {10, 10, 200, 120}}}},
          {"redact_apply", {{"doc", 1}}},
          {"doc_hidden_info", {{"doc", 1}}},
          {"doc_remove_hidden", {{"doc", 1}}},
      },
      {
          {"text_paragraphs", {{"doc", 1}, {"page", 1}}},
          {"text_edit", {{"doc", 1}, {"page", 1}, {"line", 1}, {"text", "Replaced line"}}},
          {"text_edit",
           {{"doc", 1},
            {"page", 1},
            {"paragraph", 1},
            {"text", "A new paragraph"},
            {"font", "times"},
            {"size", 13},
            {"align", "justify"},
            {"dx", 4},
            {"dy", -4},
            {"width", 150}}},
          {"doc_header_footer", {{"doc", 1}, {"header_center", "<<Page 1 of n>>"}, {"footer_right", "<<m/d/yyyy>>"}}},
          {"doc_watermark", {{"doc", 1}, {"text", "DRAFT"}, {"behind", true}}},
          {"doc_background", {{"doc", 1}, {"color", "#ffeecc"}}},
          {"doc_remove_marks", {{"doc", 1}, {"kind", "watermark"}}},
      },
      {
          {"doc_export_office", {{"doc", 1}, {"path", "out.docx"}}},
          {"doc_export_office", {{"doc", 1}, {"path", "out.xlsx"}}},
          {"doc_export_office", {{"doc", 1}, {"path", "out.pptx"}}},
          {"doc_export_office", {{"doc", 1}, {"path", "out.html"}}},
          {"doc_export_office", {{"doc", 1}, {"path", "out.rtf"}}},
          {"doc_export_text", {{"doc", 1}, {"path", "out.txt"}}},
          {"doc_export_all_images", {{"doc", 1}, {"folder", "images"}}},
          {"doc_export_images", {{"doc", 1}, {"folder", "pages"}, {"dpi", 18}, {"pages", "1-4"}}},
      },
      {
          {"doc_compare", {{"doc", 1}, {"other", 2}, {"visual", true}}},
          {"doc_compare", {{"doc", 2}, {"other", 1}}},
          {"doc_compare_report", {{"doc", 1}, {"other", 2}, {"path", "report.pdf"}}},
          {"doc_compare_mark", {{"doc", 2}, {"other", 1}}},
          {"page_find_blank", {{"doc", 1}}},
      },
      {
          {"form_fields", {{"doc", 1}}},
          {"form_detect_fields", {{"doc", 1}}},
          {"form_reset", {{"doc", 1}}},
      },
      {
          {"pdfa_verify", {{"doc", 1}}},
          {"pdfa_convert", {{"doc", 1}, {"level", "3b"}}},
          {"pdfa_verify", {{"doc", 1}}},
          {"doc_audit_space", {{"doc", 1}}},
          {"doc_optimize", {{"doc", 1}, {"path", "small.pdf"}}},
          {"measure_list", {{"doc", 1}}},
          {"doc_print", {{"doc", 1}, {"pages", "1-3"}, {"layout", "booklet"}, {"path", "print.pdf"}}},
          {"doc_print", {{"doc", 1}, {"per_sheet", 4}, {"layout", "multiple"}, {"path", "print.pdf"}}},
          {"page_extract", {{"doc", 1}, {"pages", {1}}, {"out", "extract.pdf"}}},
      },
  };
  return all;
}

Json call(automation::Session& session, const char* name, Json args) {
  const automation::ToolResult result = automation::dispatch(session, name, std::move(args));
  if (!result.ok()) {
    check(!result.error().message().empty());
    return nullptr;
  }
  for (const automation::ToolContent& item : result.value()) {
    if (const Json* json = std::get_if<Json>(&item)) return *json;
  }
  return nullptr;
}

// Every field set to a value of its kind, in one call.
void fill_fields(automation::Session& session, const Json& listed) {
  if (!listed.is_object() || !listed.contains("fields")) return;
  Json values = Json::object();
  for (const Json& field : listed["fields"]) {
    if (!field.is_object() || !field.contains("name") || !field["name"].is_string()) continue;
    const std::string type = field.value("type", "");
    values[field["name"].get<std::string>()] =
        type == "checkbox" ? Json(true) : (type == "listbox" ? Json::array({"A"}) : Json("Filled 12/31/2024"));
  }
  if (!values.empty()) (void)call(session, "form_fill", {{"doc", 1}, {"values", values}});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vl::fuzz::quiet_log();
  if (size < 1) return 0;
  const std::filesystem::path& root = automation::fuzz::fresh_root();
  std::ofstream(root / "input.pdf", std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  automation::Session session;
  check(session.with_root(root).ok());
  session.engine().set_fixed_clock([] { return std::int64_t{1700000000}; });
  if (call(session, "doc_open", {{"path", "input.pdf"}}).is_null()) return 0;
  check(!call(session, "doc_open", {{"path", "doc.pdf"}}).is_null());
  const std::vector<Call>& chosen = groups()[data[0] % groups().size()];
  for (const auto& [name, args] : chosen) {
    const Json answer = call(session, name, args);
    if (std::string_view(name) == "form_fields") fill_fields(session, answer);
  }
  (void)call(session, "doc_save", {{"doc", 1}, {"path", "saved.pdf"}, {"full", true}});
  return 0;
}
