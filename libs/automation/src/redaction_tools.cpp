// redact_mark, redact_apply and redact_clear: marks made as comment edits
// (one compound "Mark for redaction" step for several), applied and cleared
// as one engine edit each.
#include <algorithm>
#include <numeric>
#include <set>

#include "annot/geometry.hpp"
#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "automation/limits.hpp"
#include "base/utf8.hpp"
#include "colour_text.hpp"
#include "conventions.hpp"
#include "engine/redaction_search.hpp"
#include "handlers.hpp"
#include "redact/codes.hpp"
#include "redact/limits.hpp"
#include "redact/patterns.hpp"

namespace vl::automation {
namespace {

namespace inspect = render::inspect;

// Counts over the whole document. The callers take the count before and after an edit to tell what
// the edit did.
std::size_t marks_pending(const engine::Document& document) {
  const auto& annotations = document.view().annotations;
  return static_cast<std::size_t>(std::count_if(
      annotations.begin(), annotations.end(), [](const inspect::AnnotationInfo& a) { return a.subtype == "Redact"; }));
}

std::string joined(std::span<const std::string_view> items) {
  std::string out;
  for (const std::string_view item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

// The text to print over a redacted area comes from overlay word for word, or from codes looked up
// in a code_set. With none of the three arguments it is empty.
ToolRead<std::string> overlay_text(const Json& args) {
  VL_TRY(const auto overlay, args::opt_str(args, "overlay"));
  VL_TRY(const auto code_set, args::opt_str(args, "code_set"));
  if (overlay && code_set)
    return base::err(ToolError::invalid_argument("pass overlay or code_set with codes, not both"));
  if (overlay) return std::string(*overlay);
  if (!code_set) {
    // Codes mean nothing without the set they belong to, so they are refused here and not dropped
    // in silence.
    if (args::get(args, "codes") != nullptr) return base::err(ToolError::invalid_argument("codes needs code_set"));
    return std::string();
  }
  const redact::codes::CodeSet* set = redact::codes::code_set(*code_set);
  if (set == nullptr) {
    std::vector<std::string_view> ids;
    for (const redact::codes::CodeSet& s : redact::codes::code_sets()) ids.push_back(s.id);
    return base::err(
        ToolError::invalid_argument("unknown code_set " + automation::quoted(*code_set) + "; allowed: " + joined(ids)));
  }
  VL_TRY(const std::vector<std::string> codes, args::req_str_list(args, "codes"));
  // On failure the error is the offending code itself, which the message below quotes beside the
  // codes the set allows.
  const base::Result<std::string, std::string> text = redact::codes::format_codes(*set, codes);
  const std::string allowed = std::string(set->id) + ": " + joined(set->codes);
  if (!text)
    return base::err(
        ToolError::invalid_argument("unknown code " + automation::quoted(text.error()) + "; allowed in " + allowed));
  // Formatting an empty list succeeds with an empty text, so this case needs its own check.
  if (text.value().empty()) return base::err(ToolError::invalid_argument("codes is empty; allowed in " + allowed));
  return text.value();
}

// The word list parser works on whole code points. next_char moves the position forward, so the
// loop needs no step of its own.
std::u32string to_u32(std::string_view utf8) {
  std::u32string out;
  std::size_t at = 0;
  while (at < utf8.size()) out.push_back(base::utf8::next_char(utf8, at));
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) base::utf8::append(out, c);
  return out;
}

// What find, words or pattern ask for.
ToolRead<engine::RedactionQuery> redaction_query(const Json& args) {
  // Tries pattern, then find, then words, and the first one present decides. redact_mark has
  // already made sure that just one way of marking is given, so this order settles no conflict.
  engine::RedactionQuery query;
  if (const auto name = args::opt_str(args, "pattern"); name.ok() && name.value()) {
    query.pattern = redact::pattern_from_id(*name.value());
    if (!query.pattern)
      return base::err(ToolError::invalid_argument("unknown pattern " + automation::quoted(*name.value())));
    return query;
  } else if (!name.ok()) {
    return base::err(name.error());
  }
  VL_TRY(const auto find, args::opt_str(args, "find"));
  if (find) {
    // The text of find is one phrase, taken as it stands; only words go through the word list
    // parser.
    query.phrases.emplace_back(*find);
    return query;
  }
  VL_TRY(const std::vector<std::string> words, args::req_str_list(args, "words"));
  if (words.size() > redact::kMaxTerms) {
    return base::err(ToolError::invalid_argument("words has " + std::to_string(words.size()) +
                                                 " entries; at most 1000 are allowed"));
  }
  std::string text;
  // The parser expects a list as one text, an entry to a line: ["alpha", "beta"] becomes
  // "alpha\nbeta\n".
  for (const std::string& w : words) text += w + "\n";
  for (const std::u32string& term : redact::patterns::parse_word_list(to_u32(text))) {
    query.phrases.push_back(to_utf8(term));
  }
  // Entries that are all blank can pass the count check and still leave no phrase to search for.
  if (query.phrases.empty()) {
    return base::err(ToolError::invalid_argument("words must hold at least one non-empty word or phrase"));
  }
  return query;
}

}  // namespace

// Collects marks from a rectangle, from whole pages or from a text search, then turns each into a
// comment edit. The document changes only in apply_edit, so an error or refusal before it leaves
// the document as it was.
JsonResult redact_mark(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  std::vector<std::size_t> pages;
  if (args::get(args, "pages") != nullptr) {
    VL_TRY(pages, session.doc_pages(args, "pages"));
  } else {
    pages.resize(document->view().pages.size());
    std::iota(pages.begin(), pages.end(), std::size_t{0});
  }
  VL_TRY(const std::string overlay, overlay_text(args));
  VL_TRY(const auto author, args::opt_str(args, "author"));
  annot::AnnotStyle look;
  look.color = {0.89, 0.13, 0.13};
  // Black unless fill names another colour; the red set above stays either way.
  look.fill = annot::Rgb{0, 0, 0};
  VL_TRY(const auto fill, args::opt_str(args, "fill"));
  if (fill) {
    VL_TRY(const auto rgb, conventions::parse_color(*fill));
    look.fill = annot::Rgb{rgb[0], rgb[1], rgb[2]};
  }
  VL_TRY(const auto whole_pages, args::opt_bool(args, "whole_pages"));
  // Each comparison adds 0 or 1. whole_pages counts only when true, so whole_pages: false beside
  // find makes one mode, while whole_pages: false alone makes none and is refused.
  const int modes = (args::get(args, "rect") != nullptr) + (args::get(args, "find") != nullptr) +
                    (args::get(args, "words") != nullptr) + (args::get(args, "pattern") != nullptr) +
                    (whole_pages.value_or(false) ? 1 : 0);
  if (modes != 1) {
    return base::err(
        ToolError::invalid_argument("pass exactly one of rect (with page), find, words, pattern or whole_pages: true"));
  }
  std::vector<engine::RedactionMatch> marks;
  // Set by a text search only; the later steps test it to know whether there are warnings,
  // unreachable places or phrase counts to report.
  std::optional<engine::RedactionMatches> found;
  if (const Json* rect = args::get(args, "rect")) {
    // A rectangle belongs to the single page that doc_page reads; the pages list has no effect on
    // it.
    VL_TRY(const auto page, session.doc_page(args));
    std::vector<double> numbers;
    if (rect->is_array()) {
      for (const Json& item : *rect) {
        // Items that are no numbers are skipped, so the count below is of numbers, not of items.
        if (item.is_number()) numbers.push_back(item.get<double>());
      }
    }
    if (!rect->is_array() || numbers.size() != 4)
      return base::err(ToolError::invalid_argument("rect must be 4 numbers"));
    const inspect::PageGeometry& geometry = document->view().pages[page.second];
    marks.push_back(
        {page.second, {conventions::to_pdf_quad(geometry, {numbers[0], numbers[1], numbers[2], numbers[3]})}, {}, {}});
  } else if (whole_pages.value_or(false)) {
    for (const std::size_t page : pages) {
      const inspect::PageGeometry& geometry = document->view().pages[page];
      // The full page is given in the same coordinates as a caller's rect, from 0, 0 to its width
      // and height, and converted the same way.
      marks.push_back({page, {conventions::to_pdf_quad(geometry, {0, 0, geometry.width, geometry.height})}, {}, {}});
    }
  } else {
    VL_TRY(const engine::RedactionQuery query, redaction_query(args));
    auto texts = engine::read_redaction_texts(engine::RedactionSource::of(*document), pages, session.progress());
    if (!texts.ok()) return base::err(ToolError::msg(texts.error()));
    found = engine::find_redaction_matches(*document, texts.value(), query);
    marks = found->marks;
  }
  const std::size_t without_area = found ? found->without_area : 0;
  // What the search could not reach or read is said however it went.
  const auto refusal = [&](std::string text) {
    if (found && !found->unreachable.empty()) {
      text = "nothing was marked: ";
      for (std::size_t i = 0; i < found->unreachable.size(); ++i) text += (i > 0 ? "; " : "") + found->unreachable[i];
    }
    if (found) {
      for (const std::string& warning : found->warnings) text += "; " + warning;
    }
    return base::err(ToolError::msg(std::move(text)));
  };
  // Tested before the general case, since here matches were found but had no area to mark, which
  // "nothing matched" would deny.
  if (marks.empty() && without_area > 0) return refusal(engine::without_area_note(without_area));
  if (marks.empty()) return refusal("nothing matched, so nothing was marked");
  // Each tool call is one undo step, however many marks it makes.
  if (marks.size() > kMaxMarksPerCall) {
    return base::err(ToolError::msg("the search found more than 10,000 matches; narrow it with pages"));
  }
  std::vector<engine::Edit> edits;
  std::set<std::size_t> marked_pages;
  for (const engine::RedactionMatch& mark : marks) {
    annot::NewAnnotation comment{look, mark.note, author ? std::string(*author) : "Vellarin",
                                 annot::AnnotKind::Redact{annot::RedactStyle{}, mark.quads, overlay, mark.terms},
                                 mark.page};
    edits.emplace_back(engine::AddComment{std::move(comment)});
    // The set holds 1-based numbers, sorted and without repeats: marks on indices 2, 0 and 2 are
    // reported as 1 and 3.
    marked_pages.insert(mark.page + 1);
  }
  // A lone mark is applied as a plain comment edit, without the batch and its title.
  engine::Edit edit = edits.size() == 1 ? std::move(edits.front())
                                        : engine::Edit(engine::Batch{"Mark for redaction", std::move(edits)});
  VL_TRY(Json summary, session.apply_edit(args, std::move(edit)));
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  summary["marked"] = marks.size();
  summary["pages_marked"] = marked_pages;
  // Counts all redaction marks now in the document, including those from before this call, so it
  // can exceed "marked".
  summary["marks_pending"] = marks_pending(*after);
  if (without_area > 0) {
    summary["unmarked"] = without_area;
    // push_back turns the null of a new key into an array, so "warnings" appears only when there
    // is one to tell. "notes" below works the same way.
    summary["warnings"].push_back(engine::without_area_note(without_area));
  }
  if (found) {
    for (const std::string& warning : found->warnings) summary["warnings"].push_back(warning);
  }
  for (const engine::RedactionMatch& mark : marks) {
    if (!mark.note.empty())
      summary["notes"].push_back("page " + std::to_string(mark.page + 1) + ": a match " + mark.note + " was marked");
  }
  if (found) {
    for (const std::string& place : found->unreachable) summary["notes"].push_back(place);
  }
  if (found && args::get(args, "words") != nullptr) {
    Json matched = Json::array();
    for (const auto& [phrase, count] : found->phrases) matched.push_back(Json{{"word", phrase}, {"marked", count}});
    summary["matched_words"] = std::move(matched);
  }
  return summary;
}

JsonResult redact_apply(Session& session, const Json& args) {
  // Stays without a value when pages is absent, which the engine can tell apart from a list.
  std::optional<std::vector<std::uint64_t>> pages;
  if (args::get(args, "pages") != nullptr) {
    VL_TRY(const std::vector<std::size_t> listed, session.doc_pages(args, "pages"));
    pages.emplace(listed.begin(), listed.end());
  }
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // Taken before the edit, as the edit's effect is worked out from the difference.
  const std::size_t before = marks_pending(*document);
  if (before == 0) return base::err(ToolError::msg("there are no redaction marks to apply (see redact_mark)"));
  VL_TRY(Json summary, session.apply_edit(args, engine::ApplyRedactions{std::move(pages)}));
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  const std::size_t pending = marks_pending(*after);
  // With 5 marks before and 2 left, 3 were applied. The min keeps the unsigned subtraction from
  // wrapping: if 7 were left, the result would be 0.
  summary["applied"] = before - std::min(before, pending);
  summary["marks_pending"] = pending;
  if (!after->edit_notes().empty()) summary["notes"] = after->edit_notes();
  return summary;
}

// Reads no page list and removes the marks of the whole document. With no marks it fails before
// any edit, so no empty undo step is made.
JsonResult redact_clear(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  if (marks_pending(*document) == 0) return base::err(ToolError::msg("there are no redaction marks"));
  return session.apply_edit(args, engine::RemoveRedactionMarks{});
}

}  // namespace vl::automation
