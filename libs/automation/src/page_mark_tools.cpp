// doc_header_footer, doc_watermark, doc_background and doc_remove_marks:
// marks the program puts on pages and takes off again, each one engine
// edit (one undo step). A watermark or background may be a picture: an
// image file, or a page of a PDF file.
#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "colour_text.hpp"
#include "handlers.hpp"
#include "output_files.hpp"
#include "page_selection.hpp"

namespace vl::automation {
namespace {

// A share of the page: limited so a mark never vanishes or overflows.
constexpr double kMinScale = 0.01;
constexpr double kMaxScale = 1;
// Kept as a signed 64-bit value so a start number can be clamped before it is narrowed to 32 bits.
constexpr std::int64_t kMaxStartNumber = std::numeric_limits<std::uint32_t>::max();

struct Common {
  engine::PageList pages;
  bool replace = false;
};

// "doc", "pages" (absent: every page), then "replace", for all four tools.
ToolRead<Common> common(const Session& session, const Json& args) {
  // Runs first so that a bad document argument is reported ahead of any fault in the pages or in
  // `replace`.
  VL_CHECK(session.doc_arg(args));
  VL_TRY(const std::vector<std::size_t> pages, pages_or_all(session, args));
  VL_TRY(const std::optional<bool> replace, args::opt_bool(args, "replace"));
  return Common{{pages.begin(), pages.end()}, replace.value_or(false)};
}

// The fallback covers an absent argument only; text that is present but can't be parsed gives
// parse_color's error.
ToolRead<std::array<double, 3>> colour(const Json& args, std::array<double, 3> fallback) {
  VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, "color"));
  if (!text) return fallback;
  return conventions::parse_color(*text);
}

ToolRead<double> number(const Json& args, std::string_view name, double fallback) {
  VL_TRY(const std::optional<double> value, args::opt_f64(args, name));
  return value.value_or(fallback);
}

// Out-of-range shares are pulled in, not refused: 0 becomes 0.01 and 2.5 becomes 1. The fallback
// passes through the same clamp.
ToolRead<double> share_of_page(const Json& args, double fallback) {
  VL_TRY(const double scale, number(args, "scale", fallback));
  return std::clamp(scale, kMinScale, kMaxScale);
}

// The numbers of a "margins" array, other items skipped; exactly four
// must remain. A value that is not an array is left alone.
ToolRead<std::optional<std::array<double, 4>>> margins(const Json& args) {
  const Json* value = args::get(args, "margins");
  if (value == nullptr || !value->is_array()) return std::optional<std::array<double, 4>>();
  std::vector<double> numbers;
  for (const Json& item : *value) {
    if (item.is_number()) numbers.push_back(item.get<double>());
  }
  // [36, "x", 36, 54, 54] passes, since four numbers remain once the string is skipped, while [36,
  // 36, 54] is refused.
  if (numbers.size() != 4) return base::err(ToolError::invalid_argument("margins must be 4 numbers"));
  return std::optional<std::array<double, 4>>(std::array{numbers[0], numbers[1], numbers[2], numbers[3]});
}

// "file" and "file_page" (1-based, below 1 counts as 1); none without a
// file.
ToolRead<std::optional<engine::PictureSource>> image_source(const Session& session, const Json& args) {
  VL_TRY(const std::optional<std::string_view> file, args::opt_str(args, "file"));
  if (!file) return std::optional<engine::PictureSource>();
  VL_TRY(PictureFile picture, picture_argument(session, *file));
  VL_TRY(const std::optional<std::int64_t> page, args::opt_int(args, "file_page"));
  // The maximum is taken while the value is still signed, so the subtraction can't go below zero
  // before the cast: 3 gives index 2, while 0, -5 and an absent page all give 0.
  const std::uint64_t index = static_cast<std::uint64_t>(std::max<std::int64_t>(page.value_or(1), 1) - 1);
  return std::optional<engine::PictureSource>(
      engine::PictureSource{std::move(picture.name), std::move(picture.bytes), index});
}

}  // namespace

