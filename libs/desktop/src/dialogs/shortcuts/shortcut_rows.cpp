/*
 * Builds the list afresh on each call: first the registry's commands that have a shortcut, then
 * fixed rows for keys outside the registry. Both kinds hold finished display text, already
 * translated, so the dialog only has to draw them.
 */
#include "shortcut_rows.hpp"

#include "command_table/commands.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/command_search.hpp"

namespace vl::desktop::dialogs {
namespace {

using command_table::Shortcut;
using commands::shortcut_label;

constexpr std::string_view kMinus = "\xE2\x88\x92";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

std::string both(const Shortcut& first, const Shortcut& second) {
  return shortcut_label(first) + " / " + shortcut_label(second);
}

// Menu labels can end in an ellipsis, which means nothing in this list. The loop takes off whole
// three-byte ellipses at the end only, so one inside the label stays.
std::string without_ellipsis(std::string_view label) {
  while (label.ends_with(kEllipsis)) label.remove_suffix(kEllipsis.size());
  return std::string(label);
}

}  // namespace

std::vector<ShortcutRow> shortcut_rows() {
  std::vector<ShortcutRow> rows;
  for (const command_table::Command& command : command_table::all()) {
    if (command.shortcut)
      rows.push_back({shortcut_label(*command.shortcut), without_ellipsis(i18n::tr(command.label))});
  }
  // Translates the description but takes the keys as they come, so callers pass keys already made
  // by shortcut_label(), tr() or key().
  const auto row = [&rows](std::string keys, std::string_view english) {
    rows.push_back({std::move(keys), std::string(i18n::tr(english))});
  };
  const auto key = [](std::string_view name) { return std::string(i18n::tr_key(name)); };
  row(both({"G", true}, {"G", true, true}), "Next / previous match");
  row(shortcut_label({"C", true}), "Copy selected text");
  row(std::string(i18n::tr("Double-click")), "Select a word");
  row(key("Esc"), "Clear selection / close find");
  row(shortcut_label({"0", true}), "Zoom to page level");
  // Pushed directly, since {key} must be filled in after translation; row() would look up the
  // filled text as if it were the English one.
  rows.push_back({both({"+", true}, {kMinus, true}), i18n::fill(i18n::tr("Zoom in / out (also pinch or {key}-scroll)"),
                                                                {{"key", commands::ctrl_label()}})});
  row(both({"+", true, true}, {kMinus, true, true}), "Rotate view");
  row(key("Home") + " / " + key("End"), "First / last page");
  row("\xE2\x86\x90 / \xE2\x86\x92, " + both({"\xE2\x86\x90", true}, {"\xE2\x86\x92", true}), "Previous / next page");
  row(std::string(i18n::tr("V")), "Select (V)");
  row(std::string(i18n::tr("H / Space (hold)")), "Hand (H)");
  row(key("Delete"), "Delete selected pages (Organize)");
  row(shortcut_label({"A", true}), "Select all pages (Organize)");
  return rows;
}

}  // namespace vl::desktop::dialogs
