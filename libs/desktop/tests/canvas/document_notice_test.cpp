// Which notice a document view shows above its pages, on real files and
// on small documents built here, the order the notices are tried in, the
// buttons each offers and what a click on them does.
#include "desktop/canvas/document_notice.hpp"

#include <gtest/gtest.h>

#include "desktop/canvas/canvas_state.hpp"
#include "desktop/doc_view.hpp"
#include "desktop/i18n.hpp"
#include "engine/engine.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop::canvas {
namespace {

using sign::pdf::SignatureInfo;
using sign::pdf::SignatureStatus;

const theme::Palette& light() { return theme::palette(false); }

// These two answer the question notice_buttons puts for each command a button would run. Dismiss
// and the highlight switch run no command, so they are offered even under kNoCommand.
const CommandCheck kEveryCommand = [](std::string_view) { return true; };
const CommandCheck kNoCommand = [](std::string_view) { return false; };

// The order is kept, because the order of the buttons is part of what the tests compare.
std::vector<std::string> labels(const std::vector<NoticeButton>& buttons) {
  std::vector<std::string> out;
  for (const NoticeButton& button : buttons) out.push_back(button.label);
  return out;
}

// The document opened from bytes by its own engine.
class Opened {
 public:
  // A failed opening is not reported here. It leaves document_ null, so each test asserts on
  // document() before it dereferences it.
  Opened(base::SharedBytes bytes, std::optional<std::string> password = std::nullopt) {
    auto id = engine_.open("test.pdf", std::nullopt, std::move(bytes), std::move(password));
    if (id.ok()) document_ = engine_.document(id.value());
  }
  // The object is returned as a temporary and so is built directly in the caller's variable. The
  // engine is not moved after it has handed out the document pointer.
  static Opened corpus(const std::string& name, std::optional<std::string> password = std::nullopt) {
    return Opened(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name)),
                  std::move(password));
  }
  // Null when the opening failed. The document belongs to engine_, so the pointer must not be kept
  // longer than this object.
  const engine::Document* document() const { return document_; }

 private:
  engine::Engine engine_;
  const engine::Document* document_ = nullptr;
};

// An empty kind means that no notice is expected, and then neither text nor buttons is looked at.
struct Expected {
  std::optional<NoticeKind> kind;
  std::string text;                  // empty: not compared
  std::vector<std::string> buttons;  // with every command available
};

// Chooses the notice for an undismissed document and compares kind, text and buttons. The fatal
// assertion inside returns from this helper only, so a caller's loop goes on with its next case.
void expect_notice(const engine::Document& document, const Expected& expected, const std::string& what) {
  const std::optional<DocumentNotice> notice = document_notice(document, false, light());
  // Presence is compared first, as the lines below dereference both optionals. An unexpected
  // notice puts its text in the message, which shows at once which reason applied.
  ASSERT_EQ(notice.has_value(), expected.kind.has_value()) << what << (notice ? ": " + notice->text : "");
  if (!notice) return;
  EXPECT_EQ(notice->kind, *expected.kind) << what << ": " << notice->text;
  if (!expected.text.empty()) {
    EXPECT_EQ(notice->text, expected.text) << what;
  }
  // The buttons depend on the document's facts as well as on the notice, so the facts are gathered
  // here too. Highlighting is passed as off, which is why the expected label is "Highlight fields"
  // and not "Hide field highlights".
  EXPECT_EQ(labels(notice_buttons(*notice, notice_facts(document), false, kEveryCommand)), expected.buttons) << what;
}