// Starts from the option defaults and overwrites just what the call supplies. Nothing reaches the
// document until apply_edit, so a bad argument part way leaves it unchanged.
JsonResult doc_header_footer(Session& session, const Json& args) {
  VL_TRY(Common marks, common(session, args));
  engine::HeaderFooter edit{std::move(marks.pages), {}, marks.replace};
  // The order is a contract with options.texts: name i fills slot i, so moving a name would put
  // its text in another box. The loop runs to texts.size(), so there must be a name for each slot.
  constexpr std::string_view kBoxes[] = {"header_left", "header_center", "header_right",
                                         "footer_left", "footer_center", "footer_right"};
  for (std::size_t i = 0; i < edit.options.texts.size(); ++i) {
    VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, kBoxes[i]));
    if (text) edit.options.texts[i] = std::string(*text);
  }
  // Passing the current value as the fallback keeps the default when the argument is absent; the
  // colour below works the same way.
  VL_TRY(edit.options.font_size, number(args, "font_size", edit.options.font_size));
  VL_TRY(edit.options.color, colour(args, edit.options.color));
  VL_TRY(const auto four, margins(args));
  if (four) edit.options.margins = *four;
  VL_TRY(const std::optional<std::int64_t> start, args::opt_int(args, "start_number"));
  // Clamped to the 32-bit range from 1: 0 becomes 1, and 5,000,000,000 becomes 4,294,967,295.
  // Without the clamp the cast would wrap.
  if (start)
    edit.options.start_number = static_cast<std::uint32_t>(std::clamp<std::int64_t>(*start, 1, kMaxStartNumber));
  return session.apply_edit(args, std::move(edit));
}

JsonResult doc_watermark(Session& session, const Json& args) {
  VL_TRY(Common marks, common(session, args));
  engine::Watermark edit{std::move(marks.pages), {}, std::nullopt, marks.replace};
  // An alias into `edit`, so writes through it land in the edit that is moved out at the end.
  edit::WatermarkOptions& o = edit.options;
  // Has to be read before the text, because whether there is a picture decides whether "text" is
  // required. With a picture the text may be missing and becomes empty; without one its absence is
  // an error.
  VL_TRY(edit.picture, image_source(session, args));
  if (edit.picture) {
    VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, "text"));
    o.text = std::string(text.value_or(""));
  } else {
    VL_TRY(const std::string_view text, args::req_str(args, "text"));
    o.text = std::string(text);
  }
  VL_TRY(o.scale, share_of_page(args, o.scale));
  VL_TRY(o.font_size, number(args, "font_size", o.font_size));
  VL_TRY(o.color, colour(args, o.color));
  VL_TRY(o.opacity, number(args, "opacity", o.opacity));
  VL_TRY(o.rotation, number(args, "rotation", o.rotation));
  VL_TRY(const std::optional<bool> behind, args::opt_bool(args, "behind"));
  o.behind = behind.value_or(false);
  return session.apply_edit(args, std::move(edit));
}

// Fallbacks are given here as literals instead of being taken from the option defaults: colour {1,
// 1, 1}, opacity 1 and scale 1. Unlike the watermark there is no argument that must accompany a
// missing picture, so a call without "file" is a plain colour background.
JsonResult doc_background(Session& session, const Json& args) {
  VL_TRY(Common marks, common(session, args));
  engine::Background edit{std::move(marks.pages), {}, std::nullopt, marks.replace};
  VL_TRY(edit.options.color, colour(args, {1, 1, 1}));
  VL_TRY(edit.options.opacity, number(args, "opacity", 1));
  VL_TRY(edit.options.scale, share_of_page(args, 1));
  VL_TRY(edit.picture, image_source(session, args));
  return session.apply_edit(args, std::move(edit));
}

JsonResult doc_remove_marks(Session& session, const Json& args) {
  // Called for its checks alone: a malformed "pages" or "replace" still fails the call, but the
  // edit carries just the kind of mark.
  VL_CHECK(common(session, args));
  VL_TRY(const std::string_view kind, args::req_str(args, "kind"));
  constexpr std::pair<std::string_view, edit::DecorationKind> kKinds[] = {
      {"header_footer", edit::DecorationKind::HeaderFooter},
      {"watermark", edit::DecorationKind::Watermark},
      {"background", edit::DecorationKind::Background}};
  // Names match exactly, case included. A match returns from inside the loop, so reaching the end
  // means the kind is unknown.
  for (const auto& [name, value] : kKinds) {
    if (kind == name) return session.apply_edit(args, engine::RemovePageDecoration{value});
  }
  return base::err(ToolError::invalid_argument("unknown kind " + quoted(kind)));
}

}  // namespace vl::automation
