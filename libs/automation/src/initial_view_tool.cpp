// doc_initial_view: how a document opens, read and changed setting by
// setting; a change is one engine edit ("Change initial view").
#include <algorithm>
#include <array>
#include <charconv>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

using organize::view::InitialView;
using organize::view::Magnification;
using organize::view::PageLayout;
using organize::view::PageMode;

// The magnification a percentage may take.
constexpr double kMinPercent = 1;
// A number outside the range is clamped, not refused: 0 becomes 1 and 10000 becomes 6400.
constexpr double kMaxPercent = 6400;

// One value of a setting: its argument text and the name it is reported by.
template <typename T>
struct Named {
  std::string_view argument;
  std::string_view reported;
  T value;
};

// The first row doubles as the answer for a value that has no row (see reported), so the plainest
// choice has to stay first in this table and in the two below.
constexpr Named<PageMode> kNavigation[] = {{"page", "PageOnly", PageMode::UseNone},
                                           {"bookmarks", "Bookmarks", PageMode::UseOutlines},
                                           {"pages", "Pages", PageMode::UseThumbs},
                                           {"attachments", "Attachments", PageMode::UseAttachments},
                                           {"layers", "Layers", PageMode::UseOC}};
// In PDF, TwoPageLeft puts odd-numbered pages on the left and TwoPageRight puts them on the right.
// With the latter page 1 stands alone like a cover, which is why the "cover" names map to the
// Right values.
constexpr Named<PageLayout> kLayouts[] = {
    {"default", "Default", PageLayout::Default},
    {"single", "SinglePage", PageLayout::SinglePage},
    {"continuous", "SinglePageContinuous", PageLayout::OneColumn},
    {"two_up", "TwoUp", PageLayout::TwoPageLeft},
    {"two_up_continuous", "TwoUpContinuous", PageLayout::TwoColumnLeft},
    {"two_up_cover", "TwoUpCoverPage", PageLayout::TwoPageRight},
    {"two_up_continuous_cover", "TwoUpContinuousCoverPage", PageLayout::TwoColumnRight}};
// Percent has no row because it carries a number: read_magnification and zoom_text both deal with
// it before they look in this table.
constexpr Named<Magnification::Kind> kZooms[] = {{"default", "Default", Magnification::Kind::Default},
                                                 {"actual", "ActualSize", Magnification::Kind::ActualSize},
                                                 {"fit_page", "FitPage", Magnification::Kind::FitPage},
                                                 {"fit_width", "FitWidth", Magnification::Kind::FitWidth},
                                                 {"fit_height", "FitHeight", Magnification::Kind::FitHeight},
                                                 {"fit_visible", "FitVisible", Magnification::Kind::FitVisible}};

// Returns the row itself, or null for an unknown text, so the caller can word its own error. The
// comparison is exact and case-sensitive: "Single" does not find "single". The pointer refers into
// the table passed in and is valid as long as that table is.
template <typename T, std::size_t N>
const Named<T>* by_argument(const Named<T> (&table)[N], std::string_view text) {
  const auto* found =
      std::find_if(std::begin(table), std::end(table), [&](const auto& row) { return row.argument == text; });
  return found == std::end(table) ? nullptr : found;
}

// The reverse lookup, from value to reported name. It cannot fail: a value without a row is
// reported as the first row's name, so a new enum value needs a row here to be told apart from the
// default.
template <typename T, std::size_t N>
std::string_view reported(const Named<T> (&table)[N], T value) {
  for (const auto& row : table) {
    if (row.value == value) return row.reported;
  }
  return table[0].reported;
}

// A named setting: absent keeps the current value; an unknown text fails
// with "unknown {name} {value}".
template <typename T, std::size_t N>
base::Status<ToolError> read_named(const Json& args, std::string_view name, const Named<T> (&table)[N], T& value) {
  VL_TRY(const auto text, args::opt_str(args, name));
  if (!text) return base::ok_status<ToolError>();
  const Named<T>* row = by_argument(table, *text);
  if (row == nullptr)
    return base::err(ToolError::invalid_argument("unknown " + std::string(name) + " " + quoted(*text)));
  // Written only after a match, so a failed read leaves the caller's value as it was.
  value = row->value;
  return base::ok_status<ToolError>();
}

// Takes either a JSON number, meaning a percentage, or one of the names in kZooms. A percentage
// sent as a string, such as "150", is looked up as a name and refused. An absent argument keeps
// the current zoom.
base::Status<ToolError> read_magnification(const Json& args, Magnification& zoom) {
  const Json* value = args::get(args, "magnification");
  if (value == nullptr) return base::ok_status<ToolError>();
  if (value->is_number()) {
    zoom = {Magnification::Kind::Percent, std::clamp(value->get<double>(), kMinPercent, kMaxPercent)};
    return base::ok_status<ToolError>();
  }
  if (!value->is_string()) return base::err(ToolError::invalid_argument("magnification is a name or a percentage"));
  const std::string& text = value->get_ref<const std::string&>();
  const Named<Magnification::Kind>* row = by_argument(kZooms, text);
  if (row == nullptr)
    return base::err(ToolError::invalid_argument("unknown magnification " + quoted(std::string_view(text))));
  // The old percent is carried along, so naming the kind already in force leaves zoom exactly as
  // it was and does not by itself count as a change in doc_initial_view.
  zoom = {row->value, zoom.percent};
  return base::ok_status<ToolError>();
}