TEST(DocumentNotice, CorpusFilesGetTheNoticeTheirStateCallsFor) {
  // Has to stand before the cases run, since they read their files from the corpus directory.
  VL_SKIP_WITHOUT_CORPUS();
  const std::string secured = "This document is secured. Some changes are restricted by its security settings.";
  const std::string repaired = "This file was damaged and has been repaired. Saving keeps the repaired version.";
  const struct {
    const char* file;
    std::optional<std::string> password;
    Expected expected;
  } cases[] = {
      // Encrypted, opened without a password: printing only.
      {"qpdf__enc-R2,V1,O=master.pdf", std::nullopt, {NoticeKind::Secured, secured, {"Dismiss", "Security settings"}}},
      // The same with its owner password: nothing is restricted.
      {"qpdf__enc-R2,V1,O=master.pdf", "master", {std::nullopt, "", {}}},
      // Encrypted but allowing changes.
      {"qpdf__enc-XI-R6,V5,U=view,O=master.pdf", "view", {std::nullopt, "", {}}},
      // Its cross-reference data is unreadable: the reader rebuilt it.
      {"qpdf__bad3.pdf", std::nullopt, {NoticeKind::Repaired, repaired, {"Dismiss", "Details"}}},
      {"pypdf__libreoffice-form.pdf",
       std::nullopt,
       {NoticeKind::FormFields, "This document contains 8 interactive form fields.", {"Dismiss", "Highlight fields"}}},
      {"pdfjs__signed_verified.pdf", std::nullopt, {NoticeKind::Signatures, "", {"Signature panel"}}},
      // Signed and encrypted: only the signatures are told about.
      {"pdfjs__issue17069.pdf", std::nullopt, {NoticeKind::Signatures, "", {"Signature panel"}}},
      {"pdfium__bug_765384.pdf",
       std::nullopt,
       {NoticeKind::XfaForm,
        "XFA form: its fields and its XFA data are kept in step, so other viewers show what you fill in.",
        {"Dismiss", "Highlight fields"}}},
      // A dynamic form that needs layout, in a damaged file: the form comes first.
      {"pdfium__bug_1265.pdf",
       std::nullopt,
       {NoticeKind::XfaPlaceholder,
        "This is a dynamic XFA form, which Vellarin can't display yet. What you see is the file's placeholder page.",
        {"Dismiss"}}},
      {"pdfjs__xfa_issue14315.pdf", std::nullopt, {NoticeKind::XfaLaidOut, "", {"Dismiss"}}},
      {"pdfjs__tracemonkey.pdf", std::nullopt, {std::nullopt, "", {}}},
  };
  // Every case gets an engine of its own, so no open document or password carries over from one
  // file to the next.
  for (const auto& c : cases) {
    const Opened opened = Opened::corpus(c.file, c.password);
    ASSERT_TRUE(opened.document()) << c.file;
    expect_notice(*opened.document(), c.expected, c.file);
  }
}

// The expected counts come from the document's own layout report instead of being written here, so
// this checks that notice and report agree, whatever the layout yields for the file.
TEST(DocumentNotice, LaidOutXfaFormTellsItsPagesAndFields) {
  VL_SKIP_WITHOUT_CORPUS();
  const Opened opened = Opened::corpus("pdfium__email_recommended.pdf");
  ASSERT_TRUE(opened.document());
  const auto& layout = opened.document()->xfa_layout();
  ASSERT_TRUE(layout);
  const std::optional<DocumentNotice> notice = document_notice(*opened.document(), false, light());
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->kind, NoticeKind::XfaLaidOut);
  // The compared start stops after " page", which fits both "1 page," and "3 pages,".
  EXPECT_TRUE(notice->text.starts_with("Dynamic XFA form laid out from its template: " + std::to_string(layout->pages) +
                                       " page"))
      << notice->text;
  // Unlike the page count, this asks for the plural, so it relies on the form having a number of
  // fields other than one.
  EXPECT_NE(notice->text.find(std::to_string(layout->fields) + " fields"), std::string::npos) << notice->text;
  // Its fields can be highlighted.
  EXPECT_EQ(labels(notice_buttons(*notice, notice_facts(*opened.document()), false, kEveryCommand)),
            (std::vector<std::string>{"Dismiss", "Highlight fields"}));
}

// A catalog entry and page entries over one page, the cross-reference
// table given or left out (then the reader rebuilds it from the objects).
base::SharedBytes built(std::string_view catalog, std::string_view page, std::string_view more, bool xref) {
  // The extra text holds whole objects, such as the field numbered 10 that the catalog and page
  // entries refer to.
  const std::string objects = testkit::document(catalog, 1, page) + std::string(more);
  if (xref) return testkit::pdf(objects);
  // No table is written, and startxref names offset 99999, far past the end of so short a file.
  // The reader finds nothing there and has to collect the objects itself, which is what makes the
  // document count as repaired.
  return testkit::pdf_bytes("%PDF-1.7\n" + objects + "trailer\n<< /Size 10 /Root 1 0 R >>\nstartxref\n99999\n%%EOF\n");
}

