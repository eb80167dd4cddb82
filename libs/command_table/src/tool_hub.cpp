// The tool hub's table. Items run commands of the registry; several tools
// share some of them (page.rotate, page.boxes, preflight.run ...).
#include "command_table/tool_hub.hpp"

#include <algorithm>

namespace vl::command_table {
namespace {

// The empty milestone is part of the value: ToolStatus compares both fields, so an Available
// status with a leftover milestone would not equal this one. The constant marks whole tools and
// single items, and the two are set independently. The organize tool is available although its
// "Page transitions" item is planned for M4, while print_production is planned for M11 although
// its "Set page boxes" item is available. Code that reads the table must therefore take an item's
// state from the item, not from the card that holds it.
constexpr ToolStatus kAvailable{ToolStatus::Kind::Available, {}};
// Carried by the ai tool and by its three items alike. The milestone stays empty, since it has a
// meaning only for Planned. The mark is fixed in the table and does not change when a provider is
// set up, so code that wants to enable these items has to combine it with its own knowledge of the
// provider.
constexpr ToolStatus kNeedsAiProvider{ToolStatus::Kind::NeedsAiProvider, {}};
// Stores only a view of the milestone, so the text must outlive the table; the rows pass string
// literals, which do, while a view of a temporary string would dangle. Two planned statuses are
// equal only when their milestones match: planned("M4") differs from planned("M11"), so a test for
// planned work in general has to look at kind alone. Milestones are text and sort as text, which
// puts "M10" before "M4"; ordering them by time needs the number after the letter.
constexpr ToolStatus planned(std::string_view milestone) { return {ToolStatus::Kind::Planned, milestone}; }

}  // namespace

// The table is built on the first call and only once, even if several threads arrive together, and
// the span stays good until static objects are destroyed at exit. Rows are filled by position, and
// neighbouring fields are string views, so swapping two of them still compiles. A tool takes
// status, id, title, icon, sections, badge, accent; an item takes status, label, icon, command. A
// command listed under several tools, such as preflight.run under print_production and standards,
// repeats its status in each row, so a change of state must be made in all of them.
std::span<const ToolHubEntry> tools() {
  // clang-format off
  static const std::vector<ToolHubEntry> table = {
    {kAvailable, "export", "Export a PDF", "file-output",
     {{"Export to", {{kAvailable, "Microsoft Word (.docx)", "file-text", "export.docx"}, {kAvailable, "Spreadsheet (.xlsx)", "grid-3x3", "export.xlsx"}, {kAvailable, "Presentation (.pptx)", "presentation", "export.pptx"}, {kAvailable, "Image (PNG)", "image", "export.image"}, {kAvailable, "Export all images", "image", "export.all_images"}, {kAvailable, "HTML web page", "file-symlink", "export.html"}, {kAvailable, "Rich Text Format (.rtf)", "file-text", "export.rtf"}, {kAvailable, "Text (plain)", "type", "export.text"}, {kAvailable, "PostScript (.ps)", "file-down", "export.ps"}, {kAvailable, "EPS (first page)", "file-down", "export.eps"}}}},
     std::nullopt, {0x3A, 0x6F, 0xE8}},
    {kAvailable, "fill_sign", "Fill & Sign", "pen-line",
     {{"Fill", {{kAvailable, "Add text", "type", "sign.fill.text"}, {kAvailable, "Checkmark", "check", "sign.fill.check"}, {kAvailable, "Cross", "x", "sign.fill.cross"}, {kAvailable, "Dot", "circle-dot", "sign.fill.dot"}, {kAvailable, "Line", "minus", "sign.fill.line"}, {kAvailable, "Date", "clock-3", "sign.fill.date"}, {kAvailable, "Signature", "signature", "sign.fill.signature"}, {kAvailable, "Initials", "signature", "sign.fill.initials"}, {kAvailable, "Change signature", "signature", "sign.fill.signature.change"}, {kAvailable, "Change initials", "signature", "sign.fill.initials.change"}}}},
     std::nullopt, {0x8E, 0x4E, 0xE6}},
    {kAvailable, "edit", "Edit a PDF", "file-pen-line",
     {{"Modify page", {{kAvailable, "Rotate pages", "rotate-cw", "page.rotate"}, {kAvailable, "Insert pages", "file-plus-2", "page.insert"}, {kAvailable, "Delete pages", "trash-2", "page.delete"}, {kAvailable, "Extract pages", "file-output", "page.extract"}, {kAvailable, "Organize pages", "layout-grid", "page.organize"}}},
      {"Add content", {{kAvailable, "Edit text & images", "text-cursor-input", "edit.edit_text"}, {kAvailable, "Text", "type", "edit.text"}, {kAvailable, "Image", "image-plus", "edit.image"}, {kAvailable, "Header and footer", "heading", "edit.header_footer"}, {kAvailable, "Watermark", "stamp", "edit.watermark"}, {kAvailable, "Link", "link-2", "edit.link"}, {kAvailable, "Bates numbering", "hash", "edit.bates"}, {kAvailable, "Background", "palette", "edit.background"}, {kAvailable, "Attach file", "paperclip", "comment.attach"}}}},
     std::nullopt, {0xD6, 0x3B, 0x8F}},
    {kAvailable, "create", "Create a PDF", "file-plus-2",
     {{"Create from", {{kAvailable, "Single file", "file-input", "create.file"}, {kAvailable, "Multiple files", "files", "create.multiple"}, {kAvailable, "Images", "image", "create.images"}, {kAvailable, "Clipboard", "copy-plus", "create.clipboard"}, {kAvailable, "Blank page", "file-plus-2", "create.blank"}}}},
     std::nullopt, {0xE0, 0x3E, 0x3E}},
    {kAvailable, "combine", "Combine files", "files",
     {{"Combine", {{kAvailable, "Add files to combine", "files", "page.combine"}}}},
     std::nullopt, {0x3A, 0x6F, 0xE8}},
    {kAvailable, "organize", "Organize pages", "layout-grid",
     {{"Page options", {{kAvailable, "Find blank-page candidates", "search", "page.find_blank"}, {kAvailable, "Page grid", "layout-grid", "page.organize"}, {kAvailable, "Rotate", "rotate-cw", "page.rotate"}, {kAvailable, "Delete", "trash-2", "page.delete"}, {kAvailable, "Extract", "file-output", "page.extract"}, {kAvailable, "Insert", "file-plus-2", "page.insert"}, {kAvailable, "Replace", "replace", "page.replace"}, {kAvailable, "Split", "scissors", "page.split"}}},
      {"More", {{kAvailable, "Set page boxes", "square-dashed-mouse-pointer", "page.boxes"}, {kAvailable, "Crop pages", "crop", "page.crop"}, {kAvailable, "Duplicate pages", "copy-plus", "page.duplicate"}, {kAvailable, "Page labels", "tag", "page.number"}, {planned("M4"), "Page transitions", "presentation", "page.transitions"}}}},
     std::nullopt, {0x2D, 0x9D, 0x5B}},
    {kAvailable, "comment", "Add comments", "message-square-text",
     {{"Markup", {{kAvailable, "Sticky note", "sticky-note", "comment.note"}, {kAvailable, "Highlight text", "highlighter", "comment.highlight"}, {kAvailable, "Underline", "underline", "comment.underline"}, {kAvailable, "Strikethrough", "strikethrough", "comment.strikeout"}, {kAvailable, "Squiggly underline", "spline", "comment.squiggly"}, {kAvailable, "Text box", "type", "comment.freetext"}}},
      {"Drawing", {{kAvailable, "Draw freehand", "pencil", "comment.ink"}, {kAvailable, "Rectangle", "square", "comment.square"}, {kAvailable, "Oval", "circle", "comment.circle"}, {kAvailable, "Line", "minus", "comment.line"}, {kAvailable, "Arrow", "move-right", "comment.arrow"}, {kAvailable, "Cloud", "cloud", "comment.cloud"}, {kAvailable, "Stamp", "stamp", "comment.stamp"}}},
      {"Review", {{kAvailable, "Comment list", "message-square-text", "comment.list"}, {kAvailable, "Flatten comments", "layers", "comment.flatten"}}}},
     std::nullopt, {0xE8, 0x8A, 0x1A}},
    {kAvailable, "scan", "Scan & OCR", "scan-text",
     {{"Recognize text", {{kAvailable, "In this file", "scan-text", "ocr.recognize"}, {kAvailable, "In multiple files", "files", "ocr.recognize_batch"}, {planned("M10"), "Enhance scanned file", "sparkles", "ocr.enhance"}, {planned("M10"), "Correct recognized text", "text-select", "ocr.correct"}}}},
     std::nullopt, {0x2D, 0x9D, 0x5B}},
    {kAvailable, "protect", "Protect a PDF", "shield-check",
     {{"Protect", {{kAvailable, "Protect with password", "lock", "protect.password"}, {kAvailable, "Remove hidden information", "eye-off", "protect.remove_hidden"}}},
      {"Advanced options", {{planned("M8"), "Encrypt with certificate", "file-lock-2", "protect.certificate"}, {kAvailable, "Security properties", "shield-check", "protect.properties"}, {kAvailable, "Remove security", "lock-open", "protect.remove"}}}},
     std::nullopt, {0x3A, 0x6F, 0xE8}},
    {kAvailable, "redact", "Redact a PDF", "rectangle-horizontal",
     {{"Redact", {{kAvailable, "Redact text and images", "rectangle-horizontal", "redact.mark"}, {kAvailable, "Redact pages", "file-x", "redact.pages"}, {kAvailable, "Find text and redact", "file-search", "redact.search"}, {kAvailable, "Set properties", "settings-2", "redact.properties"}, {kAvailable, "Sanitize document", "sparkles", "redact.sanitize"}}}},
     std::nullopt, {0xE0, 0x3E, 0x3E}},
    {kAvailable, "compress", "Compress a PDF", "file-down",
     {{"Optimize", {{kAvailable, "Reduce file size", "file-down", "optimize.reduce"}, {kAvailable, "Advanced optimization", "settings-2", "optimize.advanced"}, {planned("M11"), "Audit space usage", "gauge", "optimize.audit"}}}},
     std::nullopt, {0xE0, 0x3E, 0x3E}},
    {kAvailable, "form", "Prepare a form", "text-cursor-input",
     {{"Fields", {{kAvailable, "Field list", "list", "form.fields"}, {kAvailable, "Detect form fields", "scan", "form.detect"}, {kAvailable, "Clear form", "eraser", "form.clear"}, {kAvailable, "Field properties", "settings-2", "form.field.properties"}, {kAvailable, "Tab order by rows", "rows-3", "form.tab_order.row"}, {kAvailable, "Tab order by columns", "columns-3", "form.tab_order.column"}, {kAvailable, "Flatten form fields", "layers", "form.flatten"}, {kAvailable, "Import data", "file-input", "form.import_data"}, {kAvailable, "Export data", "file-output", "form.export_data"}}},
      {"Add form components", {{kAvailable, "Text field", "text-cursor-input", "form.add.text"}, {kAvailable, "Checkbox", "check-circle-2", "form.add.checkbox"}, {kAvailable, "Radio button", "circle", "form.add.radio"}, {kAvailable, "Drop-down list", "chevron-down", "form.add.combo"}, {kAvailable, "List box", "list", "form.add.list"}, {kAvailable, "Button", "square", "form.add.button"}, {kAvailable, "Image field", "image", "form.add.image"}, {kAvailable, "Date field", "clock-3", "form.add.date"}, {kAvailable, "Digital signature", "signature", "form.add.signature"}}}},
     std::nullopt, {0x8E, 0x4E, 0xE6}},
    {kAvailable, "stamp", "Add a stamp", "stamp",
     {{"Stamps", {{kAvailable, "Stamp palette", "stamp", "comment.stamp"}}}},
     std::nullopt, {0x8E, 0x4E, 0xE6}},
    {kAvailable, "certificate", "Use a certificate", "badge-check",
     {{"Certificates", {{kAvailable, "Digitally sign", "signature", "sign.digital"}, {planned("M9"), "Timestamp", "clock-3", "sign.timestamp"}, {kAvailable, "Validate all signatures", "badge-check", "sign.validate"}, {kAvailable, "Certify (visible signature)", "badge-check", "sign.certify"}, {kAvailable, "Certify (invisible signature)", "badge-check", "sign.certify_invisible"}}}},
     std::nullopt, {0x14, 0x9C, 0xA8}},
    {planned("M11"), "print_production", "Use print production", "printer",
     {{"Print production", {{planned("M11"), "Output preview", "layers", "prepress.output_preview"}, {planned("M11"), "Preflight", "file-check", "preflight.run"}, {planned("M11"), "Convert colors", "palette", "prepress.convert_colors"}, {kAvailable, "Set page boxes", "square-dashed-mouse-pointer", "page.boxes"}, {planned("M11"), "Add printer marks", "ruler", "prepress.marks"}, {planned("M11"), "Fix hairlines", "minus", "prepress.hairlines"}}}},
     std::nullopt, {0x8E, 0x4E, 0xE6}},
    {kAvailable, "measure", "Measure objects", "ruler",
     {{"Measure", {{kAvailable, "Distance", "ruler", "measure.distance"}, {kAvailable, "Perimeter", "ruler", "measure.perimeter"}, {kAvailable, "Area", "ruler", "measure.area"}, {kAvailable, "Drawing scale", "ruler", "measure.scale"}, {kAvailable, "Measurement information", "ruler", "measure.info"}, {kAvailable, "Snapping", "ruler", "measure.snap"}, {kAvailable, "Export measurements", "file-output", "measure.export"}, {planned("M12"), "Geospatial location", "compass", "measure.geo"}}}},
     std::nullopt, {0xD6, 0x3B, 0x8F}},
    {kAvailable, "compare", "Compare files", "git-compare",
     {{"Compare", {{kAvailable, "Select files to compare", "git-compare", "doc.compare"}}}},
     std::nullopt, {0xD6, 0x3B, 0x8F}},
    {kAvailable, "actions", "Use guided actions", "list-checks",
     {{"Actions list", {{kAvailable, "Action Wizard", "list-checks", "actions.wizard"}, {planned("M13"), "Make accessible", "accessibility", "actions.make_accessible"}, {kAvailable, "Prepare for distribution", "send", "actions.distribution"}, {kAvailable, "Optimize scanned documents", "scan-text", "actions.optimize_scans"}, {planned("M13"), "Archive documents", "file-check", "actions.archive"}}}},
     std::nullopt, {0x8E, 0x4E, 0xE6}},
    {kAvailable, "accessibility", "Prepare for accessibility", "accessibility",
     {{"Accessibility", {{planned("M12"), "Automatically tag PDF", "tag", "a11y.autotag"}, {kAvailable, "Change reading options", "book-open", "a11y.reading_options"}, {kAvailable, "Check for accessibility", "accessibility", "a11y.check"}, {kAvailable, "Open accessibility report", "file-text", "a11y.report"}, {kAvailable, "Add alternate text", "image", "a11y.alt_text"}, {planned("M12"), "Fix reading order", "list-ordered", "a11y.reading_order"}}}},
     std::nullopt, {0x8E, 0x4E, 0xE6}},
    {kAvailable, "standards", "Apply PDF standards", "file-check",
     {{"Standards", {{kAvailable, "Save as PDF/A", "file-check", "standards.pdfa"}, {planned("M11"), "Save as PDF/X", "file-check", "standards.pdfx"}, {planned("M11"), "Save as PDF/UA", "accessibility", "standards.pdfua"}, {planned("M11"), "Preflight", "file-check", "preflight.run"}}}},
     std::nullopt, {0xE0, 0x3E, 0x3E}},
    {planned("M12"), "search_index", "Add search index", "file-search",
     {{"Index", {{planned("M12"), "Manage embedded index", "file-search", "search.index"}}}},
     std::nullopt, {0x2D, 0x9D, 0x5B}},
    {kAvailable, "javascript", "Use JavaScript", "braces",
     {{"JavaScript", {{kAvailable, "Console", "braces", "tools.js_console"}, {kAvailable, "Document JavaScripts", "file-text", "tools.document_js"}, {planned("M6"), "Document actions", "list-checks", "js.actions"}}}},
     std::nullopt, {0x3A, 0x6F, 0xE8}},
    {kNeedsAiProvider, "ai", "AI assistant", "sparkles",
     {{"Bring your own model (off by default)", {{kNeedsAiProvider, "Summarize", "sparkles", "ai.summary"}, {kNeedsAiProvider, "Ask about this document", "message-circle-reply", "ai.ask"}, {kNeedsAiProvider, "Translate", "languages", "ai.translate"}}}},
     "Optional", {0xD6, 0x3B, 0x8F}},
  };
  // clang-format on
  return table;
}

// Searches tool ids alone; titles and command ids are other fields. "form" finds a tool, while
// "Prepare a form", "form.fields" and "Form" give nullptr, as does an empty id, so callers must
// check the result before using it. The pointer leads into the static table: the caller does not
// own it and may keep it, and the same id gives the same pointer on each call.
const ToolHubEntry* find_tool(std::string_view id) {
  // The span holds a pointer and a length, not the 23 rows. This local can therefore go out of
  // scope on return while the found row stays valid, because the row belongs to the static vector
  // inside tools(). Copying the rows into a local vector here would leave the returned pointer
  // dangling. The first call also pays for building the table.
  const auto all = tools();
  // Walks the rows in order and stops at the first match: "scan" is the eighth row and takes eight
  // comparisons, an unknown id takes 23. The ids are distinct today; if a new row repeated one,
  // the earlier row would win and the later could be reached only by walking tools(). Equality
  // needs the same length as well as the same bytes, so "stand" does not match "standards".
  const auto found = std::find_if(all.begin(), all.end(), [&](const ToolHubEntry& entry) { return entry.id == id; });
  // The end iterator means no match and has no row behind it, so it must be tested before found is
  // dereferenced. Taking the address of the dereferenced iterator turns it into the plain pointer
  // the signature asks for, without copying the row and its nested vectors.
  return found == all.end() ? nullptr : &*found;
}

}  // namespace vl::command_table
