/*
 * Shows a certificate chain beside the details of one chosen certificate, and carries out requests
 * to trust or export a certificate. A ShowCertificates request replaces the chain and resets the
 * selection and the tab, after which body() draws both columns on each frame. The trust and export
 * buttons only set a copy of the certificate aside in trust_ or export_, which upkeep() then takes
 * and acts on. An export first asks for a path, and the file is written in the callback that
 * receives it.
 */
#include "certificate_viewer_dialog.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "base/bytes.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/i18n.hpp"
#include "desktop/models/certificate_texts.hpp"
#include "desktop/requests/certificates.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "dialogs/certificate_viewer/certificate_rows.hpp"
#include "platform/staging.hpp"
#include "shared/button_row.hpp"

namespace vl::desktop {
namespace {

using sign::x509::Certificate;
using ui_scale::px;

// Sizes before scaling by px(). kIndent applies once per step down the chain.
constexpr float kChainWidth = 200;
constexpr float kDetailsWidth = 440;
constexpr float kColumnGap = 16;
constexpr float kIndent = 12;
constexpr float kLabelWidth = 110;

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

// Label and value rows; labels are looked up as the certificate's, values
// wrap within the column.
void rows(Widgets& widgets, const theme::Palette& palette, CertificateTab tab,
          const std::vector<certificate_rows::Row>& shown) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(px(6), px(2.5f)));
  // The tab number gives Summary (cert-rows0) and Details (cert-rows1) separate table state in
  // ImGui.
  const std::string id = "cert-rows" + std::to_string(static_cast<int>(tab));
  if (!ImGui::BeginTable(id.c_str(), 2, ImGuiTableFlags_SizingFixedFit, ImVec2(px(kDetailsWidth), 0))) {
    // The padding was pushed before BeginTable, so this early return has to pop it too.
    ImGui::PopStyleVar();
    return;
  }
  ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, px(kLabelWidth));
  // Comes to 318 before scaling (440 - 110 - 12). The value paragraphs below use the same width,
  // so text wraps at the column's edge.
  ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthFixed, px(kDetailsWidth - kLabelWidth - 12));
  for (const certificate_rows::Row& row : shown) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    widgets.paragraph(i18n::current().tr_ctx("certificate", row.label), px(kLabelWidth), palette.text_secondary);
    ImGui::TableNextColumn();
    widgets.paragraph(row.value, px(kDetailsWidth - kLabelWidth - 12), palette.text);
  }
  ImGui::EndTable();
  ImGui::PopStyleVar();
}

// The PEM text is made up front and moved into the callback, which therefore holds no reference to
// the certificate. That matters because upkeep() passes a local that ends with its own scope.
void export_certificate(Ctx& ctx, engine::DocumentId document, const Certificate& certificate) {
  ctx.requests().ask(
      ctx, ChooseSaveFile{document,
                          certificates::export_name(certificate),
                          {},
                          [pem = certificate.to_pem()](Ctx& chosen_in, const std::filesystem::path& path) {
                            // Success and failure both end in a notice, sent through the context
                            // given to the callback; the ctx of the original call is not captured.
                            const auto written = platform::staging::replace_file(path, base::as_bytes(pem),
                                                                                 platform::staging::NameForm::Desktop);
                            if (written.ok()) {
                              chosen_in.notices().notify("Saved {name}", {{"name", path.string()}});
                            } else {
                              chosen_in.notices().notify("Couldn't save: {e}", {{"e", written.error().message}});
                            }
                          }});
}

}  // namespace

void CertificateViewerDialog::attach(CommandTable&, Requests& requests) {
  // Names the request that export_certificate() sends and this unit does not answer itself.
  requests.expect<ChooseSaveFile>();
  requests.answer<ShowCertificates>([this](Ctx& ctx, ShowCertificates asked) {
    // An empty chain is ignored and leaves the current one in place, so the selection reset to 0
    // below always has a certificate to show.
    if (asked.chain.empty()) return;
    chain_ = std::move(asked.chain);
    document_ = asked.document;
    selected_ = 0;
    tab_ = CertificateTab::Summary;
    ctx.dialogs().open(Dialog{DialogKind::CertificateViewer});
  });
  // Trust and export requests act directly: they neither open the dialog nor touch its state.
  requests.answer<TrustCertificate>(
      [](Ctx& ctx, TrustCertificate asked) { ctx.engine().trust_certificates({std::move(asked.certificate)}); });
  requests.answer<ExportCertificate>(
      [](Ctx& ctx, ExportCertificate asked) { export_certificate(ctx, asked.document, asked.certificate); });
}

Answer CertificateViewerDialog::body(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const float left = ImGui::GetCursorPosX();
  // The two columns and their gap: 200 + 16 + 440 = 656 before scaling.
  const float width = px(kChainWidth + kColumnGap + kDetailsWidth);
  ImGui::Dummy(ImVec2(width, 0));
  {
    // The braces end the font scope after the title, so the text below returns to the usual font.
    const theme::FontScope title(theme::semibold(18));
    widgets.label(i18n::tr("Certificate Viewer"));
  }
  widgets.paragraph(i18n::tr("This dialog shows the details of a certificate and its chain."), width,
                    palette.text_secondary);
  space(8);
  // The chain may have got shorter since a row was chosen.
  selected_ = std::min(selected_, chain_.empty() ? std::size_t{0} : chain_.size() - 1);
  chain_column(ctx);
  ImGui::SameLine(0, px(kColumnGap));
  details_column(ctx);
  space(10);
  ImGui::SetCursorPosX(left);
  const std::string_view pressed = button_row(widgets, palette, width, "OK", {});
  // An empty result means nothing was pressed yet. Any press counts as Confirmed, as the viewer
  // has no edits to keep or discard.
  return pressed.empty() ? Answer::Open : Answer::Confirmed;
}