TEST(DocumentNotice, BuiltDocumentsGetTheNoticeTheirStateCallsFor) {
  // Field and widget share one dictionary. The flag 65536 is 1 << 16, which makes a /Btn field a
  // push button; without it the field would be a check box.
  const std::string button =
      testkit::obj(10, "<< /FT /Btn /Ff 65536 /T (Go) /Type /Annot /Subtype /Widget /Rect [10 10 60 30] /P 3 0 R >>");
  // Differs from the button in its field type and name, so the type is what decides between a form
  // notice and none.
  const std::string text_field =
      testkit::obj(10, "<< /FT /Tx /T (Name) /Type /Annot /Subtype /Widget /Rect [10 10 60 30] /P 3 0 R >>");
  // The field has to be named twice: here, so that the form lists it, and in the page's /Annots,
  // so that its widget lies on a page.
  const std::string form = "/AcroForm << /Fields [10 0 R] >>";
  const std::string repaired = "This file was damaged and has been repaired. Saving keeps the repaired version.";
  const struct {
    const char* what;
    base::SharedBytes bytes;
    Expected expected;
  } cases[] = {
      {"a plain page", built("", "", "", true), {std::nullopt, "", {}}},
      {"a text field",
       built(form, "/Annots [10 0 R]", text_field, true),
       {NoticeKind::FormFields, "This document contains 1 interactive form field.", {"Dismiss", "Highlight fields"}}},
      // Push buttons alone are no form to fill in.
      {"a push button", built(form, "/Annots [10 0 R]", button, true), {std::nullopt, "", {}}},
      {"no cross-reference table", built("", "", "", false), {NoticeKind::Repaired, repaired, {"Dismiss", "Details"}}},
      // The repair is told, but its details are not offered beside fields.
      {"a push button, no cross-reference table",
       built(form, "/Annots [10 0 R]", button, false),
       {NoticeKind::Repaired, repaired, {"Dismiss"}}},
  };
  for (const auto& c : cases) {
    // The case's bytes are shared, not used up, and no password is given, as none of the built
    // documents is encrypted.
    const Opened opened(c.bytes);
    ASSERT_TRUE(opened.document()) << c.what;
    expect_notice(*opened.document(), c.expected, c.what);
  }
}