// "Percent(150.0)": the shortest text that reads back, with a fraction.
std::string zoom_text(const Magnification& zoom) {
  // Percent must be kept away from the table: it has no row there and would come out as "Default".
  if (zoom.kind != Magnification::Kind::Percent) return std::string(reported(kZooms, zoom.kind));
  // The shortest form of a double takes at most 24 characters, so 32 are enough and the error code
  // of to_chars needs no check.
  std::array<char, 32> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), zoom.percent).ptr;
  std::string number(digits.data(), end);
  // to_chars writes 150 as "150", which becomes "150.0", while 87.5 already has its fraction. A
  // number in exponent form is left alone, since ".0" after the exponent would no longer read as a
  // number.
  if (number.find_first_of(".e") == std::string::npos) number += ".0";
  return "Percent(" + number + ")";
}

// True for an empty text as well, since all_of holds on an empty range. The range from tab to
// carriage return covers newline, vertical tab and form feed, and comparing characters directly
// keeps the test independent of the locale.
bool blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Shows a view in the reported names, not the argument names: a layout set with "two_up" is
// answered as "TwoUp". The page is stored from 0 and shown from 1, and a missing language is null.
Json view_record(const InitialView& view) {
  return Json{{"navigation", reported(kNavigation, view.page_mode)},
              {"layout", reported(kLayouts, view.page_layout)},
              {"magnification", zoom_text(view.magnification)},
              {"page", view.page + 1},
              {"fit_window", view.fit_window},
              {"center_window", view.center_window},
              {"full_screen", view.full_screen},
              {"display_title", view.display_title},
              {"hide_menubar", view.hide_menubar},
              {"hide_toolbar", view.hide_toolbar},
              {"hide_window_ui", view.hide_window_ui},
              {"language", view.language ? Json(*view.language) : Json(nullptr)},
              {"binding", view.right_to_left ? "right" : "left"}};
}

}  // namespace

// Copies the current view, lays the given arguments over the copy and applies the result as one
// edit if anything differs. The arguments for the settings are all read before the edit, so a bad
// one returns an error with the document untouched. A call without settings is a plain read.
JsonResult doc_initial_view(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // A document with no initial view of its own is treated as having the default one, so asking for
  // the defaults there is no change.
  const InitialView current = document->initial_view().value_or(InitialView{});
  InitialView wanted = current;
  VL_CHECK(read_named(args, "navigation", kNavigation, wanted.page_mode));
  VL_CHECK(read_named(args, "layout", kLayouts, wanted.page_layout));
  VL_CHECK(read_magnification(args, wanted.magnification));
  VL_TRY(const auto page, args::opt_int(args, "page"));
  // Arguments count from 1 and the view from 0: 3 is stored as 2. Raising the number to at least 1
  // first keeps 0 or a negative one from wrapping round in the unsigned field; both mean the first
  // page.
  if (page) wanted.page = static_cast<std::uint64_t>(std::max<std::int64_t>(*page, 1) - 1);
  // Pairs each argument name with the member it sets, so one loop serves all the switches. A new
  // switch needs a row here and an entry in view_record.
  const std::pair<std::string_view, bool InitialView::*> kFlags[] = {
      {"fit_window", &InitialView::fit_window},        {"center_window", &InitialView::center_window},
      {"full_screen", &InitialView::full_screen},      {"display_title", &InitialView::display_title},
      {"hide_menubar", &InitialView::hide_menubar},    {"hide_toolbar", &InitialView::hide_toolbar},
      {"hide_window_ui", &InitialView::hide_window_ui}};
  for (const auto& [name, flag] : kFlags) {
    VL_TRY(const auto value, args::opt_bool(args, name));
    // This tests whether the argument was given, not whether it is true, so an explicit false
    // switches the setting off.
    if (value) wanted.*flag = *value;
  }
  VL_TRY(const auto language, args::opt_str(args, "language"));
  // Three cases: an absent argument keeps the language, a blank one removes it, and other text
  // replaces it.
  if (language) wanted.language = blank(*language) ? std::nullopt : std::optional<std::string>(*language);
  VL_TRY(const auto binding, args::opt_str(args, "binding"));
  if (binding) {
    if (*binding != "left" && *binding != "right") {
      return base::err(ToolError::invalid_argument("binding is left or right, not " + quoted(*binding)));
    }
    wanted.right_to_left = *binding == "right";
  }
  Json result = Json::object();
  // Equal views skip the edit, so a read or a repeated setting adds no undo step. The answer then
  // holds just initial_view; after an edit, initial_view is added to what apply_edit returned.
  if (wanted != current) {
    VL_TRY(result, session.apply_edit(args, engine::SetInitialView{wanted}));
  }
  result["initial_view"] = view_record(wanted);
  return result;
}

}  // namespace vl::automation
