/*
 * Works out at most one notice for a document, the buttons that go with it and what a pressed
 * button does. Signatures are reduced to a summary and the other properties of the document to a
 * NoticeFacts; choose_notice then walks a fixed order of priority over both and takes the first
 * that applies. notice_buttons needs that notice together with the facts, since some buttons
 * depend on more than the notice's kind. A pressed button goes through apply_notice_action, which
 * either changes the view's state or returns the id of a command for the caller to run.
 */
#include "desktop/canvas/document_notice.hpp"

#include <algorithm>
#include <memory>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/core/on_disk.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::canvas {
namespace {

using sign::pdf::SignatureInfo;
using sign::pdf::SignatureStatus;

// The icon colour of the notices that ask for attention.
constexpr theme::Colour kAttention{230, 134, 25, 255};
// The signature colours are fixed, whatever the palette; the notices about form fields take
// palette.accent instead.
constexpr theme::Colour kCertified{20, 115, 230, 255};
constexpr theme::Colour kInvalid{215, 55, 63, 255};
constexpr theme::Colour kValid{45, 157, 120, 255};

// Command ids that notice_command hands out. notice_buttons passes them to can_run and
// apply_notice_action returns them, so they must be ids that the caller's commands know.
constexpr std::string_view kSecurityCommand = "protect.properties";
constexpr std::string_view kDetailsCommand = "file.properties";
constexpr std::string_view kSignaturesCommand = "sign.panel";
constexpr std::string_view kSaveAsCommand = "file.save_as";

// "Name, Organisation, certificate issued by Issuer."
std::string certified_by(const SignatureInfo& signature) {
  // An entry without a certificate gives an empty string, since every part of the text comes from
  // the certificate.
  if (!signature.certificate) return {};
  const sign::x509::Certificate& certificate = *signature.certificate;
  std::string text = certificate.display_name();
  // A missing organisation drops out with its comma: "A, certificate issued by C." instead of "A,
  // B, certificate issued by C."
  if (const std::optional<std::string> organisation = certificate.subject.organization()) text += ", " + *organisation;
  const std::optional<std::string> issuer = certificate.issuer.common_name();
  text += ", certificate issued by " + (issuer ? *issuer : std::string(i18n::tr("an unknown issuer"))) + ".";
  return text;
}

// Two pages and one field with the warnings "a" and "b" give "Dynamic XFA form laid out from its
// template: 2 pages, 1 field. a; b." Without warnings the text ends after the first sentence.
std::string xfa_layout_text(const engine::Document::XfaLayoutReport& layout) {
  const i18n::Catalog& catalog = i18n::current();
  std::string text = i18n::fill(i18n::tr("Dynamic XFA form laid out from its template: {pages}, {fields}."),
                                {{"pages", catalog.tr_plural(layout.pages, "{n} page", "{n} pages")},
                                 {"fields", catalog.tr_plural(layout.fields, "{n} field", "{n} fields")}});
  if (layout.warnings.empty()) return text;
  text += ' ';
  for (std::size_t i = 0; i < layout.warnings.size(); ++i) {
    if (i > 0) text += "; ";
    text += layout.warnings[i];
  }
  // The closing full stop is added here, so a warning needs none of its own.
  return text + ".";
}

// Kinds that can carry the button for field highlights; notice_buttons also asks for at least one
// field.
bool about_fields(NoticeKind kind) {
  return kind == NoticeKind::FormFields || kind == NoticeKind::XfaLaidOut || kind == NoticeKind::XfaPlaceholder ||
         kind == NoticeKind::XfaForm;
}

}  // namespace

// There is no default case, so a compiler that checks switches over enums can point out a new kind
// left out here. Warning shares the final return with values outside the enum.
std::string_view notice_kind_name(NoticeKind kind) {
  switch (kind) {
    case NoticeKind::ChangedOnDisk: return "changed_on_disk";
    case NoticeKind::Signatures: return "signatures";
    case NoticeKind::Secured: return "secured";
    case NoticeKind::XfaLaidOut: return "xfa_laid_out";
    case NoticeKind::XfaPlaceholder: return "xfa_placeholder";
    case NoticeKind::XfaForm: return "xfa_form";
    case NoticeKind::FormFields: return "form_fields";
    case NoticeKind::Repaired: return "repaired";
    case NoticeKind::Warning: break;
  }
  return "warning";
}