// Starts with every reason present at once and removes them one by one from the top. Each removal
// must uncover exactly the next notice, so a change of the order in choose_notice shows up as a
// shifted list.
TEST(DocumentNotice, TheFirstNoticeThatAppliesIsShownAndDismissalLeavesOnlyTheSignatures) {
  // The signature summary is handed to choose_notice beside the facts and is not one of them.
  const SignatureSummary signed_summary{"circle-check", "Signed and all signatures are valid.", {45, 157, 120, 255}};
  NoticeFacts everything;
  everything.restricted = true;
  // The members are the warnings, the pages and the fields, in that order.
  everything.xfa_layout = engine::Document::XfaLayoutReport{{}, 1, 1};
  // This has three states: true gives the placeholder notice, false the notice of a form whose
  // fields can be filled in, and empty means there is no XFA form. The steps below pass through
  // all three.
  everything.xfa = true;
  everything.field_count = 3;
  everything.fields_besides_buttons = true;
  everything.repaired = true;
  everything.first_warning = "a warning";
  // Each row takes away the reason of the row before.
  NoticeFacts facts = everything;
  std::vector<std::optional<NoticeKind>> kinds;
  // The only step with signatures. The result is dereferenced directly, as a summary is given and
  // must lead to a notice.
  kinds.push_back(choose_notice(signed_summary, facts, false, light())->kind);
  // Captures facts by reference, so each call sees the reason just removed. When no notice is left
  // it records an empty kind, which ends the expected list.
  const auto next = [&] {
    const std::optional<DocumentNotice> notice = choose_notice(std::nullopt, facts, false, light());
    kinds.push_back(notice ? std::optional(notice->kind) : std::nullopt);
  };
  next();
  facts.restricted = false;
  next();
  facts.xfa_layout.reset();
  next();
  // False is not the same as empty here: the document still has an XFA form, but no longer one
  // that shows a placeholder page.
  facts.xfa = false;
  next();
  facts.xfa.reset();
  next();
  // field_count stays at 3, yet the form notice must go. The flag decides whether it is shown, and
  // the count only fills in its text.
  facts.fields_besides_buttons = false;
  next();
  facts.repaired = false;
  next();
  facts.first_warning.reset();
  next();
  const std::vector<std::optional<NoticeKind>> expected = {
      NoticeKind::Signatures,     NoticeKind::Secured, NoticeKind::XfaLaidOut,
      NoticeKind::XfaPlaceholder, NoticeKind::XfaForm, NoticeKind::FormFields,
      NoticeKind::Repaired,       NoticeKind::Warning, std::nullopt};
  // Comparing the whole list at once shows where in the order a difference begins.
  EXPECT_EQ(kinds, expected);

  // Dismissed: the signature notice stays, the others go.
  EXPECT_EQ(choose_notice(signed_summary, everything, true, light())->kind, NoticeKind::Signatures);
  // Every reason is still set here, so only the dismissal can keep the notice away.
  EXPECT_FALSE(choose_notice(std::nullopt, everything, true, light()));
  // The warning's own text; attention notices in orange, the others in the accent.
  NoticeFacts warned;
  warned.first_warning = "Page labels: a range starts at -3";
  const DocumentNotice warning = *choose_notice(std::nullopt, warned, false, light());
  EXPECT_EQ(warning.text, "Page labels: a range starts at -3");
  EXPECT_EQ(warning.icon, "triangle-alert");
  EXPECT_EQ(warning.tint, (theme::Colour{230, 134, 25, 255}));
  NoticeFacts form;
  form.fields_besides_buttons = true;
  form.field_count = 2;
  // Uses the other palette than the rest of the test, so a tint fixed to the light accent would
  // not pass unless both accents were equal.
  EXPECT_EQ(choose_notice(std::nullopt, form, false, theme::palette(true))->tint, theme::palette(true).accent);
}

// The fonts pages were drawn with stand-in glyphs in: the current page's
// when it has any, else the first such page's, one sentence a font each
// once; drawing limits are not told; the opening's own warning comes first.
TEST(DocumentNotice, PagesDrawnWithStandInGlyphsSayWhichFontsAfterTheOpeningsWarning) {
  using render::raster::RenderWarning;
  // Carries no font, as it reports a limit of the drawing and not a missing glyph.
  const RenderWarning limited{RenderWarning::Kind::DrawingLimited, {}};
  const auto stand_in = [](const char* font) { return RenderWarning{RenderWarning::Kind::StandInGlyphs, font}; };
  // Pages are counted from 0 in the code and from 1 in the text, so the warnings noted for index 2
  // are told as "Page 3".
  const auto sentence = [](int page, const char* font) {
    return "Page " + std::to_string(page) + " uses the font " + font +
           ", which is not embedded and has no usable substitute; its text is drawn with stand-in glyphs.";
  };
  PageImages images;
  const std::vector<RenderWarning> page_five{limited};
  images.note_warnings(4, page_five);
  // A page with nothing but a drawing limit has no text of its own, and as no other page has noted
  // anything yet, there is none to fall back on.
  EXPECT_EQ(page_warning_text(images.warnings(), 4), std::nullopt);
  // Answers of one page (a whole image, then its tiles) repeat a font.
  const std::vector<RenderWarning> page_three{stand_in("Alpha"), stand_in("Beta")};
  const std::vector<RenderWarning> page_three_tile{stand_in("Alpha")};
  const std::vector<RenderWarning> page_seven{limited, stand_in("Gamma")};
  // The two notes for index 2 have to be merged. Replacing the first would lose Beta, and
  // appending the second unchecked would name Alpha twice.
  images.note_warnings(2, page_three);
  images.note_warnings(2, page_three_tile);
  images.note_warnings(6, page_seven);
  const std::string third = sentence(3, "Alpha") + " " + sentence(3, "Beta");
  const struct {
    std::uint64_t current;
    std::string text;
  } cases[] = {{0, third}, {2, third}, {4, third}, {6, sentence(7, "Gamma")}, {9, third}};
  for (const auto& c : cases) EXPECT_EQ(page_warning_text(images.warnings(), c.current), c.text) << c.current;

  NoticeFacts facts;
  // The facts hold the finished sentence for the current page, so choose_notice does not need to
  // know about pages.
  facts.page_warning = page_warning_text(images.warnings(), 6);
  const DocumentNotice told = *choose_notice(std::nullopt, facts, false, light());
  EXPECT_EQ(told.kind, NoticeKind::Warning);
  EXPECT_EQ(told.text, sentence(7, "Gamma"));
  EXPECT_EQ(told.icon, "triangle-alert");
  EXPECT_FALSE(choose_notice(std::nullopt, facts, true, light()));
  // Both warnings are set now. They share the notice kind, so only the text shows which one was
  // taken.
  facts.first_warning = "Page labels: a range starts at -3";
  EXPECT_EQ(choose_notice(std::nullopt, facts, false, light())->text, "Page labels: a range starts at -3");
  // A changed document is drawn anew: what its pages said before is gone.
  images.mark_stale();
  EXPECT_EQ(page_warning_text(images.warnings(), 6), std::nullopt);
}

