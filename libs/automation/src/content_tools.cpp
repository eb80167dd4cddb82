// content_list, page_add_text, page_add_image, content_update and
// content_delete: the text and pictures the program adds to pages, listed,
// added, changed and removed, each change one undo step. Rectangles are points from the top-left
// of the page, turned into the item's frame (y up) with the page's displayed
// height alone.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

#include "automation/args.hpp"
#include "base/ascii.hpp"
#include "colour_text.hpp"
#include "edit/added.hpp"
#include "handlers.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

using edit::added::AddedEntry;
using edit::added::AddedItem;
using edit::added::Align;
using edit::added::FontFamily;
using edit::added::ImageItem;
using edit::added::Rect;
using edit::added::TextItem;

// Coordinates past this size stop being points a page can show, and
// become infinite once narrowed to single precision.
constexpr double kMaxCoordinate = 1e7;
// The default wrap width of text placed at a point, and its first box
// height (the box grows with the text).
constexpr double kDefaultWidth = 200;
constexpr double kDefaultHeight = 20;

ToolError not_finite(std::string_view name) {
  return ToolError::invalid_argument(std::string(name) + " must be finite and within 10,000,000 points");
}

// The one bound shared by array arguments and the width of placed text. NaN and both infinities
// fail it, as does 10,000,001; exactly 10,000,000 passes.
bool usable(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// The numbers of an array argument, other items skipped; exactly count
// must remain.
ToolRead<std::optional<std::vector<double>>> numbers(const Json& args, std::string_view name, std::size_t count,
                                                     const std::string& message) {
  // There are three outcomes: no argument gives an empty optional, a good one gives exactly count
  // numbers, and anything else is an error. A value that is not an array leaves out empty and so
  // fails the count check with the caller's message. With a count of 4, ["a", 1, 2, 3, 4] is
  // accepted, as the string is skipped.
  const Json* value = args::get(args, name);
  if (value == nullptr) return std::optional<std::vector<double>>();
  std::vector<double> out;
  if (value->is_array()) {
    for (const Json& item : *value) {
      if (item.is_number()) out.push_back(item.get<double>());
    }
  }
  if (out.size() != count) return base::err(ToolError::invalid_argument(message));
  if (!std::all_of(out.begin(), out.end(), usable)) return base::err(not_finite(name));
  return std::optional<std::vector<double>>(std::move(out));
}

// Reads "rect" and turns it into the item's frame. The two corners may come in either order; the
// result is ordered with the lower y first. With a height of 792, [100, 50, 20, 10] becomes {20,
// 742, 100, 782}: the larger tool y, 50, gives the bottom edge at 792 - 50 = 742.
ToolRead<std::optional<Rect>> tool_rect(const Json& args, double height) {
  VL_TRY(const auto values, numbers(args, "rect", 4, "rect must be 4 numbers"));
  if (!values) return std::optional<Rect>();
  const std::vector<double>& r = *values;
  return std::optional<Rect>(
      Rect{std::min(r[0], r[2]), height - std::max(r[1], r[3]), std::max(r[0], r[2]), height - std::min(r[1], r[3])});
}

double two_decimals(double v) { return std::round(v * 100) / 100; }

// The reverse of tool_rect for an ordered rectangle, unrounded: r[3], the top edge in the y-up
// frame, gives the first y. At a height of 792, {20, 742, 100, 782} goes back to [20, 10, 100,
// 50].
Json tool_rect_of(const Rect& r, double height) { return Json::array({r[0], height - r[3], r[2], height - r[1]}); }

// Rounds after the flip, not before, so the height's own fraction is rounded along with the edge.
Json listed_rect(const Rect& r, double height) {
  return Json::array(
      {two_decimals(r[0]), two_decimals(height - r[3]), two_decimals(r[2]), two_decimals(height - r[1])});
}

// The style arguments over the item's style, in their reading order.
base::Status<ToolError> apply_style(const Json& args, TextItem& item) {
  // Arguments that are absent leave the item's value alone, so the same code serves new text, over
  // the TextItem defaults, and updates, over the existing style. The item is changed as the
  // arguments are read, and an error part way leaves the earlier ones applied; callers therefore
  // pass a copy or a new item and drop it on failure.
  VL_TRY(const std::optional<double> size, args::opt_f64(args, "size"));
  if (size) item.size = *size;
  VL_TRY(const std::optional<std::string_view> font, args::opt_str(args, "font"));
  if (font) {
    // Font names match in any case, so "Arial" selects Helvetica. The align names further down are
    // compared as written, so "Left" is refused.
    const std::string lower = base::ascii_lower(*font);
    if (lower == "helvetica" || lower == "sans" || lower == "arial") {
      item.family = FontFamily::Helvetica;
    } else if (lower == "times" || lower == "serif") {
      item.family = FontFamily::Times;
    } else if (lower == "courier" || lower == "mono" || lower == "monospace") {
      item.family = FontFamily::Courier;
    } else {
      return base::err(ToolError::invalid_argument("unknown font " + lower + " (helvetica, times, courier)"));
    }
  }
  VL_TRY(const std::optional<bool> bold, args::opt_bool(args, "bold"));
  if (bold) item.bold = *bold;
  VL_TRY(const std::optional<bool> italic, args::opt_bool(args, "italic"));
  if (italic) item.italic = *italic;
  VL_TRY(const std::optional<std::string_view> colour, args::opt_str(args, "color"));
  if (colour) {
    // Assigns straight into the item; if the colour cannot be parsed, the function returns the
    // parser's error here.
    VL_TRY(item.color, conventions::parse_color(*colour));
  }
  VL_TRY(const std::optional<std::string_view> align, args::opt_str(args, "align"));
  if (align) {
    constexpr std::pair<std::string_view, Align> kAligns[] = {{"left", Align::Left},
                                                              {"center", Align::Center},
                                                              {"centre", Align::Center},
                                                              {"right", Align::Right},
                                                              {"justify", Align::Justify}};
    const auto found =
        std::find_if(std::begin(kAligns), std::end(kAligns), [&](const auto& row) { return row.first == *align; });
    if (found == std::end(kAligns))
      return base::err(ToolError::invalid_argument("unknown align " + std::string(*align)));
    item.align = found->second;
  }
  return base::ok_status<ToolError>();
}

// Lists the items from the document's parsed form at the moment of the call. The vector is a
// snapshot, so the tools that report an index after an edit call this again instead of reusing an
// earlier list.
ToolRead<std::vector<AddedEntry>> added_items(const Session& session, const engine::Document& document) {
  auto parsed = session.engine().parsed_document(document.id());
  if (!parsed.ok()) return base::err(ToolError::msg(parsed.error().message()));
  return edit::added::list_added_items(**parsed);
}

// An added item named by "doc", "page" and the 1-based "index".
struct Found {
  // Held by value, because the list it was found in is local to find_item and gone when that
  // returns.
  AddedEntry entry;
  std::size_t index = 0;  // 0-based on its page
  double height = 0;      // the page's displayed height
};

// Walks the document's items in list order and counts those on the asked page until the count
// reaches index. This is the same numbering that content_list reports, and the two must stay in
// step. If the list holds items on pages 0, 1, 1 and the call asks for page 1 counted from 0,
// index 2 picks the third entry and Found.index is 1.
ToolRead<Found> find_item(const Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  VL_TRY(const std::int64_t index, args::req_int(args, "index"));
  VL_TRY(const std::vector<AddedEntry> items, added_items(session, *document));
  std::int64_t seen = 0;
  for (const AddedEntry& entry : items) {
    if (entry.page != page) continue;
    // seen is at least 1 when it is compared, so an index of 0 or below matches nothing and ends
    // in the error after the loop.
    if (++seen == index) return Found{entry, static_cast<std::size_t>(index - 1), document->view().pages[page].height};
  }
  return base::err(ToolError::msg("page " + std::to_string(page + 1) + " has no added item " + std::to_string(index) +
                                  " (see content_list)"));
}

constexpr std::int64_t kQuarterTurn = 90;
constexpr std::int64_t kFullTurn = 360;
constexpr double kMaxCropShare = 0.5;

// The image arguments over the image item: a turn counter-clockwise by a
// multiple of 90 degrees, flips that toggle, a new crop.
ToolRead<AddedItem> changed_image(const Json& args, ImageItem item) {
  // Takes the item by value, so a refusal at a later argument leaves the caller's item as it was.
  if (args::get(args, "text") != nullptr) return base::err(ToolError::invalid_argument("images have no text"));
  VL_TRY(const std::optional<std::int64_t> rotate, args::opt_int(args, "rotate"));
  if (rotate) {
    if (*rotate % kQuarterTurn != 0) return base::err(ToolError::invalid_argument("rotate must be a multiple of 90"));
    // The argument is reduced to less than a full turn before the sum, so even an extreme 64-bit
    // value cannot overflow it.
    const std::int64_t degrees = (item.quarter_turns % 4) * kQuarterTurn + *rotate % kFullTurn;
    // The remainder of a negative number is negative in C++, so a full turn is added and the
    // remainder taken again. From no turns, a rotate of -90 gives -90 + 360 = 270, stored as 3;
    // from 3 turns, a rotate of 180 gives 450, which becomes 90, stored as 1.
    item.quarter_turns = static_cast<std::uint8_t>((((degrees % kFullTurn) + kFullTurn) % kFullTurn) / kQuarterTurn);
  }
  VL_TRY(const std::optional<bool> flip_h, args::opt_bool(args, "flip_h"));
  // Only an explicit true toggles: an absent argument and false both keep the present flip.
  // Sending true twice in two calls brings the picture back.
  if (flip_h == true) item.flip_h = !item.flip_h;
  VL_TRY(const std::optional<bool> flip_v, args::opt_bool(args, "flip_v"));
  if (flip_v == true) item.flip_v = !item.flip_v;
  VL_TRY(const auto crop, numbers(args, "crop", 4, "crop must be 4 numbers"));
  if (crop) {
    for (std::size_t i = 0; i < 4; ++i) {
      // With each side below one half, opposite sides together take less than the whole, so some
      // of the picture is left. 0.5 itself is refused.
      if (!((*crop)[i] >= 0 && (*crop)[i] < kMaxCropShare)) {
        return base::err(
            ToolError::invalid_argument("crop takes fractions from 0 to under 0.5 (left, bottom, right, top)"));
      }
      item.crop[i] = (*crop)[i];
    }
  }
  return AddedItem(std::move(item));
}

}  // namespace