// Tells the state of all signatures in one line. Only signed entries count, so a document whose
// signature fields are all still empty gets no summary, just like one without any.
std::optional<SignatureSummary> signature_summary(std::span<const SignatureInfo> signatures) {
  // Pointers into the caller's span, which are used only during this call.
  std::vector<const SignatureInfo*> signed_entries;
  for (const SignatureInfo& signature : signatures) {
    if (signature.is_signed) signed_entries.push_back(&signature);
  }
  if (signed_entries.empty()) return std::nullopt;
  const auto certification = std::find_if(signed_entries.begin(), signed_entries.end(),
                                          [](const SignatureInfo* s) { return s->docmdp_permission.has_value(); });
  // Only a Valid certification gives the "Certified by" text. With any other status it is judged
  // below along with the rest of the signatures.
  if (certification != signed_entries.end() && (*certification)->status == SignatureStatus::Valid) {
    return SignatureSummary{
        "badge-check", i18n::fill(i18n::tr("Certified by {by}"), {{"by", certified_by(**certification)}}), kCertified};
  }
  const auto has = [&](SignatureStatus status) {
    return std::any_of(signed_entries.begin(), signed_entries.end(),
                       [status](const SignatureInfo* s) { return s->status == status; });
  };
  // The worst status decides: Valid with Invalid reports an invalid signature, and Valid with
  // Unknown reports problems.
  if (has(SignatureStatus::Invalid)) {
    return SignatureSummary{"circle-x", std::string(i18n::tr("At least one signature is invalid.")), kInvalid};
  }
  // Invalid is already ruled out, so without an Unknown the rest counts as valid. A status added
  // to the enum later would land here too unless it gets its own check.
  if (!has(SignatureStatus::Unknown)) {
    return SignatureSummary{"circle-check", std::string(i18n::tr("Signed and all signatures are valid.")), kValid};
  }
  return SignatureSummary{"triangle-alert", std::string(i18n::tr("At least one signature has problems.")), kAttention};
}

// Either of the two permissions missing is enough to count as restricted, while a document that
// reports no permissions is not restricted. Limits on anything else, such as printing, do not
// count.
bool is_restricted(const engine::Document& document) {
  const std::optional<crypt::Permissions> permissions = document.permissions();
  // Full access makes every permission allowed.
  return permissions && !(permissions->can_modify() && permissions->can_assemble());
}

// Gathers what the document itself can tell. changed_on_disk, changes_of_its_own and page_warning
// are not set here, so a caller that wants those cases has to fill them in before choose_notice
// and notice_buttons.
NoticeFacts notice_facts(const engine::Document& document) {
  NoticeFacts facts;
  facts.restricted = is_restricted(document);
  facts.xfa_layout = document.xfa_layout();
  facts.xfa = document.view().xfa;
  // Holding the shared pointer keeps the list alive while it is counted and searched.
  const std::shared_ptr<const std::vector<forms::Field>> fields = document.field_list();
  facts.field_count = fields->size();
  facts.fields_besides_buttons = std::any_of(fields->begin(), fields->end(), [](const forms::Field& field) {
    return field.kind != forms::FieldKind::PushButton;
  });
  // Warnings from loading mean that the file was repaired; those of the view are a separate list,
  // of which only the first is kept.
  facts.repaired = !document.load_warnings().empty();
  if (!document.view().warnings.empty()) facts.first_warning = document.view().warnings.front();
  return facts;
}