// Pages and fields take their singular or plural separately, and zero takes the plural. Warnings
// follow the counts, joined by "; " and closed with a full stop; without any, the text ends after
// the counts.
TEST(DocumentNotice, XfaLayoutTextCountsInTheRightFormAndEndsWithTheWarnings) {
  const struct {
    engine::Document::XfaLayoutReport layout;
    const char* text;
  } cases[] = {
      {{{}, 1, 1}, "Dynamic XFA form laid out from its template: 1 page, 1 field."},
      {{{}, 3, 0}, "Dynamic XFA form laid out from its template: 3 pages, 0 fields."},
      {{{"a", "b"}, 2, 5}, "Dynamic XFA form laid out from its template: 2 pages, 5 fields. a; b."},
  };
  for (const auto& c : cases) {
    NoticeFacts facts;
    facts.xfa_layout = c.layout;
    EXPECT_EQ(choose_notice(std::nullopt, facts, false, light())->text, c.text);
  }
}

// The noun and, in German, the adjective change with the count, so the sentence has to be chosen
// as a whole by plural form.
TEST(DocumentNotice, FormFieldTextCountsInTheLanguagesPluralForm) {
  const struct {
    const char* language;
    std::size_t fields;
    const char* text;
  } cases[] = {
      {"en", 1, "This document contains 1 interactive form field."},
      {"en", 8, "This document contains 8 interactive form fields."},
      {"de", 1, "Dieses Dokument enth\u00e4lt 1 interaktives Formularfeld."},
      {"de", 2, "Dieses Dokument enth\u00e4lt 2 interaktive Formularfelder."},
  };
  for (const auto& c : cases) {
    // The current language is shared by the whole process. The check in this loop is non-fatal, so
    // a wrong text does not leave the test before English is set again.
    i18n::set_current(*i18n::find_catalog(c.language));
    NoticeFacts facts;
    facts.fields_besides_buttons = true;
    facts.field_count = c.fields;
    EXPECT_EQ(choose_notice(std::nullopt, facts, false, light())->text, c.text) << c.language;
  }
  // Other tests in this program compare English texts and would fail if German stayed current.
  i18n::set_current(i18n::english());
}

// Having a docmdp_permission at all is what marks a signature as a certification. The helper sets
// no certificate, so a certification made here has no signer to name.
SignatureInfo signature(SignatureStatus status, bool certification = false, bool is_signed = true) {
  SignatureInfo info;
  info.is_signed = is_signed;
  info.status = status;
  if (certification) info.docmdp_permission = 2;
  return info;
}

