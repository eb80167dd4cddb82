// The measuring panel in the tool panel's place: the tool choice, the
// reading of the measurement in progress, the label, snapping, the drawing
// scale with its calibration and viewport, the saved measurements and
// their export. Its actions run after it is drawn.
#include "measure_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "desktop/canvas/canvas.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/edits.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/measure_state.hpp"
#include "desktop/models/scale_inputs.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/panels.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "measure/limits.hpp"

namespace vl::desktop {
namespace {

// Limits in characters, not bytes: a label of 128 four-byte characters takes 512 bytes.
constexpr std::size_t kMaxLabelChars = 128;
constexpr std::size_t kMaxUnitChars = 12;
constexpr float kFieldWidth = 130;
constexpr float kUnitWidth = 64;
constexpr float kNumberWidth = 90;
constexpr float kListHeight = 140;
constexpr theme::Colour kErrorText{190, 50, 50, 255};
constexpr theme::Colour kWarningText{190, 120, 30, 255};

// Keeps the first count characters (UTF-8 sequences) of text.
void keep_chars(std::string& text, std::size_t count) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (seen++ == count) return text.resize(i);
  }
}

// A text wrapped at the panel's edge.
void paragraph(Widgets& widgets, const theme::Colour& colour, std::string_view text) {
  widgets.paragraph(text, ImGui::GetContentRegionAvail().x, colour);
}

// A one-line field with its caption, holding at most limit characters.
void text_row(Widgets& widgets, std::string_view caption, const char* id, std::string& text, float width,
              std::size_t limit) {
  widgets.text_input(std::string(i18n::tr(caption)) + "##" + id, text, false, {}, {ui_scale::px(width)});
  // Trimmed after the field has been drawn, on every frame, so text that was put there by other
  // code is held to the limit too.
  keep_chars(text, limit);
}

