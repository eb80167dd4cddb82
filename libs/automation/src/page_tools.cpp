// page_rotate, page_delete, page_move, page_duplicate, page_insert_blank and
// page_set_box:
// page changes of an open document, each one engine edit (one undo step).
#include <algorithm>
#include <limits>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "choices.hpp"
#include "conventions.hpp"
#include "handlers.hpp"
#include "inspection_records.hpp"
#include "page_selection.hpp"

namespace vl::automation {
namespace {

using organize::boxes::BoxKind;

// A blank page's sides, in points, both ends allowed.
constexpr double kMinBlankSide = 1;
constexpr double kMaxBlankSide = 14400;
// The size of a blank page in a document without pages: US Letter.
constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

// Copies the indices into the engine's own list type, keeping their order and any duplicates.
engine::PageList page_list(const std::vector<std::size_t>& pages) { return {pages.begin(), pages.end()}; }

// The numbers of an array argument, other items skipped; exactly four
// must remain ("{name} must be 4 numbers"). None when absent or null.
ToolRead<std::optional<std::array<double, 4>>> four_numbers(const Json& args, std::string_view name) {
  const Json* value = args::get(args, name);
  if (value == nullptr) return std::optional<std::array<double, 4>>();
  std::vector<double> numbers;
  // A value that is no array leaves the list empty and fails the same count check below. An array
  // such as [1, "x", 2, 3, 4] passes as 1, 2, 3, 4.
  if (value->is_array()) {
    for (const Json& item : *value) {
      if (item.is_number()) numbers.push_back(item.get<double>());
    }
  }
  if (numbers.size() != 4) return base::err(ToolError::invalid_argument(std::string(name) + " must be 4 numbers"));
  return std::optional<std::array<double, 4>>(std::array{numbers[0], numbers[1], numbers[2], numbers[3]});
}

// CropBox, crop and TRIMBOX all name a box: ASCII letters lowered, every
// trailing "box" dropped.
std::optional<BoxKind> box_kind(std::string_view text) {
  // "TRIMBOX" becomes "trimbox" and then "trim". A bare "box" shrinks to an empty name, which
  // matches no entry of the table and so gives none.
  std::string name = base::ascii_lower(text);
  while (name.ends_with("box")) name.resize(name.size() - 3);
  constexpr std::pair<std::string_view, BoxKind> kBoxes[] = {{"media", BoxKind::MediaBox},
                                                             {"crop", BoxKind::CropBox},
                                                             {"bleed", BoxKind::BleedBox},
                                                             {"trim", BoxKind::TrimBox},
                                                             {"art", BoxKind::ArtBox}};
  for (const auto& [box_name, kind] : kBoxes) {
    if (name == box_name) return kind;
  }
  return std::nullopt;
}

}  // namespace

// Resolves the page list first and then narrows it with the two filters, so "even" and "landscape"
// together keep just the listed pages that meet both.
JsonResult page_rotate(Session& session, const Json& args) {
  VL_TRY(const std::int64_t degrees, args::req_int(args, "degrees"));
  // The remainder is also 0 for 0 and for negative multiples, so 0 and -90 pass.
  if (degrees % 90 != 0) return base::err(ToolError::invalid_argument("degrees must be a multiple of 90"));
  // Checked ahead of the page list and the filters, so a bad document argument is the error
  // reported when several arguments are wrong.
  VL_CHECK(session.doc_arg(args));
  VL_TRY(const std::vector<std::size_t> pages, pages_or_all(session, args));
  VL_TRY(const auto subset, choice_index(args, "subset", {"all", "even", "odd"}, true));
  VL_TRY(const auto orientation, choice_index(args, "orientation", {"all", "landscape", "portrait"}, true));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // Each filter travels as the position of its word in the list above, 0 standing for "all" and
  // for an absent argument. The words must therefore keep the order that filter_page_indices
  // expects.
  const std::vector<std::size_t> chosen =
      engine::filter_page_indices(*document, pages, subset.value_or(0), orientation.value_or(0));
  if (chosen.empty()) return base::err(ToolError::msg("no pages match the filters"));
  VL_TRY(Json summary, session.apply_edit(args, engine::RotatePages{page_list(chosen), degrees}));
  // Counts the pages left after filtering, which can be fewer than the caller listed.
  summary["rotated"] = chosen.size();
  return summary;
}

// Goes straight to Session::doc_pages and not through pages_or_all, which would turn a left-out
// list into every page of the document.
JsonResult page_delete(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::size_t> pages, session.doc_pages(args, "pages"));
  return session.apply_edit(args, engine::DeletePages{page_list(pages)});
}

