// Catalogue entries of the text recognition tools.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "ocr/languages.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Any resolution is taken and read at the nearest one in range.
Json ocr_dpi_property(std::string_view default_note) {
  return {{"type", "number"},
          {"description", "Resolution pages are read at, clamped to 72\u2013600 (" + std::string(default_note) + ")."}};
}
Json ocr_language_property() {
  Json codes = Json::array();
  for (const vl::ocr::Language& language : vl::ocr::kLanguages) codes.push_back(language.code);
  return {{"type", "string"}, {"enum", std::move(codes)}};
}

}  // namespace

Tool ocr_recognize_record() {
  Json language = ocr_language_property();
  language["description"] =
      "Document language, read with its own model (default en; ocr_status lists those installed).";
  return ToolDraft("ocr_recognize", "Recognize text (OCR)",
                   "Scan & OCR \u25b8 Recognize text: render pages, read the words in them and add them as invisible "
                   "text over the page image, so scanned pages become searchable and selectable (a searchable image; "
                   "the image is not changed). Pages that already have text are skipped unless skip_text_pages is "
                   "false. Returns each page's recognised text, word count or why it was skipped. Needs the OCR "
                   "models (ocr_status). Undoable as one step.")
      .command("ocr.recognize")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"pages", page_list_property("to recognise (default: all)")},
           {"dpi", ocr_dpi_property("default 300; a scanned page is read at most at its own resolution")},
           {"language", std::move(language)},
           {"skip_text_pages",
            {{"type", "boolean"}, {"description", "Leave pages that already contain text alone (default true)."}}}},
          {"doc"}));
}

Tool ocr_recognize_files_record() {
  return ToolDraft("ocr_recognize_files", "Recognize text in multiple files",
                   "Scan & OCR \u25b8 Recognize text \u25b8 In multiple files: read every page of each PDF in paths "
                   "and write the searchable result into folder under the same name (pages that already have text "
                   "are left alone). Returns, per file, the output path, word count and skipped pages, or the error.")
      .command("ocr.recognize_batch")
      .with_schema(object_schema(
          {{"paths",
            {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", {{"type", "string"}}}, {"minItems", 1}}},
           {"folder", {{"type", "string"}}},
           {"dpi", ocr_dpi_property("default 300")},
           {"language", ocr_language_property()}},
          {"paths", "folder"}));
}

Tool ocr_status_record() {
  return ToolDraft("ocr_status", "OCR status",
                   "Whether text recognition is available (its models are installed: `scripts/setup.sh` installs them; "
                   "VELLARIN_MODELS overrides), where it looks for them, and the languages it reads.")
      .command("ocr.recognize")
      .read_only()
      .with_schema(object_schema(Json::object(), {}));
}

}  // namespace vl::automation::tools
