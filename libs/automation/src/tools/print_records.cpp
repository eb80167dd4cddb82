// Catalogue entries of the printing tools: the printers, one printer's own
// options, and printing or saving the print-ready PDF.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Takes no arguments, and because object_schema refuses unknown names, a call that passes one is
// rejected.
Tool printers_record() {
  // Json::object() is needed for the empty property list. A bare {} would build a null Json, and
  // "properties" would then be null instead of an empty object.
  return ToolDraft("printers", "List printers",
                   "The printers the system's print spooler knows (CUPS on macOS and Linux), with the default marked.")
      .read_only()
      .with_schema(object_schema(Json::object(), {}));
}

// The first step before printing with driver options: the keys and choices it returns for one
// printer are what doc_print takes in options. The printer has to be named, as the options differ
// from driver to driver.
Tool printer_options_record() {
  return ToolDraft("printer_options", "List printer options",
                   "A printer driver's own job options (CUPS: from its PPD), such as the paper tray, paper type or "
                   "finishing: key, label, group, default and choices. Pass chosen values to doc_print as options. "
                   "Empty on Windows, where the driver's preferences window holds them.")
      .read_only()
      .with_schema(object_schema({{"printer", {{"type", "string"}}}}, {"printer"}));
}

// One entry covers both printing and saving, and exactly_one_of makes the caller pick: path saves
// the PDF, printer sends it to a printer, and a call with both or neither is refused. Thus the
// default printer isn't used by omission; it has to be asked for as "default". The destructive
// mark covers both uses, since a printed job can't be taken back and a save may replace a file.
Tool doc_print_record() {
  // Builds a string property limited to the given words. It saves repeating the type and enum
  // pairs for the many choice properties below.
  const auto words = [](std::initializer_list<const char*> list) {
    // Filling an explicit array keeps the result an array for any number of words, with no
    // reliance on how nlohmann::json reads a brace list.
    Json out = Json::array();
    for (const char* w : list) out.push_back(w);
    return Json{{"type", "string"}, {"enum", std::move(out)}};
  };
  // Pages is a string and not a page list, because it takes open ranges and page labels: "1-3, 6,
  // 9-" means 1, 2, 3, 6 and everything from 9 on. Settings that belong to one layout, such as
  // overlap for poster or binding for booklet, are accepted with any layout. The outer object
  // refuses unknown names, but options allows any key, since keys come from the driver, and
  // requires string values: {"PageSize": "A4"} passes, {"PageSize": 4} doesn't.
  return ToolDraft(
             "doc_print", "Print",
             "Print with the Print dialog's options, or save the print-ready PDF. pages: a range such as \"1-3, "
             "6, 9-\" (page labels allowed; default all); subset odd/even; reverse. layout: fit (default), actual, "
             "shrink, custom (scale %), multiple (per_sheet 2/4/6/9/16, order, border, auto_rotate; cut-stack order "
             "arranges single-sided sheets for cutting into piles and stacking left to right, top to bottom, "
             "keeping sheet order within each pile; duplex must be off), booklet (booklet_subset both/front/back, "
             "binding left/right), poster (scale %, overlap pt, cut_marks). orientation auto/portrait/landscape; "
             "comments_forms document / document-and-markups (default) / document-and-stamps / form-fields-only; "
             "paper Letter/Legal/Tabloid/A3/A4/A5 (without it: the PageSize given in options, else the first "
             "page's size when it is one of these, else the printer's default page size when printing, else "
             "Letter; the result names the paper, with a warning when options tell the printer another). Then "
             "path (save) or printer (a name or \"default\") with copies, collate, duplex "
             "off/long-edge/short-edge, grayscale, and options (driver options from printer_options, CUPS).")
      .destructive()
      .with_schema(exactly_one_of(
          object_schema(
              {{"overwrite", overwrite_property()},
               {"doc", doc_property()},
               {"pages", {{"type", "string"}}},
               {"subset", words({"all", "odd", "even"})},
               {"reverse", {{"type", "boolean"}}},
               {"layout", words({"fit", "actual", "shrink", "custom", "multiple", "booklet", "poster"})},
               {"scale", {{"type", "number"}, {"exclusiveMinimum", 0}}},
               {"per_sheet", {{"type", "integer"}, {"minimum", 1}, {"maximum", 256}}},
               {"order", words({"horizontal", "horizontal-reversed", "vertical", "vertical-reversed", "cut-stack"})},
               {"border", {{"type", "boolean"}}},
               {"auto_rotate", {{"type", "boolean"}}},
               {"booklet_subset", words({"both", "front", "back"})},
               {"binding", words({"left", "right"})},
               {"overlap", {{"type", "number"}, {"minimum", 0}}},
               {"cut_marks", {{"type", "boolean"}}},
               {"orientation", words({"auto", "portrait", "landscape"})},
               {"comments_forms",
                words({"document", "document-and-markups", "document-and-stamps", "form-fields-only"})},
               {"paper", {{"type", "string"}}},
               {"path", {{"type", "string"}}},
               {"printer", {{"type", "string"}}},
               {"copies", {{"type", "integer"}, {"minimum", 1}, {"maximum", 999}}},
               {"collate", {{"type", "boolean"}}},
               {"duplex", words({"off", "long-edge", "short-edge"})},
               {"grayscale", {{"type", "boolean"}}},
               {"options",
                {{"type", "object"},
                 {"additionalProperties", {{"type", "string"}}},
                 {"description", "Printer driver options from printer_options: key → choice value."}}}},
              {"doc"}),
          {"path", "printer"}));
}

}  // namespace vl::automation::tools