JsonResult content_list(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const std::vector<AddedEntry> items, added_items(session, *document));
  Json records = Json::array();
  // One counter per page and one spare. An entry whose page is beyond the document's view counts
  // in the spare slot instead of indexing past the end.
  std::vector<std::size_t> counts(document->view().pages.size() + 1);
  for (const AddedEntry& entry : items) {
    // An entry outside the view has no page height to flip with; 0 is used, which lists its y
    // values negated.
    const double height = entry.page < document->view().pages.size() ? document->view().pages[entry.page].height : 0;
    Json record{{"page", entry.page + 1},
                {"index", ++counts[std::min(entry.page, counts.size() - 1)]},
                {"rect", listed_rect(entry.item.rect(), height)}};
    if (const TextItem* text = entry.item.text()) {
      record["type"] = "text";
      record["text"] = text->text;
      record["font"] = std::string(edit::added::name(text->family));
      record["size"] = text->size;
      record["bold"] = text->bold;
      record["italic"] = text->italic;
    } else {
      record["type"] = "image";
    }
    records.push_back(std::move(record));
  }
  return Json{{"count", items.size()}, {"items", std::move(records)}};
}

JsonResult page_add_text(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const double height = document->view().pages[page].height;
  // A rect takes precedence: when it is given, "at" and "width" are not read at all.
  VL_TRY(std::optional<Rect> rect, tool_rect(args, height));
  if (!rect) {
    if (args::get(args, "at") == nullptr) {
      return base::err(ToolError::invalid_argument("pass at [x, y] (the text's top-left) or rect"));
    }
    // Dereferencing at below relies on the check above: numbers returns an empty optional only
    // when the argument is missing, and that case has already returned.
    VL_TRY(const auto at, numbers(args, "at", 2, "at must be [x, y]"));
    VL_TRY(const std::optional<double> width, args::opt_f64(args, "width"));
    const double w = width.value_or(kDefaultWidth);
    if (!usable(w)) return base::err(not_finite("width"));
    const double x = (*at)[0];
    const double y = (*at)[1];
    // The point is the top-left corner, so the box hangs below it. With a height of 792, at [72,
    // 100] gives {72, 672, 272, 692}: the top is 792 - 100 = 692, the bottom is 20 lower and the
    // right edge is 200 across.
    rect = Rect{x, height - y - kDefaultHeight, x + w, height - y};
  }
  VL_TRY(const std::string_view text, args::req_str(args, "text"));
  TextItem item;
  item.text = std::string(text);
  item.rect = *rect;
  VL_CHECK(apply_style(args, item));
  VL_TRY(Json summary, session.apply_edit(args, engine::AddText{item, page}));
  // Read again after the edit so that the new item is in the list. Its index is taken as the
  // number of items on the page, which relies on a new item being listed last there.
  VL_TRY(const std::vector<AddedEntry> items, added_items(session, *document));
  summary["index"] =
      std::count_if(items.begin(), items.end(), [&page = page](const AddedEntry& e) { return e.page == page; });
  return summary;
}

