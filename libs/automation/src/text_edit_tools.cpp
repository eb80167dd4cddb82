// text_lines, text_paragraphs and text_edit: a page's existing text as the
// text editor reads it afresh on every call (not the session's text index,
// which holds the renderer's reading), numbered from 1, and the change of
// one paragraph or line (one "Edit text" undo step).
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "colour_text.hpp"
#include "conventions.hpp"
#include "handlers.hpp"
#include "inspection_records.hpp"

namespace vl::automation {
namespace {

using edit::text::Paragraph;
using edit::text::TextLine;

// Text boxes go through the page's own view entry, so both listing tools report rectangles in the
// same form. page counts from 0.
Json box(const engine::Document& document, std::size_t page, const cos::Rect& r) {
  return conventions::listed_rect(document.view().pages[page], {r.x0, r.y0, r.x1, r.y1});
}

ToolError out_of_range(std::string_view what, std::int64_t n, std::size_t page, std::size_t count) {
  return ToolError::invalid_argument(std::string(what) + " " + std::to_string(n) + " is out of range: page " +
                                     std::to_string(page + 1) + " has " + std::to_string(count) + " " +
                                     std::string(what) + "s");
}

// The match is exact and case matters, so "Helvetica" is refused; the error lists the accepted
// names.
base::Result<edit::added::FontFamily, ToolError> font_family(std::string_view font) {
  if (font == "helvetica") return edit::added::FontFamily::Helvetica;
  if (font == "times") return edit::added::FontFamily::Times;
  if (font == "courier") return edit::added::FontFamily::Courier;
  return base::err(ToolError::invalid_argument("unknown font " + std::string(font) + " (helvetica, times, courier)"));
}

base::Result<edit::text::Align, ToolError> alignment(std::string_view align) {
  if (align == "left") return edit::text::Align::Left;
  if (align == "center") return edit::text::Align::Center;
  if (align == "right") return edit::text::Align::Right;
  if (align == "justify") return edit::text::Align::Justify;
  return base::err(ToolError::invalid_argument("unknown align " + std::string(align)));
}

// Every argument is read before apply_edit runs, so a bad one returns an error with the document
// unchanged. Options the caller leaves out stay unset in the change rather than being given a
// default.
JsonResult edit_paragraph(Session& session, const Json& args, const engine::Document& document, std::size_t page) {
  const std::size_t count = document.page_paragraphs(page).size();
  VL_TRY(const std::int64_t n, args::req_int(args, "paragraph"));
  // Testing n < 1 first keeps the subtraction below from wrapping. With 3 paragraphs, 1 to 3 pass
  // and become index 0 to 2.
  if (n < 1 || static_cast<std::uint64_t>(n) > count) return base::err(out_of_range("paragraph", n, page, count));
  const auto index = static_cast<std::size_t>(n - 1);
  engine::EditParagraph edit;
  edit.page = page;
  edit.paragraph = index;
  VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, "text"));
  if (text) edit.text = std::string(*text);
  edit::text::ParagraphChange& change = edit.change;
  VL_TRY(change.bold, args::opt_bool(args, "bold"));
  VL_TRY(change.size, args::opt_f64(args, "size"));
  VL_TRY(change.underline, args::opt_bool(args, "underline"));
  VL_TRY(change.line_spacing, args::opt_f64(args, "line_spacing"));
  VL_TRY(change.char_spacing, args::opt_f64(args, "char_spacing"));
  VL_TRY(change.scale, args::opt_f64(args, "scale"));
  VL_TRY(change.width, args::opt_f64(args, "width"));
  VL_TRY(const std::optional<double> dx, args::opt_f64(args, "dx"));
  VL_TRY(const std::optional<double> dy, args::opt_f64(args, "dy"));
  // One given distance is enough: dx 5 without dy gives (5, 0). With neither, offset stays unset,
  // which is distinct from a move by zero.
  if (dx || dy) change.offset = std::pair{dx.value_or(0), dy.value_or(0)};
  VL_TRY(const std::optional<std::string_view> font, args::opt_str(args, "font"));
  if (font) {
    VL_TRY(const edit::added::FontFamily family, font_family(*font));
    VL_TRY(const std::optional<bool> bold, args::opt_bool(args, "bold"));
    VL_TRY(const std::optional<bool> italic, args::opt_bool(args, "italic"));
    // A FontChoice needs a definite bold and italic, so a missing one counts as false here, while
    // change.bold above still tells unset from false.
    change.font = edit::text::FontChoice{bold.value_or(false), family, italic.value_or(false)};
  }
  VL_TRY(const std::optional<std::string_view> color, args::opt_str(args, "color"));
  if (color) {
    VL_TRY(change.color, conventions::parse_color(*color));
  }
  VL_TRY(const std::optional<std::string_view> align, args::opt_str(args, "align"));
  if (align) {
    VL_TRY(change.align, alignment(*align));
  }
  // edit is moved away here, which is why the code below uses index and not edit.paragraph.
  VL_TRY(Json summary, session.apply_edit(args, std::move(edit)));
  // The page is looked up again so that the summary describes the text after the edit, not what
  // the caller passed in.
  VL_TRY(const auto after, session.doc_page(args));
  const std::vector<Paragraph> paragraphs = after.first->page_paragraphs(page);
  // Paragraphs are worked out afresh from the edited page, so there may now be fewer of them. If
  // index is past the end, the edit still succeeds and the summary has no paragraph entry. Here
  // lines is a count, whereas text_paragraphs gives a list of line numbers.
  if (index < paragraphs.size()) {
    const Paragraph& p = paragraphs[index];
    summary["paragraph"] = Json{{"font", p.font}, {"lines", p.lines.size()}, {"text", p.text}};
  }
  if (!after.first->edit_notes().empty()) summary["warnings"] = after.first->edit_notes();
  return summary;
}

