// page_number: new page labels for a range of pages.
#include <algorithm>
#include <limits>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

using organize::labels::LabelStyle;

// Exact, case-sensitive match; nullopt lets the caller tell an unknown name from "none", which is
// a real style.
std::optional<LabelStyle> label_style(std::string_view text) {
  constexpr std::pair<std::string_view, LabelStyle> kStyles[] = {
      {"decimal", LabelStyle::Decimal},        {"upper-roman", LabelStyle::UpperRoman},
      {"lower-roman", LabelStyle::LowerRoman}, {"upper-alpha", LabelStyle::UpperAlpha},
      {"lower-alpha", LabelStyle::LowerAlpha}, {"none", LabelStyle::None}};
  for (const auto& [name, style] : kStyles) {
    if (name == text) return style;
  }
  return std::nullopt;
}

}  // namespace

// Checks the range and style, applies one NumberPages edit, then adds the resulting labels to the
// edit's summary.
JsonResult page_number(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // Signed, so negative arguments compare correctly against it.
  const auto count = static_cast<std::int64_t>(document->view().pages.size());
  VL_TRY(const std::int64_t from, args::req_int(args, "from"));
  VL_TRY(const std::int64_t to, args::req_int(args, "to"));
  // In a document without pages count is 0, so no range can pass. Passing also guarantees that
  // from - 1 and to - 1 below are not negative.
  if (from < 1 || from > to || to > count) {
    return base::err(ToolError::invalid_argument("from and to must satisfy 1 \u2264 from \u2264 to \u2264 " +
                                                 std::to_string(count)));
  }
  VL_TRY(const auto style_text, args::opt_str(args, "style"));
  LabelStyle style = LabelStyle::Decimal;
  // An absent style means decimal, but a style that is given and not recognised is refused.
  if (style_text) {
    const auto named = label_style(*style_text);
    if (!named) return base::err(ToolError::invalid_argument("unknown style " + quoted(*style_text)));
    style = *named;
  }
  VL_TRY(const auto prefix, args::opt_str(args, "prefix"));
  VL_TRY(const auto start, args::opt_int(args, "start"));
  // Out-of-range starts are clamped, not refused.
  const auto first_number = static_cast<std::uint32_t>(
      std::clamp<std::int64_t>(start.value_or(1), 1, std::numeric_limits<std::uint32_t>::max()));
  // The edit takes zero-based positions with both ends included: from 3 to 5 is sent as 2 and 4.
  VL_TRY(Json summary,
         session.apply_edit(args,
                            engine::NumberPages{std::string(prefix.value_or("")), static_cast<std::uint64_t>(from - 1),
                                                static_cast<std::uint64_t>(to - 1), first_number, style}));
  // Looked up again after the edit so the labels come from the document as it now stands, not
  // through the pointer obtained before.
  VL_TRY(const engine::Document* changed, session.doc_arg(args));
  Json labels = Json::array();
  // Lists the label of every page, not just those in the range.
  for (const auto& page : changed->view().pages) labels.push_back(page.label);
  summary["labels"] = std::move(labels);
  return summary;
}

}  // namespace vl::automation