JsonResult page_add_image(Session& session, const Json& args) {
  VL_TRY(const auto doc_page, session.doc_page(args));
  const auto [document, page] = doc_page;
  const double height = document->view().pages[page].height;
  VL_TRY(const std::string_view path, args::req_str(args, "path"));
  // The picture is read before rect is looked at, so a bad path is reported ahead of a bad
  // rectangle.
  VL_TRY(PictureFile picture, picture_argument(session, path));
  VL_TRY(const std::optional<Rect> rect, tool_rect(args, height));
  VL_TRY(Json summary,
         session.apply_edit(args, engine::AddImage{rect, std::move(picture.name), std::move(picture.bytes), page}));
  // rect may be empty, in which case the placement is left to the engine. The reply therefore
  // reports the box found on the item after the edit, not the one asked for. last points into
  // items, which has to outlive its use below.
  VL_TRY(const std::vector<AddedEntry> items, added_items(session, *document));
  std::size_t count = 0;
  const AddedEntry* last = nullptr;
  for (const AddedEntry& entry : items) {
    if (entry.page != page) continue;
    ++count;
    last = &entry;
  }
  summary["index"] = count;
  if (last != nullptr) summary["rect"] = tool_rect_of(last->item.rect(), height);
  return summary;
}

// Works on a copy of the item: the branch for its kind applies the arguments, rect is applied on
// top, and the result is compared with the original to decide whether there is anything to record.
// Nothing is edited until the arguments read here have been accepted, so a refused call leaves the
// document unchanged.
JsonResult content_update(Session& session, const Json& args) {
  VL_TRY(const Found found, find_item(session, args));
  VL_TRY(const std::optional<Rect> rect, tool_rect(args, found.height));
  // Refers into found, so found must stay alive and unmoved until the comparison below.
  const AddedItem& old = found.entry.item;
  std::optional<AddedItem> changed;
  std::optional<PictureFile> picture;
  if (const ImageItem* image = old.image()) {
    VL_TRY(changed, changed_image(args, *image));
    VL_TRY(const std::optional<std::string_view> path, args::opt_str(args, "image"));
    if (path) {
      VL_TRY(picture, picture_argument(session, *path));
    }
  } else {
    // An added item that is not an image is taken to be text, the same two-way split that
    // content_list makes.
    TextItem item = *old.text();
    VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, "text"));
    if (text) item.text = std::string(*text);
    VL_CHECK(apply_style(args, item));
    // Refused instead of ignored, so that a caller who named the wrong index learns of it.
    for (const char* image_only : {"rotate", "flip_h", "flip_v", "crop", "image"}) {
      if (args::get(args, image_only) != nullptr) {
        return base::err(ToolError::invalid_argument("rotate, flip, crop and image apply to images"));
      }
    }
    changed = AddedItem(std::move(item));
  }
  // Both branches above either set changed or return, so it holds a value from here on.
  if (rect) changed = changed->with_rect(*rect);
  // A text's listed box is the one its text needs, so an unchanged item
  // compares equal: such a call would only add an undo step.
  const bool restyled = *changed != old;
  if (!restyled && !picture) return base::err(ToolError::msg("nothing to change"));
  // Items are addressed by page and position, with index counted from 0 here, unlike in the tool's
  // argument.
  engine::EditAddedItem edit{*changed, found.entry.page, found.index};
  if (!picture) return session.apply_edit(args, std::move(edit));
  // A new picture and the other changes are one undo step.
  engine::Batch batch{"Edit content", {}};
  // The restyle is included only if something differs, so replacing just the picture gives a batch
  // of one edit. Both edits name the item by the same page and index, so neither may change the
  // item's position for the other.
  if (restyled) batch.edits.emplace_back(std::move(edit));
  batch.edits.emplace_back(
      engine::ReplaceAddedImage{std::move(picture->name), std::move(picture->bytes), found.entry.page, found.index});
  return session.apply_edit(args, std::move(batch));
}

// Items are numbered by position, so once one is removed those after it on the page move down by
// one. To delete several by a listing taken beforehand, start with the highest index.
JsonResult content_delete(Session& session, const Json& args) {
  VL_TRY(const Found found, find_item(session, args));
  return session.apply_edit(args, engine::DeleteAddedItem{found.entry.page, found.index});
}

}  // namespace vl::automation
