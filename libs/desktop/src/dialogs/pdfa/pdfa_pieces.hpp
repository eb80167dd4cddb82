// What the PDF/A dialog is made of: the conformance-level row, the findings
// list in its scroll area, the button row, the texts of a finding and of
// the document's declared conformance, and the engine calls that check a
// document and read what it declares.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"
#include "engine/session.hpp"
#include "preflight/finding.hpp"
#include "preflight/level.hpp"

namespace vl::desktop::standards_ui {

using Findings = std::vector<preflight::Finding>;

// The levels in the order the drop-down lists them.
inline constexpr std::array<preflight::PdfaLevel, 2> kLevelChoices = {preflight::PdfaLevel::Pdfa2b,
                                                                      preflight::PdfaLevel::Pdfa3b};

// What the button row asks the dialog to do.
enum class Action : std::uint8_t { Verify, SaveAsPdfa };

// " (page {p})" for a 0-based page index, with its leading blank.
std::string page_suffix(std::size_t page);

// The {shown} of "Declared conformance: {shown}": the declared label, or
// "none" (translated) when nothing is declared.
std::string declared_shown(const std::optional<preflight::PdfaId>& declared);
// The level of the drop-down that the declared part names, whatever its
// conformance letter (a PDF/A-2u file is held to 2b's rules too); none for
// a part the dialog does not offer, or nothing declared.
std::optional<preflight::PdfaLevel> declared_level(const std::optional<preflight::PdfaId>& declared);

// A finding's two lines: its message with its page, and its clause with
// "  · not fixable here" when the program can't fix it.
struct FindingLines {
  std::string message;
  std::string clause;
};
FindingLines finding_lines(const preflight::Finding& finding);

// The name the save dialog proposes for the PDF/A copy of a document
// named stem (without its extension): "{stem} (PDF-A).pdf".
std::string copy_name(std::string_view stem);

// How many findings a PDF/A copy can't be rid of.
std::size_t unfixable_count(const Findings& findings);

// "Conformance level:" and the drop-down of the levels (id pdfa-level);
// true when another level was chosen.
bool level_row(Widgets& widgets, preflight::PdfaLevel& level);
// The findings of the last check (none before one) for the level chosen.
void findings_list(Widgets& widgets, preflight::PdfaLevel level, const std::optional<Findings>& report,
                   const theme::Palette& palette);
// findings_list across the available width, scrolling past 260 points.
void findings_scroll(Widgets& widgets, preflight::PdfaLevel level, const std::optional<Findings>& report,
                     const theme::Palette& palette);
// "Save as PDF/A" at the right edge, "Verify" and "Close" to its left.
void button_row(Widgets& widgets, std::optional<Action>& requested, bool& close, const theme::Palette& palette);

// The PDF/A check of the document for the level; none when the document
// can't be read for checking.
std::optional<Findings> check_document(const engine::Document& document, preflight::PdfaLevel level);
// What the document declares about itself; none when it can't be read.
std::optional<preflight::Conformance> read_declared(const engine::Document& document);

}  // namespace vl::desktop::standards_ui
