/*
 * Draws the document's signatures as rows that fold open, and checks them again on a worker when
 * asked. A click while drawing stores one action in action_, which is carried out after the list
 * is done, so no handler runs while the list is being read. Going to a page is the exception: the
 * drawing step passes it on itself. A validation works on a snapshot of the document, and its
 * result is kept with the version it was made from. The list shown is that result while the
 * version still matches, else the document's own.
 */
#include "signatures_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/read_only_bytes.hpp"
#include "desktop/core/commands.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/jobs.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/icons.hpp"
#include "desktop/requests/certificates.hpp"
#include "desktop/requests/core.hpp"
#include "desktop/settings.hpp"
#include "desktop/text_fit.hpp"
#include "desktop/theme_fonts.hpp"
#include "desktop/ui_scale.hpp"
#include "desktop/widgets.hpp"
#include "engine/engine.hpp"
#include "sign/signature_appearance.hpp"
#include "signature_list.hpp"

namespace vl::desktop {
namespace {

using sign::pdf::SignatureInfo;
using ui_scale::px;
namespace actions = signature_actions;

void space(float points) { ImGui::Dummy(ImVec2(0, px(points))); }

// A wrapped line in a font and colour of its own, as wide as the panel.
void line(Widgets& widgets, std::string_view text, const theme::Font& font, const theme::Colour& colour) {
  const theme::FontScope scope(font);
  widgets.paragraph(text, ImGui::GetContentRegionAvail().x, colour);
}

// A label drawn in its font that acts as a button; whether it was clicked.
bool clickable_text(Ctx& ctx, std::string_view key, const std::string& text, const theme::Font& font,
                    const theme::Colour& colour, bool underline) {
  Widgets& widgets = ctx.widgets();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  // The lower bound keeps the width positive in a panel squeezed to almost nothing.
  const float room = std::max(ImGui::GetContentRegionAvail().x, px(8));
  const float height = std::max(ImGui::GetTextLineHeight(), px(18));
  // The label takes its text's width plus a little slack, but never more than the room left, so a
  // long name is fitted into the panel instead of widening it.
  const float shown = std::min(text_width(font, text) + px(2), room);
  const std::array<float, 4> rect{at.x, at.y, at.x + shown, at.y + height};
  const Widgets::Sense sense = widgets.sensing_area(std::string("##") + std::string(key), rect);
  const bool acted = widgets.owned_item(key, "Button", text, rect);
  widgets.fitted_label(text, {shown, height}, font, colour);
  if (underline) {
    // The line stops short by the same slack that was added to the width, so it ends where the
    // text does.
    ImGui::GetWindowDrawList()->AddLine(ImVec2(rect[0], rect[3] - px(2)),
                                        ImVec2(rect[0] + shown - px(2), rect[3] - px(2)), theme::packed(colour),
                                        std::max(1.0f, px(1)));
  }
  if (sense.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  // Puts the cursor under the label by hand. The empty item after it is needed because ImGui
  // expects an item after a cursor move before it extends the window's content.
  ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height));
  ImGui::Dummy(ImVec2(0, 0));
  // Two routes count as a click: the item being activated, or the mouse released over it without
  // having moved, so a drag that ends here does nothing.
  return acted || (sense.released && !sense.moved);
}

// A plain button of the details' wrapping row; whether it was clicked.
bool row_button(Widgets& widgets, std::string_view label, bool& first) {
  const std::string shown(i18n::tr(label));
  if (!first) {
    const float wanted = Widgets::button_width(shown);
    // Where this button would end if it stayed on the line. With the last item ending at 200, a
    // spacing of 8 and a width of 90 that is 298: it fits an edge of 300, but at 290 the button
    // starts a new line.
    const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + wanted;
    const float edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (right <= edge) ImGui::SameLine();
  }
  // The caller's flag is shared by the whole row, so the first button actually drawn starts the
  // line, whichever one it is.
  first = false;
  return widgets.button(shown);
}

// The worker's own engine checks a copy of the document's bytes, so
// nothing the window does meanwhile reaches the work.
struct Snapshot {
  std::string name;
  engine::FileBytes bytes;
  std::optional<std::string> password;
  // The trusted certificates as they were at the start; the run is judged by these even if the
  // engine is given others meanwhile.
  std::shared_ptr<const std::vector<sign::x509::Certificate>> trusted;
};

// Runs on the worker with an engine of its own that ends with the call. The list is returned
// through a shared pointer, so it outlives the document it came from.
base::Result<SignatureList, std::string> verify_copy(const Snapshot& snapshot) {
  engine::Engine engine;
  // Set before the document is opened, so that the certificates are in place for whatever reads
  // the signatures.
  engine.set_trusted_certificates(snapshot.trusted);
  auto opened = engine.open(snapshot.name, std::nullopt, snapshot.bytes, snapshot.password);
  if (!opened.ok()) return base::err(opened.error().message());
  const engine::Document* document = engine.document(opened.value());
  // A document without a list gives an empty list, not a null one: shown() takes null as no result
  // and would fall back to the document's own list.
  if (!document || !document->signatures()) return SignatureList(std::make_shared<std::vector<SignatureInfo>>());
  return document->signatures();
}

// Opens the first length bytes of the file as a document of its own in a new tab. Later revisions
// are appended behind those bytes, so cutting them off brings back the state that was signed.
void open_signed_version(Ctx& ctx, const engine::Document& document, std::uint64_t length) {
  const engine::FileBytes& bytes = document.source_bytes();
  if (!bytes) return;
  // Never reads past the end: a length of 1200 on a file of 1000 bytes takes 1000. The smaller
  // value also fits std::size_t, so the cast loses nothing.
  const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(length, bytes->size()));
  auto prefix = std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(bytes->begin(), bytes->begin() + end));
  // The document's password goes along, since an encrypted file's prefix is encrypted as well.
  auto opened = ctx.engine().open(signature_list::signed_version_name(document.name()), std::nullopt, std::move(prefix),
                                  document.password());
  if (!opened.ok()) {
    return ctx.notices().notify("Couldn't open the signed version: {e}", {{"e", opened.error().message()}});
  }
  ctx.requests().ask(ctx, AddTab{opened.value(), std::nullopt});
}

}  // namespace