std::optional<std::string> page_warning_text(const PageWarnings& warnings, std::uint64_t current_page) {
  const auto stand_ins = [](const std::vector<render::raster::RenderWarning>& list) {
    return std::any_of(list.begin(), list.end(), [](const render::raster::RenderWarning& w) {
      return w.kind == render::raster::RenderWarning::Kind::StandInGlyphs;
    });
  };
  auto told = warnings.find(current_page);
  if (told == warnings.end() || !stand_ins(told->second)) {
    told = std::find_if(warnings.begin(), warnings.end(), [&](const auto& page) { return stand_ins(page.second); });
  }
  if (told == warnings.end()) return std::nullopt;
  std::string text;
  for (const render::raster::RenderWarning& warning : told->second) {
    if (warning.kind != render::raster::RenderWarning::Kind::StandInGlyphs) continue;
    if (!text.empty()) text += ' ';
    // Pages count from 0 inside and from 1 in the text, so page 0 reads "Page 1". Each warning
    // adds a sentence of its own, separated by a space.
    text += i18n::fill(i18n::tr("Page {n} uses the font {name}, which is not embedded and has no usable substitute; "
                                "its text is drawn with stand-in glyphs."),
                       {{"n", std::to_string(told->first + 1)}, {"name", warning.font}});
  }
  return text;
}

// The order of the tests is the order of priority, and moving one changes which notice wins when
// several apply. A restricted document with form fields, for example, gets Secured and not
// FormFields.
std::optional<DocumentNotice> choose_notice(const std::optional<SignatureSummary>& signatures, const NoticeFacts& facts,
                                            bool dismissed, const theme::Palette& palette) {
  if (facts.changed_on_disk) {
    return DocumentNotice{NoticeKind::ChangedOnDisk,
                          i18n::fill(i18n::tr("{name} was changed by another program since you opened it."),
                                     {{"name", *facts.changed_on_disk}}),
                          "triangle-alert", kAttention};
  }
  if (signatures) return DocumentNotice{NoticeKind::Signatures, signatures->text, signatures->icon, signatures->colour};
  // The two notices above come before this test, so dismissing does not hide them; it hides
  // everything below.
  if (dismissed) return std::nullopt;
  const auto notice = [](NoticeKind kind, std::string text, std::string_view icon, const theme::Colour& tint) {
    return DocumentNotice{kind, std::move(text), std::string(icon), tint};
  };
  if (facts.restricted) {
    return notice(
        NoticeKind::Secured,
        std::string(i18n::tr("This document is secured. Some changes are restricted by its security settings.")),
        "lock", kAttention);
  }
  // Has to come before the tests of xfa: a form that was laid out would otherwise get the
  // placeholder text whenever xfa is true.
  if (facts.xfa_layout) {
    return notice(NoticeKind::XfaLaidOut, xfa_layout_text(*facts.xfa_layout), "text-cursor-input", palette.accent);
  }
  // xfa has three states. An empty one equals neither true nor false, so a document without XFA
  // passes both tests and goes on to the plain form fields.
  if (facts.xfa == true) {
    return notice(NoticeKind::XfaPlaceholder,
                  std::string(i18n::tr("This is a dynamic XFA form, which Vellarin can't display yet. What you see "
                                       "is the file's placeholder page.")),
                  "triangle-alert", kAttention);
  }
  if (facts.xfa == false) {
    return notice(NoticeKind::XfaForm,
                  std::string(i18n::tr("XFA form: its fields and its XFA data are kept in step, so other viewers "
                                       "show what you fill in.")),
                  "text-cursor-input", palette.accent);
  }
  // A document with nothing but push buttons gets no notice about fields. Once another kind is
  // present the number covers every field: two push buttons and one other field read as 3.
  if (facts.fields_besides_buttons) {
    return notice(NoticeKind::FormFields,
                  i18n::current().tr_plural(facts.field_count, "This document contains {n} interactive form field.",
                                            "This document contains {n} interactive form fields."),
                  "text-cursor-input", palette.accent);
  }
  if (facts.repaired) {
    return notice(
        NoticeKind::Repaired,
        std::string(i18n::tr("This file was damaged and has been repaired. Saving keeps the repaired version.")),
        "bandage", kAttention);
  }
  // A warning about the document as a whole goes before one about a page.
  if (facts.first_warning) return notice(NoticeKind::Warning, *facts.first_warning, "triangle-alert", kAttention);
  if (facts.page_warning) return notice(NoticeKind::Warning, *facts.page_warning, "triangle-alert", kAttention);
  return std::nullopt;
}

// A document that has no signature list gives the same result as a list without signed entries.
std::optional<SignatureSummary> signature_summary(const engine::Document& document) {
  if (!document.signatures()) return std::nullopt;
  return signature_summary(*document.signatures());
}

