// The one notice a document view shows above its pages: which notice the
// document's state calls for, the buttons it offers and what a click on
// one of them does. Pure logic on the engine's document record, so tests
// run it without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/canvas/page_images.hpp"
#include "desktop/palette.hpp"
#include "engine/session.hpp"
#include "sign/pdf_verify.hpp"

namespace vl::desktop {
struct DocView;
}

namespace vl::desktop::canvas {

// In the order they are tried: the first that applies is shown.
enum class NoticeKind : std::uint8_t {
  ChangedOnDisk,  // another program changed the document's file since it was read or saved
  Signatures,
  Secured,
  XfaLaidOut,      // a dynamic XFA form this program laid out on opening
  XfaPlaceholder,  // a dynamic XFA form that could not be laid out
  XfaForm,         // a static XFA form
  FormFields,
  Repaired,
  Warning,  // the first thing the viewing reader, then the drawing of a page, warned about
};

// "changed_on_disk", "signatures", "secured", "xfa_laid_out", "xfa_placeholder", "xfa_form",
// "form_fields", "repaired" or "warning".
std::string_view notice_kind_name(NoticeKind kind);

struct DocumentNotice {
  NoticeKind kind = NoticeKind::Warning;
  std::string text;  // translated and filled
  std::string icon;
  theme::Colour tint{};
};

// The signature state a signed document's notice tells.
struct SignatureSummary {
  std::string icon;
  std::string text;  // translated and filled
  theme::Colour colour{};
};

// None when no entry is signed. A valid certification first (its signer
// described), then any invalid signature, then all valid, else problems.
std::optional<SignatureSummary> signature_summary(std::span<const sign::pdf::SignatureInfo> signatures);

// Whether changes are restricted: the document is encrypted, was not opened
// with full access and does not allow both modifying and assembling.
bool is_restricted(const engine::Document& document);

// What the notices are chosen from besides the signatures, read once per
// document revision (reading the form fields is not free).
struct NoticeFacts {
  bool restricted = false;
  std::optional<engine::Document::XfaLayoutReport> xfa_layout;
  std::optional<bool> xfa;  // absent without XFA; whether it needs layout
  std::size_t field_count = 0;
  bool fields_besides_buttons = false;  // a field that is no push button
  bool repaired = false;
  std::optional<std::string> first_warning;
  // What drawing the pages warned about (page_warning_text), told after the
  // opening's warnings; kept up to date as pages are drawn.
  std::optional<std::string> page_warning;
  // The file's name while a look found it changed by another program, and
  // whether the document has changes of its own (a reload would lose them).
  std::optional<std::string> changed_on_disk;
  bool changes_of_its_own = false;
};
NoticeFacts notice_facts(const engine::Document& document);

// The window's words for the fonts drawn with stand-in glyphs on the
// current page (from 0) when it has any, else on the first page drawn that
// has: one sentence per font; none when no page drawn so far has any.
std::optional<std::string> page_warning_text(const PageWarnings& warnings, std::uint64_t current_page);

// The notice: a change of the file on disk first, then the signature state
// always, when there is one; the others only while the view's notice is
// not dismissed. None when nothing applies.
std::optional<DocumentNotice> choose_notice(const std::optional<SignatureSummary>& signatures, const NoticeFacts& facts,
                                            bool dismissed, const theme::Palette& palette);

// The signature state of the document's signatures as last verified.
std::optional<SignatureSummary> signature_summary(const engine::Document& document);

// The notice for the document as it stands, its facts read anew.
std::optional<DocumentNotice> document_notice(const engine::Document& document, bool dismissed,
                                              const theme::Palette& palette);

enum class NoticeAction : std::uint8_t {
  Dismiss,
  HighlightFields,
  SecuritySettings,
  Details,
  SignaturePanel,
  Reload,           // the file read again in place of the document
  KeepThisVersion,  // the change on disk no longer told (a save still asks)
  SaveAs            // the document written to another file, both versions kept
};

struct NoticeButton {
  NoticeAction action = NoticeAction::Dismiss;
  std::string label;  // translated; the tooltip of the dismiss icon
  bool primary = false;
  bool icon = false;  // drawn as the small "x" button
};

// The registry command an action runs; none for those the view carries
// out itself (dismissing, switching the field highlights, reloading).
std::optional<std::string_view> notice_command(NoticeAction action);

// Whether a command can run here now.
using CommandCheck = std::function<bool(std::string_view id)>;

// The notice's buttons in the order they are added, which on screen is
// right to left. Those that run a command are offered only while it can
// run; the highlight switch only on a notice about form fields of a
// document that has any; on a change on disk, Reload for a document
// without changes of its own and Save As… for one with them.
std::vector<NoticeButton> notice_buttons(const DocumentNotice& notice, const NoticeFacts& facts, bool highlighting,
                                         const CommandCheck& can_run);

// What the last frame showed above the pages.
struct ShownNotice {
  DocumentNotice notice;
  std::vector<NoticeButton> buttons;
};

// Carries out a click on the view: dismissing, or switching the field
// highlights (the new choice also becomes default_highlight, which newly
// opened documents start with). For the others, the command to run
// (reloading is the caller's).
std::optional<std::string_view> apply_notice_action(DocView& view, NoticeAction action, bool& default_highlight);

}  // namespace vl::desktop::canvas