void SignaturesPanel::attach(CommandTable& commands, Requests& requests) {
  // These are the requests asked for later in this file; a new one needs its line here too.
  requests.expect<AddTab>();
  requests.expect<ShowCertificates>();
  requests.expect<TrustCertificate>();
  requests.expect<ExportCertificate>();
  commands.add("sign.panel", {[](Ctx& ctx) { ctx.settings().docking.show(RightPanel::Signatures); }, nullptr});
  commands.add("sign.validate", {[this](Ctx& ctx) {
                                   ctx.settings().docking.show(RightPanel::Signatures);
                                   validate(ctx);
                                 },
                                 nullptr});
}

SignatureList SignaturesPanel::shown(const engine::Document& document) const {
  const Validated* validated = validated_.find(document.id());
  // A result made for another version is passed over, not erased, so after a change the document's
  // own list shows again without any clean-up.
  if (validated && validated->version == document.version_key() && validated->list) return validated->list;
  return document.signatures();
}

std::optional<std::size_t> SignaturesPanel::count(const Ctx&, const TabFrame& frame) const {
  const SignatureList list = shown(frame.document);
  // Takes the same list as the body draws, so the number and the entries agree.
  return list ? list->size() : 0;
}

void SignaturesPanel::validate(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  const engine::Document* document = view ? ctx.engine().document(view->id) : nullptr;
  if (!document) return;
  const engine::DocumentId id = view->id;
  // Taken together with the snapshot and stored beside the result. Reading it when the work is
  // done could label an old result with a newer version.
  const std::uint64_t version = document->version_key();
  // All that the work needs is gathered here, on the calling side; the work captures the snapshot
  // and neither the panel nor the context.
  auto snapshot = std::make_shared<const Snapshot>(
      Snapshot{document->name(), document->source_bytes(), document->password(), ctx.engine().trusted_certificates()});
  JobSpec spec;
  spec.name = "validate_signatures";
  spec.thread = "vellarin-validate";
  spec.slot = "validate_signatures";
  spec.busy = "The signatures are already being validated";
  spec.stamp = ctx.tabs().stamp_if(true, id);
  spec.changed = "The document changed while its signatures were validated.";
  auto work = [snapshot](JobProgress&) { return verify_copy(*snapshot); };
  // Uses the Ctx it is handed, not the one validate() was called with. It does capture the panel,
  // which must still exist when this runs.
  auto done = [this, id, version](Ctx& ctx, base::Result<SignatureList, std::string> checked) {
    // A failure returns before the store, so an earlier result for the document stays as it was.
    if (!checked.ok()) return ctx.notices().notify("Couldn't validate the signatures: {e}", {{"e", checked.error()}});
    validated_.of(id) = Validated{version, std::move(checked).value()};
  };
  const base::Status<std::string> started =
      ctx.jobs().start<SignatureList>(std::move(spec), std::move(work), std::move(done));
  // The job may be refused at the start, in which case done never stores a result and the reason
  // is shown at once.
  if (!started.ok()) ctx.notices().show(started.error());
}