TEST(SignatureSummary, ACertificationThatHoldsComesFirstThenInvalidThenAllValid) {
  using S = SignatureStatus;
  // A valid certification wins even beside an invalid signature, but one of unknown status gives
  // no "Certified by" and counts as a problem. An empty text means no summary is expected, as for
  // a document whose signature fields are all unsigned.
  const struct {
    std::vector<SignatureInfo> signatures;
    std::optional<std::string> text;
    std::string icon;
  } cases[] = {
      {{signature(S::Valid, true), signature(S::Invalid)}, "Certified by ", "badge-check"},
      {{signature(S::Unknown, true), signature(S::Valid)}, "At least one signature has problems.", "triangle-alert"},
      {{signature(S::Valid), signature(S::Invalid)}, "At least one signature is invalid.", "circle-x"},
      {{signature(S::Valid), signature(S::Valid)}, "Signed and all signatures are valid.", "circle-check"},
      // Unsigned fields count for nothing.
      {{signature(S::Valid), signature(S::Invalid, false, false)},
       "Signed and all signatures are valid.",
       "circle-check"},
      {{signature(S::Unknown, false, false)}, std::nullopt, ""},
      {{}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const std::optional<SignatureSummary> summary = signature_summary(c.signatures);
    ASSERT_EQ(summary.has_value(), c.text.has_value()) << (c.text ? *c.text : "none");
    // Both are empty at this point, so there is no text or icon to compare.
    if (!summary) continue;
    EXPECT_EQ(summary->text, *c.text);
    EXPECT_EQ(summary->icon, c.icon);
  }
}

// The signer is described by the first and third parts of the name, joined by a comma. A part left
// empty takes its comma with it, and an issuer with an empty name becomes "an unknown issuer".
TEST(SignatureSummary, CertifiedByDescribesTheSignerAndIssuer) {
  SignatureInfo certification = signature(SignatureStatus::Valid, true);
  sign::x509::Certificate certificate;
  certificate.subject = sign::x509::Name::build("Ada Signer", "", "Example Ltd", "", "");
  certificate.issuer = sign::x509::Name::build("Example CA", "", "", "", "");
  certification.certificate = certificate;
  EXPECT_EQ(signature_summary(std::vector{certification})->text,
            "Certified by Ada Signer, Example Ltd, certificate issued by Example CA.");
  certificate.subject = sign::x509::Name::build("Ada Signer", "", "", "", "");
  certificate.issuer = sign::x509::Name{};
  // Assigned again, so that the signature carries the names changed just above.
  certification.certificate = certificate;
  EXPECT_EQ(signature_summary(std::vector{certification})->text,
            "Certified by Ada Signer, certificate issued by an unknown issuer.");
  const std::optional<SignatureSummary> summary = signature_summary(std::vector{certification});
  EXPECT_EQ(summary->colour, (theme::Colour{20, 115, 230, 255}));
}

TEST(NoticeButtons, EachNoticeOffersItsButtonsRightToLeftAndOnlyThoseThatCanRun) {
  // Text, icon and tint are fillers, as the buttons follow from the kind, the facts, the
  // highlighting and the available commands.
  const auto notice = [](NoticeKind kind) { return DocumentNotice{kind, "text", "icon", {}}; };
  NoticeFacts fields;
  fields.field_count = 4;
  fields.fields_besides_buttons = true;
  // Marked as repaired too, yet the expected buttons hold no "Details": a notice offers what
  // belongs to its own kind and not to other facts that happen to be true.
  NoticeFacts secured;
  secured.restricted = true;
  secured.repaired = true;
  // Has no fields, which matters here: a repaired document with fields, even just a push button,
  // is not offered "Details".
  NoticeFacts repaired;
  repaired.repaired = true;
  const NoticeFacts none;
  const struct {
    const char* what;
    DocumentNotice notice;
    NoticeFacts facts;
    bool highlighting;
    CommandCheck can_run;
    std::vector<std::string> labels;
  } cases[] = {
      {"fields, off", notice(NoticeKind::FormFields), fields, false, kNoCommand, {"Dismiss", "Highlight fields"}},
      {"fields, on", notice(NoticeKind::FormFields), fields, true, kNoCommand, {"Dismiss", "Hide field highlights"}},
      {"secured", notice(NoticeKind::Secured), secured, false, kEveryCommand, {"Dismiss", "Security settings"}},
      {"secured, its dialog not built", notice(NoticeKind::Secured), secured, false, kNoCommand, {"Dismiss"}},
      {"repaired", notice(NoticeKind::Repaired), repaired, false, kEveryCommand, {"Dismiss", "Details"}},
      {"repaired, its dialog not built", notice(NoticeKind::Repaired), repaired, false, kNoCommand, {"Dismiss"}},
      {"an XFA form without fields", notice(NoticeKind::XfaPlaceholder), none, false, kEveryCommand, {"Dismiss"}},
      {"a warning", notice(NoticeKind::Warning), none, false, kEveryCommand, {"Dismiss"}},
      {"signatures", notice(NoticeKind::Signatures), secured, false, kEveryCommand, {"Signature panel"}},
      {"signatures, no panel", notice(NoticeKind::Signatures), secured, false, kNoCommand, {}},
  };
  for (const auto& c : cases) {
    const std::vector<NoticeButton> buttons = notice_buttons(c.notice, c.facts, c.highlighting, c.can_run);
    EXPECT_EQ(labels(buttons), c.labels) << c.what;
    for (const NoticeButton& button : buttons) {
      // Dismiss is the one button flagged as an icon, and it keeps its label all the same.
      EXPECT_EQ(button.icon, button.action == NoticeAction::Dismiss) << c.what;
      // Only the switch is primary, and only while the highlights show.
      EXPECT_EQ(button.primary, button.action == NoticeAction::HighlightFields && c.highlighting) << c.what;
    }
  }
  // The commands asked about are those the buttons run.
  std::vector<std::string> asked;
  // Agrees to everything and notes each id in the order asked. Three notices give exactly three
  // ids, so Dismiss must ask about nothing and no command may be asked about twice.
  const CommandCheck record = [&](std::string_view id) {
    asked.emplace_back(id);
    return true;
  };
  (void)notice_buttons(notice(NoticeKind::Secured), secured, false, record);
  (void)notice_buttons(notice(NoticeKind::Repaired), repaired, false, record);
  (void)notice_buttons(notice(NoticeKind::Signatures), none, false, record);
  EXPECT_EQ(asked, (std::vector<std::string>{"protect.properties", "file.properties", "sign.panel"}));
}

// An empty result means the action was carried out on the view itself; otherwise the result is the
// id of the command left for the caller to run.
TEST(NoticeActions, DismissAndTheHighlightSwitchActOnTheViewTheOthersNameACommand) {
  DocView view;
  bool default_highlight = false;
  // The switch turns the view's highlights over and writes the new state to default_highlight as
  // well, so two calls bring both from off to on and back.
  EXPECT_EQ(apply_notice_action(view, NoticeAction::HighlightFields, default_highlight), std::nullopt);
  EXPECT_TRUE(view.highlight_fields);
  EXPECT_TRUE(default_highlight);
  EXPECT_EQ(apply_notice_action(view, NoticeAction::HighlightFields, default_highlight), std::nullopt);
  EXPECT_FALSE(view.highlight_fields);
  EXPECT_FALSE(default_highlight);
  // Checked before the click as well, so that the check after it proves a change.
  EXPECT_FALSE(canvas_state(view).notice_dismissed);
  EXPECT_EQ(apply_notice_action(view, NoticeAction::Dismiss, default_highlight), std::nullopt);
  EXPECT_TRUE(canvas_state(view).notice_dismissed);
  // These ids have to match those notice_buttons asks about. If they drifted apart, a button could
  // be offered for one command and run another.
  EXPECT_EQ(apply_notice_action(view, NoticeAction::SecuritySettings, default_highlight), "protect.properties");
  EXPECT_EQ(apply_notice_action(view, NoticeAction::Details, default_highlight), "file.properties");
  EXPECT_EQ(apply_notice_action(view, NoticeAction::SignaturePanel, default_highlight), "sign.panel");
  // The actions that name a command must leave the switch as it was.
  EXPECT_FALSE(view.highlight_fields);
}

}  // namespace
}  // namespace vl::desktop::canvas