// Places each row by hand at absolute screen positions: input area, background, name, and last an
// invisible item that moves the layout on.
void CertificateViewerDialog::chain_column(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(px(kChainWidth), 0));
  const float height = ImGui::GetFrameHeight();
  for (std::size_t index = 0; index < chain_.size(); ++index) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Only the left edge moves, so deeper rows get narrower: index 2 starts 24 in and is 176 wide
    // before scaling.
    const float indent = px(kIndent) * static_cast<float>(index);
    const std::array<float, 4> rect{at.x + indent, at.y, at.x + px(kChainWidth), at.y + height};
    // Built from the index, not the name, so certificates with the same display name remain
    // separate items.
    const std::string key = "cert-chain" + std::to_string(index);
    const std::string name = chain_[index].display_name();
    const bool selected = index == selected_;
    const Widgets::Sense sense = widgets.sensing_area("##" + key, rect);
    const bool acted = widgets.owned_item(key, "ListItem", name, rect, selected);
    // Drawn before the name, because later drawing in the same list lands on top.
    if (selected || sense.hovered) {
      ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(rect[0], rect[1]), ImVec2(rect[2], rect[3]),
                                                theme::packed(selected ? palette.accent_soft : palette.hover_fill),
                                                px(4));
    }
    ImGui::SetCursorScreenPos(ImVec2(rect[0] + px(6), at.y));
    widgets.fitted_label(name, {rect[2] - rect[0] - px(8), height}, ImGui::GetFontSize(),
                         selected ? palette.accent_strong : palette.text);
    // Returns to the row's start and reserves its full size. Without this the next row's position
    // would depend on where the indented label ended.
    ImGui::SetCursorScreenPos(at);
    ImGui::Dummy(ImVec2(px(kChainWidth), height));
    // A press that turned into a drag does not select. The highlight for this frame is already
    // drawn and moves on the next one, while the details column, drawn afterwards, shows the new
    // choice at once.
    if (acted || (sense.released && !sense.moved)) selected_ = index;
  }
  ImGui::EndGroup();
}

void CertificateViewerDialog::details_column(Ctx& ctx) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  ImGui::BeginGroup();
  ImGui::Dummy(ImVec2(px(kDetailsWidth), 0));
  // Fails only for an empty chain, since body() has already limited selected_ to the last index.
  if (selected_ < chain_.size()) {
    const Certificate& certificate = chain_[selected_];
    const std::pair<CertificateTab, std::string_view> tabs[] = {
        {CertificateTab::Summary, "Summary"}, {CertificateTab::Details, "Details"}, {CertificateTab::Trust, "Trust"}};
    for (std::size_t i = 0; i < std::size(tabs); ++i) {
      if (i > 0) ImGui::SameLine();
      const std::string label = std::string(i18n::tr(tabs[i].second)) + "##cert-tab" + std::to_string(i);
      // Set before the checks below, so a click shows the new tab's content in the same frame.
      if (widgets.pill_button(label, tab_ == tabs[i].first, palette)) tab_ = tabs[i].first;
    }
    space(8);
    if (tab_ == CertificateTab::Summary) rows(widgets, palette, tab_, certificate_rows::summary(certificate));
    if (tab_ == CertificateTab::Details) rows(widgets, palette, tab_, certificate_rows::details(certificate));
    if (tab_ == CertificateTab::Trust) {
      const std::vector<Certificate>* trusted = ctx.engine().trusted_certificates().get();
      const certificates::Trust trust =
          certificates::trust_of(certificate, chain_, trusted ? *trusted : std::vector<Certificate>{});
      widgets.paragraph(i18n::tr(certificates::trust_sentence(trust)), px(kDetailsWidth), palette.text);
      // A certificate that is already trusted directly gets no button to add it again.
      if (trust != certificates::Trust::Direct) {
        space(8);
        if (widgets.pill_button(i18n::tr("Add to Trusted Certificates"), false, palette)) trust_ = certificate;
      }
    }
    space(8);
    if (widgets.pill_button(i18n::tr("Export\u2026"), false, palette)) export_ = certificate;
  }
  ImGui::EndGroup();
}

void CertificateViewerDialog::upkeep(Ctx& ctx) {
  // std::exchange empties the slot before the work starts, so one click is carried out once
  // however often upkeep() runs.
  if (std::optional<Certificate> certificate = std::exchange(trust_, std::nullopt)) {
    ctx.engine().trust_certificates({std::move(*certificate)});
  }
  if (std::optional<Certificate> certificate = std::exchange(export_, std::nullopt)) {
    export_certificate(ctx, document_, *certificate);
  }
}

}  // namespace vl::desktop
