/*
 * Translates quick tools into text ids and ids back into tools. Reading an id tries the fixed
 * names first, then the measure and fill prefixes, and treats what remains as a comment tool. The
 * two directions do not cover the same set: redaction, text, custom stamp and signature tools are
 * given ids, but quick_tool_named has no branch for them and passes such ids to the comment
 * lookup.
 */
#include "desktop/models/quick_tool_names.hpp"

#include <utility>

#include "desktop/comment_styles.hpp"
#include "desktop/models/fill_sign_tools.hpp"
#include "desktop/models/measure_state.hpp"

namespace vl::desktop {

std::optional<std::string> quick_tool_id(const QuickTool& tool) {
  switch (tool.tag) {
    case QuickToolTag::None: return "select";
    case QuickToolTag::Hand: return "hand";
    // The payload is checked before it is cast, with Eraser as the highest value accepted, so a
    // CommentTool placed after Eraser would get no id until this limit moves. The prefix is cut
    // off by length without being compared, so command ids have to begin with it.
    case QuickToolTag::Comment: {
      // The command id without its "comment." prefix.
      if (tool.payload > static_cast<std::uint64_t>(CommentTool::Eraser)) return std::nullopt;
      constexpr std::string_view kPrefix = "comment.";
      return std::string(comments::command_id(static_cast<CommentTool>(tool.payload)).substr(kPrefix.size()));
    }
    case QuickToolTag::Measure: {
      const std::optional<measure_ui::MeasureTool> measuring = measure_ui::from_payload(tool.payload);
      if (!measuring) return std::nullopt;
      return "measure-" + std::string(measure_ui::name(*measuring));
    }
    case QuickToolTag::Crop: return "crop";
    case QuickToolTag::FillSign: {
      const std::optional<fill_sign::FillSignTool> fill = fill_sign::current_tool(tool);
      if (!fill) return std::nullopt;
      // Swaps one prefix for another, "sign.fill.x" becoming "fill-x"; quick_tool_named reverses
      // this, so both places must change together.
      return "fill-" + std::string(fill_sign::command_id(*fill).substr(std::string_view("sign.fill.").size()));
    }
    case QuickToolTag::Redact: return "redact";
    case QuickToolTag::AddText: return "add-text";
    case QuickToolTag::EditText: return "edit-text";
    // The payload is part of the id, so payload 3 gives "custom-stamp-3".
    case QuickToolTag::CustomStamp: return "custom-stamp-" + std::to_string(tool.payload);
    case QuickToolTag::Link: return "link";
    // One tag serves two tools, and a payload other than zero makes it the certifying one.
    case QuickToolTag::SignatureBox: return tool.payload != 0 ? "certify" : "sign";
    case QuickToolTag::MarqueeZoom: return "marquee-zoom";
    case QuickToolTag::Snapshot: return "snapshot";
    case QuickToolTag::ColumnSelect: return "column-select";
    default: return std::nullopt;
  }
}

std::optional<QuickTool> quick_tool_named(std::string_view id) {
  static constexpr std::pair<std::string_view, QuickToolTag> kPlain[] = {{"select", QuickToolTag::None},
                                                                         {"hand", QuickToolTag::Hand},
                                                                         {"crop", QuickToolTag::Crop},
                                                                         {"link", QuickToolTag::Link},
                                                                         {"marquee-zoom", QuickToolTag::MarqueeZoom},
                                                                         {"snapshot", QuickToolTag::Snapshot},
                                                                         {"column-select", QuickToolTag::ColumnSelect}};
  for (const auto& [name, tag] : kPlain) {
    if (id == name) return QuickTool{tag};
  }
  if (id.starts_with("measure-")) {
    // 8 is the length of "measure-", as 5 is that of "fill-" below. Once a prefix matches, an
    // unknown remainder gives nothing and is not tried as a comment tool.
    const std::optional<measure_ui::MeasureTool> measuring = measure_ui::parse(id.substr(8));
    if (!measuring) return std::nullopt;
    return QuickTool{QuickToolTag::Measure, static_cast<std::uint64_t>(*measuring)};
  }
  if (id.starts_with("fill-")) {
    const std::optional<fill_sign::FillSignTool> fill =
        fill_sign::tool_from_command("sign.fill." + std::string(id.substr(5)));
    if (!fill) return std::nullopt;
    return fill_sign::quick_tool(*fill);
  }
  // Comment tools have no prefix of their own in these ids, so this lookup has to come last.
  const std::optional<CommentTool> comment = comments::tool_from_id("comment." + std::string(id));
  // Attach is refused here even if the lookup knows it, so it cannot be chosen through an id.
  if (!comment || *comment == CommentTool::Attach) return std::nullopt;
  return QuickTool{QuickToolTag::Comment, static_cast<std::uint64_t>(*comment)};
}

}  // namespace vl::desktop