// The pages and the target position are both read against the document as it stands before the
// move. The position goes to the engine uncorrected, even when moved pages lie in front of it.
JsonResult page_move(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::size_t> pages, session.doc_pages(args, "pages"));
  VL_TRY(const std::size_t to, session.insert_position(args, "to"));
  return session.apply_edit(args, engine::MovePages{page_list(pages), to});
}

// Takes no position argument: where the copies land is up to the engine's edit.
JsonResult page_duplicate(Session& session, const Json& args) {
  VL_TRY(const std::vector<std::size_t> pages, session.doc_pages(args, "pages"));
  return session.apply_edit(args, engine::DuplicatePages{page_list(pages)});
}

JsonResult page_insert_blank(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::size_t at, session.insert_position(args, "at"));
  // The neighbour: the page before the new one, or the first page.
  const auto& pages = document->view().pages;
  double width = kLetterWidth;
  double height = kLetterHeight;
  if (!pages.empty()) {
    // Position 3 takes the size of index 2, and position 0, with no page before it, takes index 0.
    // The lookup is unchecked, so the position must not exceed the number of pages.
    const auto& neighbour = pages[at == 0 ? 0 : at - 1];
    width = neighbour.width;
    height = neighbour.height;
  }
  VL_TRY(const auto given_width, args::opt_f64(args, "width"));
  VL_TRY(const auto given_height, args::opt_f64(args, "height"));
  // Each side falls back on its own: a width of 300 without a height keeps the neighbour's height.
  width = given_width.value_or(width);
  height = given_height.value_or(height);
  // Written as two positive tests, so a NaN side fails them and is refused. The check also covers
  // sides taken from the neighbour, not just those the caller gave.
  const auto in_range = [](double side) { return side >= kMinBlankSide && side <= kMaxBlankSide; };
  if (!in_range(width) || !in_range(height)) {
    return base::err(ToolError::invalid_argument("width and height must be between 1 and 14400 points"));
  }
  return session.apply_edit(args, engine::InsertBlankPage{at, width, height});
}

JsonResult page_set_box(Session& session, const Json& args) {
  VL_CHECK(session.doc_arg(args));
  VL_TRY(const std::vector<std::size_t> pages, pages_or_all(session, args));
  VL_TRY(const auto box_text, args::opt_str(args, "box"));
  // Without a box argument the crop box is the one changed.
  BoxKind box = BoxKind::CropBox;
  if (box_text) {
    const auto kind = box_kind(*box_text);
    if (!kind) return base::err(ToolError::invalid_argument("unknown box " + quoted(*box_text)));
    box = *kind;
  }
  VL_TRY(const auto margins, four_numbers(args, "margins"));
  VL_TRY(const auto rect, four_numbers(args, "rect"));
  if (margins && rect) return base::err(ToolError::invalid_argument("pass margins or rect, not both"));
  // With neither margins nor rect the change stays Remove, so leaving both out is how a caller
  // drops the box.
  organize::boxes::BoxChange change = organize::boxes::BoxChange::Remove{};
  if (margins) {
    change = organize::boxes::BoxChange::Margins{(*margins)[0], (*margins)[1], (*margins)[2], (*margins)[3]};
  } else if (rect) {
    // The conversion below uses the geometry of one page, so the resulting rectangle has no
    // meaning for several. On a document of a single page the list may be left out, as it then
    // resolves to that page.
    if (pages.size() != 1) {
      return base::err(ToolError::invalid_argument("rect applies to a single page; use margins for several"));
    }
    VL_TRY(const engine::Document* document, session.doc_arg(args));
    // pages[0] is the one page chosen, not the first page of the document; the count check above
    // guarantees that it exists.
    const std::array<double, 4> r = conventions::to_pdf_rect(document->view().pages[pages[0]], *rect);
    change = organize::boxes::BoxChange::Rect{r[0], r[1], r[2], r[3]};
  }
  VL_TRY(Json summary,
         session.apply_edit(args, engine::SetPageBoxes{box, change, page_list(pages), box == BoxKind::CropBox}));
  // Looked up again after the edit, so the sizes reported are the new ones.
  VL_TRY(const engine::Document* changed, session.doc_arg(args));
  Json sizes = Json::array();
  // Covers every page of the document in order, not just the changed ones, so an entry's place in
  // page_sizes is its page index.
  for (const auto& page : changed->view().pages) {
    sizes.push_back(Json::array({static_cast<double>(page.width), static_cast<double>(page.height)}));
  }
  summary["page_sizes"] = std::move(sizes);
  return summary;
}

}  // namespace vl::automation