std::optional<DocumentNotice> document_notice(const engine::Document& document, bool dismissed,
                                              const theme::Palette& palette) {
  return choose_notice(signature_summary(document), notice_facts(document), dismissed, palette);
}

// An empty result means that no command stands behind the action, which notice_buttons takes as
// always available.
std::optional<std::string_view> notice_command(NoticeAction action) {
  switch (action) {
    case NoticeAction::SecuritySettings: return kSecurityCommand;
    case NoticeAction::Details: return kDetailsCommand;
    case NoticeAction::SignaturePanel: return kSignaturesCommand;
    case NoticeAction::SaveAs: return kSaveAsCommand;
    case NoticeAction::Dismiss:
    case NoticeAction::HighlightFields:
    case NoticeAction::Reload:
    case NoticeAction::KeepThisVersion: break;
  }
  return std::nullopt;
}

// The facts should be the ones the notice was chosen from, because the field count and the
// restriction decide on buttons here as well.
std::vector<NoticeButton> notice_buttons(const DocumentNotice& notice, const NoticeFacts& facts, bool highlighting,
                                         const CommandCheck& can_run) {
  std::vector<NoticeButton> buttons;
  const auto offer = [&](NoticeAction action, std::string_view label) {
    const std::optional<std::string_view> command = notice_command(action);
    // An action with a command is offered only if the command can run now; one without is always
    // offered.
    if (!command || can_run(*command)) buttons.push_back({action, std::string(i18n::tr(label)), false, false});
  };
  if (notice.kind == NoticeKind::Signatures) {
    offer(NoticeAction::SignaturePanel, "Signature panel");
    return buttons;
  }
  if (notice.kind == NoticeKind::ChangedOnDisk) {
    buttons.push_back({NoticeAction::KeepThisVersion, std::string(i18n::tr("Dismiss")), false, true});
    // Reload is offered only when the document has no changes of its own that it could lose.
    if (!facts.changes_of_its_own) {
      buttons.push_back({NoticeAction::Reload, std::string(i18n::tr("Reload")), true, false});
    } else {
      // Its changes and the other program's version both kept.
      offer(NoticeAction::SaveAs, "Save As\u2026");
    }
    return buttons;
  }
  buttons.push_back({NoticeAction::Dismiss, std::string(i18n::tr("Dismiss")), false, true});
  if (about_fields(notice.kind) && facts.field_count > 0) {
    offer(NoticeAction::HighlightFields, highlighting ? "Hide field highlights" : "Highlight fields");
    // back() is the highlight button because its action has no command, so offer always adds it.
    // If it were given one that can_run refused, this would mark Dismiss instead.
    buttons.back().primary = highlighting;
  }
  if (facts.restricted) offer(NoticeAction::SecuritySettings, "Security settings");
  // Details appears only on a repaired file with no restriction and no fields at all, push buttons
  // included.
  if (notice.kind == NoticeKind::Repaired && !facts.restricted && facts.field_count == 0) {
    offer(NoticeAction::Details, "Details");
  }
  return buttons;
}

// Actions on the view's state are done here and return nothing to run; the others return their
// command id. Reload changes nothing here and has no command either, so its empty result looks
// like that of a handled action and the caller must go by the action itself.
std::optional<std::string_view> apply_notice_action(DocView& view, NoticeAction action, bool& default_highlight) {
  switch (action) {
    case NoticeAction::Dismiss: canvas_state(view).notice_dismissed = true; return std::nullopt;
    case NoticeAction::KeepThisVersion: on_disk_of(view).changed = false; return std::nullopt;
    case NoticeAction::HighlightFields:
      view.highlight_fields = !view.highlight_fields;
      // The caller's default follows the view's new setting, so the two agree after each toggle.
      default_highlight = view.highlight_fields;
      return std::nullopt;
    case NoticeAction::SecuritySettings:
    case NoticeAction::Details:
    case NoticeAction::SignaturePanel:
    case NoticeAction::SaveAs:
    case NoticeAction::Reload: break;
  }
  return notice_command(action);
}

}  // namespace vl::desktop::canvas
