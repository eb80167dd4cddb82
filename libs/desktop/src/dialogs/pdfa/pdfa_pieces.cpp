/*
 * Draws the parts of the PDF/A dialog and makes the texts they show. The functions keep no state
 * of their own: the dialog passes in its level, findings and request, and the rows report back
 * through references or a return value. findings_scroll() measures the list with list_height() and
 * then draws it with findings_list(); both take their texts from finding_lines(), so the measured
 * and drawn messages agree. Throughout, absent findings mean "not checked" and an empty list means
 * "nothing found".
 */
#include "pdfa_pieces.hpp"

#include <imgui.h>

#include <string_view>

#include "desktop/i18n.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "shared/button_row.hpp"

namespace vl::desktop::standards_ui {
namespace {

using ui_scale::px;

constexpr float kListMinHeight = 120;
constexpr float kScrollMaxHeight = 260;
constexpr float kComboWidth = 140;
constexpr float kSmallText = 12;

// The height the list takes at this wrap width, to size its scroll area.
float list_height(const std::optional<Findings>& report, float wrap) {
  const float line = ImGui::GetTextLineHeightWithSpacing();
  // Without findings the list is one sentence, counted as one line.
  if (!report || report->empty()) return line;
  float height = 0;
  for (const preflight::Finding& finding : *report) {
    // Each finding counts its message as wrapped, one line for the clause and the spacing between
    // items. A change to what findings_list() draws per finding needs the same change here.
    const FindingLines lines = finding_lines(finding);
    height +=
        ImGui::CalcTextSize(lines.message.c_str(), nullptr, false, wrap).y + line + ImGui::GetStyle().ItemSpacing.y;
  }
  return height;
}

}  // namespace

std::string page_suffix(std::size_t page) { return " (page " + std::to_string(page + 1) + ")"; }

std::string declared_shown(const std::optional<preflight::PdfaId>& declared) {
  return declared ? declared->label() : std::string(i18n::tr("none"));
}

std::optional<preflight::PdfaLevel> declared_level(const std::optional<preflight::PdfaId>& declared) {
  if (!declared) return std::nullopt;
  // Only the part is compared. A declared part 2 with any letter gives Pdfa2b, while part 1
  // matches no choice and gives none, so the caller falls back to its own default.
  for (const preflight::PdfaLevel level : kLevelChoices) {
    if (level.part() == declared->part) return level;
  }
  return std::nullopt;
}

// For page index 4 the message ends in " (page 5)"; a finding without a page keeps its message
// unchanged. The clause always begins with "ISO 19005 ", and the note is added only to findings
// that can't be fixed.
FindingLines finding_lines(const preflight::Finding& finding) {
  FindingLines lines{finding.message, "ISO 19005 " + std::string(finding.clause)};
  if (finding.page) lines.message += page_suffix(*finding.page);
  if (!finding.fixable) lines.clause += std::string("  \u00b7 ") + std::string(i18n::tr("not fixable here"));
  return lines;
}

std::string copy_name(std::string_view stem) { return std::string(stem) + " (PDF-A).pdf"; }

std::size_t unfixable_count(const Findings& findings) {
  return static_cast<std::size_t>(
      std::count_if(findings.begin(), findings.end(), [](const preflight::Finding& f) { return !f.fixable; }));
}

bool level_row(Widgets& widgets, preflight::PdfaLevel& level) {
  const std::string_view label = i18n::tr("Conformance level:");
  // The label on the drop-down's text line.
  widgets.field_label(label);
  ImGui::SameLine();
  std::vector<std::string> names;
  // Stays 0, the first choice, if the level is not among those offered.
  std::size_t chosen = 0;
  for (const preflight::PdfaLevel each : kLevelChoices) {
    // The size before the push is the index this name is about to get.
    if (each == level) chosen = names.size();
    names.emplace_back(each.label());
  }
  // The index is checked against kLevelChoices before it is used there; on false the caller's
  // level is untouched.
  if (!widgets.combo("##pdfa-level", names, chosen, px(kComboWidth), {}, label) || chosen >= kLevelChoices.size()) {
    return false;
  }
  level = kLevelChoices[chosen];
  return true;
}

void findings_list(Widgets& widgets, preflight::PdfaLevel level, const std::optional<Findings>& report,
                   const theme::Palette& palette) {
  // Taken inside the scroll area, so the text wraps within its padding.
  const float wrap = ImGui::GetContentRegionAvail().x;
  if (!report) return widgets.paragraph(i18n::tr("Verify to see what the document needs."), wrap, palette.text_muted);
  if (report->empty()) {
    return widgets.paragraph(
        i18n::fill(i18n::tr("No problems found: the document conforms to {level}."), {{"level", level.label()}}), wrap,
        palette.text);
  }
  for (std::size_t i = 0; i < report->size(); ++i) {
    // Two findings may read alike; each keeps its own widgets.
    ImGui::PushID(static_cast<int>(i));
    const FindingLines lines = finding_lines((*report)[i]);
    widgets.paragraph(lines.message, wrap, palette.text);
    {
      const theme::FontScope small(theme::medium(kSmallText));
      widgets.paragraph(lines.clause, wrap, palette.text_muted);
    }
    ImGui::PopID();
  }
}

void findings_scroll(Widgets& widgets, preflight::PdfaLevel level, const std::optional<Findings>& report,
                     const theme::Palette& palette) {
  const float width = ImGui::GetContentRegionAvail().x;
  const float margin = px(6);
  // The margin counts twice each way: the text wraps between the left and right one, and the
  // height includes the top and bottom one.
  const float content = list_height(report, width - 2 * margin) + 2 * margin;
  // At scale 1 a content height of 60 still gets 120, 200 gets 200, and 400 gets 260 and scrolls.
  const float height = std::clamp(content, px(kListMinHeight), px(kScrollMaxHeight));
  // The dialogs' framed areas use the hover fill: the panel colour is the
  // dialog's own background.
  ImGui::PushStyleColor(ImGuiCol_ChildBg, theme::packed(palette.hover_fill));
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, px(8));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
  // A child window without a border ignores WindowPadding unless this flag is set; the margin
  // measured above would then be missing.
  ImGui::BeginChild("pdfa-findings", ImVec2(width, height), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
  findings_list(widgets, level, report, palette);
  ImGui::EndChild();
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor();
}

void button_row(Widgets& widgets, std::optional<Action>& requested, bool& close, const theme::Palette& palette) {
  // Laid out from the right edge: the primary button last in reading order.
  const std::string_view pressed = desktop::button_row(widgets, palette, 0, "Save as PDF/A", {"Verify", "Close"});
  // The names compared are the English ones handed to the row, so both places must change
  // together.
  if (pressed == "Close") close = true;
  if (pressed == "Verify") requested = Action::Verify;
  if (pressed == "Save as PDF/A") requested = Action::SaveAsPdfa;
}

std::optional<Findings> check_document(const engine::Document& document, preflight::PdfaLevel level) {
  // A document the file layer can't read has no findings to give.
  if (!document.pdfa_conformance()) return std::nullopt;
  // An empty result is a real answer, "nothing found", unlike the none returned above.
  return document.preflight(level);
}

std::optional<preflight::Conformance> read_declared(const engine::Document& document) {
  return document.pdfa_conformance();
}

}  // namespace vl::desktop::standards_ui