void SignaturesPanel::body(Ctx& ctx, TabFrame& frame, InspectorRequests& requests) {
  Widgets& widgets = ctx.widgets();
  if (widgets.pill_button(i18n::tr("Validate all"), false, ctx.palette())) action_ = actions::ValidateAll{};
  space(6);
  const SignatureList list = shown(frame.document);
  if (!list || list->empty()) return empty_state(ctx, "signature", "This document has no signatures.");
  // Keyed by field name and not by position, so an entry stays open when a validation replaces the
  // list or the order changes.
  std::set<std::string>& expanded = expanded_.of(frame.document.id());
  for (const std::size_t index : signature_list::display_order(*list)) {
    const SignatureInfo& info = (*list)[index];
    // Read before the header is drawn. A click changes the set, but this frame still draws the old
    // state and the details follow on the next one.
    const bool open = expanded.contains(info.field_name);
    // Entries repeat the same button labels; the index in the ID stack keeps their ImGui IDs
    // apart.
    ImGui::PushID(static_cast<int>(index));
    if (header_row(ctx, info, open, index)) {
      if (open) {
        expanded.erase(info.field_name);
      } else {
        expanded.insert(info.field_name);
      }
    }
    if (open) {
      ImGui::Indent(px(44));
      space(2);
      // A negative width makes items reach to that distance from the right edge.
      ImGui::PushItemWidth(-px(4));
      details(ctx, info, index);
      ImGui::PopItemWidth();
      space(8);
      ImGui::Unindent(px(44));
    }
    ImGui::PopID();
  }
  // Handled here because the navigation request is a parameter of this method and after() has
  // none. The action is cleared so that it is not seen a second time.
  if (const auto* go = action_ ? std::get_if<actions::GoToPage>(&*action_) : nullptr) {
    requests.navigation = static_cast<std::size_t>(go->page);
    action_.reset();
  }
}

bool SignaturesPanel::header_row(Ctx& ctx, const SignatureInfo& info, bool open, std::size_t index) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  const ImVec2 at = ImGui::GetCursorScreenPos();
  const float side = px(20);
  bool clicked =
      widgets.icon_button(open ? "chevron-down" : "chevron-right", i18n::tr(open ? "Collapse" : "Expand"), true, side);
  ImGui::SameLine();
  const ImVec2 icon_at = ImGui::GetCursorScreenPos();
  const signature_list::StatusIcon status = signature_list::status_icon(info);
  const float icon = px(16);
  // Centres the icon on the button just drawn: a button 20 high and an icon of 16 leave 2 above
  // it.
  const float top = at.y + (ImGui::GetItemRectSize().y - icon) / 2;
  icons::paint(*ImGui::GetWindowDrawList(), {icon_at.x, top, icon_at.x + icon, top + icon}, status.icon,
               std::round(icon), theme::packed(status.colour));
  // Painting does not move the cursor, so this reserves the icon's place. It takes the button's
  // height, which the next lines read back from this item.
  ImGui::Dummy(ImVec2(icon, ImGui::GetItemRectSize().y));
  ImGui::SameLine();
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, at.y + (ImGui::GetItemRectSize().y - px(18)) / 2));
  // Uses |= because it does not short-circuit: with || the heading would vanish for the frame in
  // which the chevron is clicked.
  clicked |= clickable_text(ctx, "signature-row" + std::to_string(index), signature_list::heading(info),
                            theme::semibold(12.5f), palette.text, false);
  // The next row starts below the taller part, either the heading or the chevron with a small gap.
  ImGui::SetCursorScreenPos(ImVec2(at.x, std::max(ImGui::GetCursorScreenPos().y, at.y + side + px(4))));
  ImGui::Dummy(ImVec2(0, 0));
  return clicked;
}