// Follows the same path as edit_paragraph: check the number, apply, read the page again. The only
// change it takes is the text, which is required.
JsonResult edit_line(Session& session, const Json& args, const engine::Document& document, std::size_t page) {
  const std::size_t count = document.page_text_runs(page).size();
  VL_TRY(const std::int64_t n, args::req_int(args, "line"));
  if (n < 1 || static_cast<std::uint64_t>(n) > count) return base::err(out_of_range("line", n, page, count));
  const auto index = static_cast<std::size_t>(n - 1);
  VL_TRY(const std::string_view text, args::req_str(args, "text"));
  VL_TRY(Json summary, session.apply_edit(args, engine::EditTextLine{std::string(text), page, index}));
  VL_TRY(const auto after, session.doc_page(args));
  const std::vector<TextLine> lines = after.first->page_text_runs(page);
  // The edit can leave fewer lines than before, so the record is added only if the index still
  // exists.
  if (index < lines.size()) summary["line"] = Json{{"font", lines[index].base_font}, {"text", lines[index].text}};
  return summary;
}

}  // namespace

// The line numbers given here are the ones text_edit accepts. They are positions in the current
// reading of the page, so a caller should list again after an edit.
JsonResult text_lines(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const std::vector<TextLine> lines = document->page_text_runs(page);
  Json records = Json::array();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = lines[i];
    records.push_back(Json{{"font", line.base_font},
                           {"line", i + 1},
                           {"rect", box(*document, page, line.box)},
                           {"size", conventions::hundredths(line.size)},
                           {"text", line.text}});
  }
  return Json{{"count", lines.size()}, {"lines", std::move(records)}, {"page", page + 1}};
}

JsonResult text_paragraphs(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const std::vector<Paragraph> paragraphs = document->page_paragraphs(page);
  Json records = Json::array();
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    const Paragraph& p = paragraphs[i];
    // The numbers text_lines gives the same lines.
    Json lines = Json::array();
    // A paragraph holds its lines as indexes from 0, so {0, 1} is reported as [1, 2].
    for (const std::size_t line : p.lines) lines.push_back(line + 1);
    records.push_back(Json{{"font", p.font},
                           {"lines", std::move(lines)},
                           {"paragraph", i + 1},
                           {"rect", box(*document, page, p.box)},
                           {"size", conventions::hundredths(p.size)},
                           {"text", p.text}});
  }
  return Json{{"count", paragraphs.size()}, {"page", page + 1}, {"paragraphs", std::move(records)}};
}

JsonResult text_edit(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const Json* paragraph = args::get(args, "paragraph");
  if (paragraph != nullptr && !paragraph->is_null()) return edit_paragraph(session, args, *document, page);
  // With neither number given, the request for a required "line" in edit_line produces the error.
  return edit_line(session, args, *document, page);
}

}  // namespace vl::automation