// Fields and checkboxes write straight into the view's MeasureState, but clicks that change the
// document, the page or the tool are only noted in chosen, apply, picked and export_now. The
// blocks at the end carry them out, once nothing here is still walking the document's list.
void draw_body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  ToolHost& tools = ctx.tools();
  DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) {
    widgets.label(i18n::tr("Open a PDF to measure it."));
    return;
  }
  measure_ui::MeasureState& m = measure_of(*view);
  // The payload is read as a measuring tool only under the Measure tag. With another tool, or
  // while calibrating, none of the three radios is lit.
  const std::optional<measure_ui::MeasureTool> current =
      tools.current().tag == QuickToolTag::Measure ? measure_ui::from_payload(tools.current().payload) : std::nullopt;
  std::optional<measure_ui::MeasureTool> chosen;
  for (const auto& [tool, caption] :
       {std::pair{measure_ui::MeasureTool::Distance, "Distance"},
        std::pair{measure_ui::MeasureTool::Perimeter, "Perimeter"}, std::pair{measure_ui::MeasureTool::Area, "Area"}}) {
    if (tool != measure_ui::MeasureTool::Distance) ImGui::SameLine();
    if (widgets.radio(i18n::tr(caption), current == tool)) chosen = tool;
  }
  const std::uint64_t page = view->canvas.current_page;
  // The scale fields are refilled only when the current page changes; doing so on every frame
  // would overwrite what the user is typing.
  if (m.scale_input_page != page) {
    m.scale_input_page = page;
    measure_ui::fill_scale_inputs(m, *document, page);
  }
  const theme::Colour& text = ctx.palette().text;
  paragraph(widgets, text,
            i18n::tr("Click vertices. Enter or double-click finishes a perimeter or area. Click the first point "
                     "to close an area."));
  paragraph(widgets, text, i18n::tr("Shift constrains to 45 degrees. Backspace removes a vertex. Escape cancels."));
  ImGui::Separator();

  widgets.label(i18n::tr("Measurement information"));
  if (!m.live_reading) {
    widgets.label(i18n::tr("Click the first point to begin."));
  } else {
    const measure::Reading& r = *m.live_reading;
    // A reading taken under a scale is shown with that scale's decimals; the panel's own setting
    // counts only where there is none.
    const int decimals = m.scale ? m.scale->precision : m.precision;
    widgets.label(r.label);
    widgets.label("X: " + number_text(r.delta_x, decimals, {}) + "   Y: " + number_text(r.delta_y, decimals, {}));
    widgets.label(std::string(i18n::tr("Angle")) + ": " + number_text(r.angle, 2, "\u00b0"));
    if (m.scale) widgets.label(measure_ui::scale_text(*m.scale));
  }
  text_row(widgets, "Label", "measure-label", m.label, kFieldWidth, kMaxLabelChars);

  ImGui::Separator();
  widgets.checkbox(i18n::tr("Snap to drawing"), m.snapping);
  if (m.snapping) {
    widgets.checkbox(i18n::tr("Endpoints"), m.snap_kinds.endpoints);
    ImGui::SameLine();
    widgets.checkbox(i18n::tr("Midpoints"), m.snap_kinds.midpoints);
    widgets.checkbox(i18n::tr("Intersections"), m.snap_kinds.intersections);
    ImGui::SameLine();
    widgets.checkbox(i18n::tr("Paths"), m.snap_kinds.paths);
    widgets.number(i18n::tr("Sensitivity"), m.sensitivity, 1, 20, ui_scale::px(kNumberWidth));
  }

  ImGui::Separator();
  widgets.label(i18n::tr("Drawing scale"));
  // Both lengths start at 1e-6 and not 0, since a scale cannot be formed from a zero length.
  widgets.number(" pt##page-length", m.page_length, 1e-6, 1e9, ui_scale::px(kNumberWidth));
  ImGui::SameLine();
  widgets.label("=");
  ImGui::SameLine();
  widgets.number("##real-distance", m.real_distance, 1e-6, 1e12, ui_scale::px(kNumberWidth));
  text_row(widgets, "Unit", "measure-unit", m.unit, kUnitWidth, kMaxUnitChars);
  // On a line of its own: beside the unit its caption ran past the panel.
  double decimals = m.precision;
  // The widget edits a double while the state holds a small integer, so the value is copied out
  // and written back only on a change. The cast drops any fraction: 2.7 becomes 2.
  if (widgets.number(std::string(i18n::tr("Decimals")) + " ##decimals", decimals, 0, measure::kMaxPrecision,
                     ui_scale::px(kNumberWidth))) {
    m.precision = static_cast<std::uint8_t>(decimals);
  }
  // Calibration goes through chosen like the three radios, and so starts with the same reset
  // below.
  if (widgets.button(i18n::tr("Calibrate from two points"))) chosen = measure_ui::MeasureTool::Calibrate;
  widgets.checkbox(i18n::tr("Entire page"), m.entire_page);
  if (!m.entire_page) {
    paragraph(widgets, text, i18n::tr("Viewport rectangle in page points (x, y, width, height)"));
    const char* names[] = {"X", "Y", "Width", "Height"};
    for (std::size_t i = 0; i < 4; ++i) {
      widgets.number(std::string(i18n::tr(names[i])) + ": ##viewport" + std::to_string(i), m.viewport_rect[i], 0, 1e9,
                     ui_scale::px(kNumberWidth));
    }
  }
  text_row(widgets, "Viewport", "measure-viewport", m.viewport_name, kFieldWidth, kMaxLabelChars);
  // Greyed unless the document may be commented on, since applying a scale edits the document.
  const bool apply = widgets.button(i18n::tr("Apply scale"), document->can_comment());
  // Drawn before the click on Apply is handled, so an error from that click appears on the next
  // frame.
  if (m.notice) paragraph(widgets, kErrorText, *m.notice);

  ImGui::Separator();
  // The list is read again only when the document's revision has moved on, not on every frame. A
  // failed read is kept in the same way, and its error stays until the next revision.
  if (!m.listing || m.listing->revision != document->revision()) {
    m.listing = measure_ui::ListingCache{document->revision(), document->measurements()};
  }
  // Holds a copy of the measurement, so it does not depend on the cached list.
  std::optional<measure::Measurement> picked;
  if (!m.listing->listing.ok()) {
    paragraph(widgets, kErrorText, m.listing->listing.error());
  } else {
    const measure::MeasurementList& list = m.listing->listing.value();
    widgets.label(std::string(i18n::tr("Saved measurements")) + ": " + std::to_string(list.measurements.size()));
    if (!list.unsupported.empty()) {
      paragraph(widgets, kWarningText,
                std::string(i18n::tr("Unsupported measurements")) + ": " + std::to_string(list.unsupported.size()));
      if (ImGui::IsItemHovered()) {
        std::string reasons;
        for (const measure::Unsupported& u : list.unsupported) reasons += (reasons.empty() ? "" : "\n") + u.reason;
        ImGui::SetTooltip("%s", reasons.c_str());
      }
    }
    // As tall as its rows up to kListHeight, then it scrolls. At a scale of 1 with rows of 24
    // pixels, 3 rows take 72, while 10 would need 240 and get 140.
    const float rows = static_cast<float>(list.measurements.size()) * ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("measurement-list", ImVec2(0, std::min(rows, ui_scale::px(kListHeight))));
    for (std::size_t i = 0; i < list.measurements.size(); ++i) {
      const measure::Measurement& item = list.measurements[i];
      // Pages count from 0 inside and from 1 on screen. The index after ## keeps two measurements
      // with the same page and text clickable apart.
      const std::string row = std::string(i18n::tr("Page")) + " " + std::to_string(item.page + 1) + ": " +
                              item.reading.label + " " + item.label + "##measurement" + std::to_string(i);
      if (widgets.button(row)) picked = item;
    }
    ImGui::EndChild();
  }
  const bool export_now = widgets.button(i18n::tr("Export measurements as CSV"));

  // The page number comes from the view, so it is checked against the document before an edit is
  // built for it.
  if (apply && page < document->view().pages.size()) {
    // Building the edit changes nothing in the document; bad input ends as the notice, and only a
    // good edit reaches apply.
    auto edit = measure_ui::scale_edit(m, *document, page);
    if (edit.ok()) {
      ctx.edits().apply(view->id, std::move(edit).value());
    } else {
      m.notice = edit.error();
    }
  }
  // Puts the saved reading and its scale where the live ones are shown, and goes back to the
  // default tool so that the next click on the page does not measure.
  if (picked) {
    canvas::go_to_page(*view, picked->page, document->view().pages.size());
    m.live_reading = picked->reading;
    m.scale = picked->scale;
    tools.current() = QuickTool{};
    tools.held().reset();
  }
  if (chosen) {
    // Reset comes before the switch, so the new tool does not start from the vertices or reading
    // of the previous one.
    m.reset();
    // The tool travels as a plain number in the payload, which from_payload turns back above on
    // the next frame.
    tools.current() = QuickTool{QuickToolTag::Measure, static_cast<std::uint64_t>(*chosen)};
    tools.held().reset();
  }
  if (export_now) ctx.requests().ask(ctx, ExportMeasurements{});
}

}  // namespace

void MeasurePanel::attach(CommandTable&, Requests& requests) {
  // The panel's button and the tool's "measure.export" ask for it.
  requests.answer<ExportMeasurements>([](Ctx& ctx, ExportMeasurements) { export_measurements(ctx); });
  // Only asked for by the export, not answered here; another unit has to provide the save dialog.
  requests.expect<ChooseSaveFile>();
}

void MeasurePanel::draw(Ctx& ctx, canvas::Rect area) {
  ImGui::SetCursorScreenPos(ImVec2(area[0], area[1]));
  // The area holds left, top, right and bottom, so the size is a difference. It is kept at 1 or
  // more because ImGui reads a child size of 0 as all the space left and a negative one as a
  // margin from the far edge.
  ImGui::BeginChild("measure-panel", ImVec2(std::max(area[2] - area[0], 1.0f), std::max(area[3] - area[1], 1.0f)));
  draw_body(ctx);
  // ImGui needs EndChild for each BeginChild, even when the child is not visible, so the early
  // return for a missing document stays inside draw_body.
  ImGui::EndChild();
}

}  // namespace vl::desktop
