/*
 * Turns the status entries of the command table into what the hub's list and pages show. Status
 * texts are kept as English keys: hover_text and badge return them untranslated, while
 * command_note translates the hover text it builds and leaves the badge for the painter to
 * translate. Nothing is stored here; page_of alone changes something, the caller's id.
 */
#include "hub_rows.hpp"

#include <algorithm>

#include "desktop/i18n.hpp"

namespace vl::desktop::tool_hub {
namespace {

using Kind = command_table::ToolStatus::Kind;

constexpr std::string_view kNotAvailable = "Not available in this preview";
constexpr std::string_view kUnavailable = "Unavailable";

// Exports whose labels promise more than they do.
struct Explanation {
  std::string_view command;
  std::string_view text;
};
// Looked up by command in command_note, and only for a command that is ready; one without an entry
// shows its label instead.
constexpr Explanation kExplanations[] = {
    {"export.xlsx", "Editable text cells, one sheet per page. Images and formulas are not reconstructed."},
    {"export.pptx", "Editable text boxes and extracted images. Vector artwork is omitted; layout is approximate."},
    {"export.ps", "All pages rendered at 144 dpi into PostScript."},
    {"export.eps", "The first page rendered at 144 dpi into EPS."},
    {"comment.attach", "Select this tool, then click a page to choose a file to embed in the PDF."},
};

}  // namespace

// The minimum matters for a table shorter than kShortList, as taking more elements than a span
// holds is undefined. With 10 tools both lists show 10.
std::span<const command_table::ToolHubEntry> listed(bool expanded) {
  const std::span<const command_table::ToolHubEntry> all = command_table::tools();
  return expanded ? all : all.first(std::min(all.size(), kShortList));
}

std::string_view hover_text(command_table::ToolStatus status) {
  switch (status.kind) {
    case Kind::Available: return "Available";
    case Kind::Planned: return kNotAvailable;
    case Kind::NeedsAiProvider: return "Optional: needs an AI provider you configure";
  }
  return "Available";
}

std::string_view badge(command_table::ToolStatus status) {
  switch (status.kind) {
    case Kind::Available: return "Ready";
    case Kind::Planned: return kUnavailable;
    case Kind::NeedsAiProvider: return "AI";
  }
  return "Ready";
}

// Clearing the id makes the caller fall back to the list, and later calls return at the first line
// without a search.
const command_table::ToolHubEntry* page_of(std::optional<std::string>& id) {
  if (!id) return nullptr;
  const command_table::ToolHubEntry* tool = command_table::find_tool(*id);
  if (!tool) id.reset();
  return tool;
}

// The first reason that applies wins: the status in the table, then a missing handler, then a
// refusal. A planned command is thus called unavailable even if it has a handler.
CommandNote command_note(const command_table::ToolHubItem& item, bool handled,
                         const std::optional<std::string>& refusal) {
  if (item.status.kind != Kind::Available) {
    return {false, std::string(i18n::tr(hover_text(item.status))), badge(item.status)};
  }
  if (!handled) return {false, std::string(i18n::tr(kNotAvailable)), kUnavailable};
  // The refusal is passed on as it came, without translating it here.
  if (refusal) return {false, *refusal, std::nullopt};
  const auto* found = std::find_if(std::begin(kExplanations), std::end(kExplanations),
                                   [&](const Explanation& e) { return e.command == item.command; });
  return {true, std::string(i18n::tr(found != std::end(kExplanations) ? found->text : item.label)), badge(item.status)};
}

}  // namespace vl::desktop::tool_hub