void SignaturesPanel::details(Ctx& ctx, const SignatureInfo& info, std::size_t index) {
  Widgets& widgets = ctx.widgets();
  const theme::Palette& palette = ctx.palette();
  if (!info.is_signed) {
    // Signing is the Sign dialog's: offered only where it can run.
    if (ctx.commands().enabled(ctx, "sign.digital") &&
        widgets.pill_button(i18n::tr("Sign this field\u2026"), true, palette)) {
      action_ = actions::SignField{info.field_name};
    }
    return;
  }
  // Brings the lines closer together until the matching pop before the buttons; a return added in
  // between would leave the style on the stack.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, px(3)));
  line(widgets, i18n::tr(signature_list::validity_heading(info)), theme::semibold(12), palette.text);
  for (const std::string& message : info.messages) {
    line(widgets, "\u2022 " + message, theme::proportional(11.5f), palette.text_secondary);
  }
  space(4);
  line(widgets, i18n::tr("Signature Details"), theme::semibold(12), palette.text);
  // A value the signature does not carry gives no line, so the label never stands alone.
  const auto detail = [&](std::string_view label, const std::optional<std::string>& value) {
    if (value) line(widgets, std::string(i18n::tr(label)) + ": " + *value, theme::proportional(11.5f), palette.text);
  };
  detail("Reason", info.reason);
  detail("Location", info.location);
  detail("Signing time",
         info.time_text ? std::optional<std::string>(sign::pdf::display_date(*info.time_text)) : std::nullopt);
  detail("Algorithm", info.algorithm);
  if (const std::optional<sign::x509::Certificate>& certificate = info.certificate) {
    detail("Signer", certificate->subject.to_text());
    detail("Issued by", certificate->issuer.to_text());
    detail("Valid", certificate->not_before.fmt() + " to " + certificate->not_after.fmt());
  }
  // Pages count from 0 inside and from 1 in the text: page 2 reads as 3, while the action keeps 2.
  if (info.page) {
    const std::string text = i18n::fill(i18n::tr("Field: {field} on page {p}"),
                                        {{"field", info.field_name}, {"p", std::to_string(*info.page + 1)}});
    if (clickable_text(ctx, "signature-field" + std::to_string(index), text, theme::proportional(11.5f),
                       palette.accent_strong, true)) {
      action_ = actions::GoToPage{*info.page};
    }
  } else {
    line(widgets, std::string(i18n::tr("Field: ")) + info.field_name, theme::proportional(11.5f), palette.text);
  }
  ImGui::PopStyleVar();
  space(4);
  bool first = true;
  // Offered for a signature of unknown validity that has some certificate to trust. The action
  // owns the certificate, so it does not depend on the list still being there when it is carried
  // out.
  if (std::optional<sign::x509::Certificate> trusted = signature_list::trust_candidate(info)) {
    if (row_button(widgets, "Add to trusted certificates", first)) action_ = actions::AddTrusted{std::move(*trusted)};
  }
  if (row_button(widgets, "View signed version", first)) action_ = actions::ViewSignedVersion{info.signed_length};
  if (info.certificate) {
    if (row_button(widgets, "Show certificate\u2026", first)) {
      action_ = actions::ShowCertificate{signature_list::viewer_chain(info)};
    }
    if (row_button(widgets, "Export certificate\u2026", first)) action_ = actions::ExportCertificate{*info.certificate};
  }
}

void SignaturesPanel::after(Ctx& ctx, TabFrame& frame) {
  // Emptied before anything runs, so an action happens once even if its handler fails.
  std::optional<SignaturePanelAction> action = std::exchange(action_, std::nullopt);
  if (!action) return;
  const engine::DocumentId id = frame.document.id();
  // Each kind of action is matched at compile time. A GoToPage has no branch and would pass
  // without effect, having been dealt with in body().
  std::visit(
      [&](auto& asked) {
        using Asked = std::decay_t<decltype(asked)>;
        if constexpr (std::is_same_v<Asked, actions::ValidateAll>) {
          validate(ctx);
        } else if constexpr (std::is_same_v<Asked, actions::AddTrusted>) {
          ctx.requests().ask(ctx, TrustCertificate{std::move(asked.certificate)});
        } else if constexpr (std::is_same_v<Asked, actions::ViewSignedVersion>) {
          // The document is the one the frame was drawn for, so the stored length is applied to
          // the file it came from.
          open_signed_version(ctx, frame.document, asked.length);
        } else if constexpr (std::is_same_v<Asked, actions::SignField>) {
          if (auto ran = ctx.commands().run(ctx, "sign.digital"); !ran.ok()) ctx.notices().show(ran.error());
        } else if constexpr (std::is_same_v<Asked, actions::ExportCertificate>) {
          ctx.requests().ask(ctx, ExportCertificate{id, std::move(asked.certificate)});
        } else if constexpr (std::is_same_v<Asked, actions::ShowCertificate>) {
          ctx.requests().ask(ctx, ShowCertificates{id, std::move(asked.chain)});
        }
      },
      *action);
}

void SignaturesPanel::document_closed(engine::DocumentId document) {
  // Drops the open entries and the stored result together; both are kept per document and would
  // otherwise stay after it has gone.
  expanded_.forget(document);
  validated_.forget(document);
}

}  // namespace vl::desktop
