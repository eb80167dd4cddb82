// The PDF/A dialog headless: the declared-conformance and output-intent
// lines for what a document's metadata says; a finding's two lines; a
// level switched after a check drops the findings; a document with
// findings the program can't fix is refused with their count and nothing
// changes or is written; a fixable one gets a copy written that, read
// back, conforms to the level chosen, while the open document stays as it
// was (no change, no undo step); and the veraPDF rows
// of the corpus checked as the dialog checks them, against the result
// their names give.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/requests/files.hpp"
#include "dialogs/pdfa/pdfa_dialog.hpp"
#include "engine/engine.hpp"
#include "platform/whole_file.hpp"
#include "support/tree_rows.hpp"
#include "support/unit_harness.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using preflight::PdfaLevel;

// An XMP packet naming the PDF/A part and conformance as attributes.
std::string metadata_object(int number, std::string_view identification) {
  // The identification text lands inside the start tag of rdf:Description and "/>" closes the tag
  // after it, so it has to be attributes such as pdfaid:part="2", not child elements.
  const std::string packet =
      "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
      "xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" " +
      std::string(identification) + "/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
  // /Length counts the packet alone. The newline before endstream is left out, so the packet has
  // to be complete before its size is taken.
  return testkit::obj(number, "<< /Type /Metadata /Subtype /XML /Length " + std::to_string(packet.size()) +
                                  " >>\nstream\n" + packet + "\nendstream");
}

// Gives a bare dictionary, not a numbered object, so several can stand side by side in an
// /OutputIntents array. The identifier goes into a PDF literal string unescaped: a backslash or an
// unpaired parenthesis would break it.
std::string intent(std::string_view identifier) {
  return "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (" + std::string(identifier) + ") >>";
}

// One page drawing a word in each of the standard fonts named, none of
// them embedded.
engine::FileBytes unembedded_fonts(const std::vector<std::string>& fonts) {
  std::string resources, content, objects;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Font i is object 10 + i and resource /Fi, so two fonts give "/F0 10 0 R /F1 11 0 R". Object
    // 9 is kept for the content stream.
    const int number = 10 + static_cast<int>(i);
    resources += "/F" + std::to_string(i) + " " + std::to_string(number) + " 0 R ";
    // Each word sits 20 points below the last: 700, 680 and so on. The sum is unsigned and would
    // wrap below zero, so the layout holds for at most 36 fonts.
    content += "BT /F" + std::to_string(i) + " 12 Tf 72 " + std::to_string(700 - 20 * i) + " Td (Word) Tj ET\n";
    objects += testkit::obj(number, "<< /Type /Font /Subtype /Type1 /BaseFont /" + fonts[i] + " >>");
  }
  // Built after the loop, when the content has its final size. The content ends in a newline that
  // /Length counts, so endstream still starts its own line.
  objects += testkit::obj(9, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  return testkit::pdf(testkit::document("", 1, "/Resources << /Font << " + resources + ">> >> /Contents 9 0 R") +
                      objects);
}

// Drives the dialog through the harness as a user would, by command, click and key, and stands in
// for the save file chooser. The tests share these members across the rows of a loop, so each pass
// closes the dialog and its tab before the next opens a document.
struct PdfaFlow : ::testing::Test {
  PdfaFlow() {
    // Keeps the request and its callback instead of answering, so a test can look at the state
    // between the question and the answer. While save is empty, no file name has been asked for.
    h.ctx().requests().answer<ChooseSaveFile>([this](Ctx&, ChooseSaveFile asked) { save = std::move(asked); });
  }
  // No notice reads as an empty string, so a missing one shows up as a text mismatch.
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }
  void click(const std::string& role, const std::string& label) {
    const auto widget = enabled_widget(h.tree(), role, label);
    // A fatal assertion in a void helper leaves the helper alone; the test that called it carries
    // on. The same goes for open_dialog.
    ASSERT_TRUE(widget) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }
  void open_dialog(std::string name, engine::FileBytes bytes) {
    ASSERT_TRUE(h.open(std::move(name), std::move(bytes)));
    ASSERT_TRUE(h.run("standards.pdfa").ok());
    h.frame();
    ASSERT_EQ(h.dialog(), DialogKind::PdfA);
  }
  // Takes two clicks: the first opens the drop-down, and the option is looked up in the tree as it
  // stands after that.
  void choose_level(const std::string& label) {
    click("ComboBox", "Conformance level:");
    click("Option", label);
  }

  test::UnitHarness h;
  // Members are set up in the order they are declared, so h has to stay above this line, which
  // uses it.
  PdfaDialog* dialog = h.add<PdfaDialog>();
  std::optional<ChooseSaveFile> save;
  testkit::ScratchDir dir;
};

TEST(PdfaPieces, DeclaredLabelIsThePartAndTheLetterInLowerCase) {
  struct Row {
    std::optional<preflight::PdfaId> declared;
    std::string shown;
  };
  const Row rows[] = {
      {std::nullopt, "none"},
      {preflight::PdfaId{2, "B"}, "PDF/A-2b"},
      {preflight::PdfaId{3, "U"}, "PDF/A-3u"},
      {preflight::PdfaId{1, "A"}, "PDF/A-1a"},
      // PDF/A-4 has no conformance letter.
      {preflight::PdfaId{4, ""}, "PDF/A-4"},
  };
  for (const Row& row : rows) EXPECT_EQ(standards_ui::declared_shown(row.declared), row.shown) << row.shown;
}

// Pages are counted from 0 in a finding and from 1 on screen, so page 4 reads "(page 5)". A
// finding without a page gets no suffix, and one that can't be fixed says so on its clause line.
TEST(PdfaPieces, AFindingsLinesCarryItsPageAndWhetherItCanBeFixed) {
  struct Row {
    preflight::Finding finding;
    std::string message, clause;
  };
  const Row rows[] = {
      {{0, "Page 1 has additional actions", "6.5.2", true},
       "Page 1 has additional actions (page 1)",
       "ISO 19005 6.5.2"},
      {{std::nullopt, "The document has no XMP metadata", "6.6.2.1", true},
       "The document has no XMP metadata",
       "ISO 19005 6.6.2.1"},
      {{4, "A Widget annotation has no appearance stream", "6.3.3", false},
       "A Widget annotation has no appearance stream (page 5)",
       "ISO 19005 6.3.3  \u00b7 not fixable here"},
  };
  for (const Row& row : rows) {
    const standards_ui::FindingLines lines = standards_ui::finding_lines(row.finding);
    EXPECT_EQ(lines.message, row.message);
    EXPECT_EQ(lines.clause, row.clause);
  }
  // The slash of PDF/A can't be part of a file name, hence the hyphen.
  EXPECT_EQ(standards_ui::copy_name("Report"), "Report (PDF-A).pdf");
}

// The rows run in order against one dialog, so a level left over from the row before would show. A
// declared 3u opens on PDF/A-3b, the offered level of the same part.
TEST_F(PdfaFlow, TheDeclaredConformanceAndOutputIntentLinesShowWhatTheMetadataSays) {
  struct Row {
    std::string catalog, objects;
    std::string declared;
    // Empty means that the dialog shows no output intent line at all, not a line without names.
    std::optional<std::string> intents;
    PdfaLevel level;  // the drop-down's choice as the dialog opens
  };
  const std::vector<Row> rows = {
      {"", "", "Declared conformance: none", std::nullopt, PdfaLevel::Pdfa2b},
      {"/Metadata 20 0 R", metadata_object(20, "pdfaid:part=\"2\" pdfaid:conformance=\"B\""),
       "Declared conformance: PDF/A-2b", std::nullopt, PdfaLevel::Pdfa2b},
      {"/Metadata 20 0 R /OutputIntents [" + intent("sRGB IEC61966-2.1") + intent("FOGRA39") + "]",
       metadata_object(20, "pdfaid:part=\"3\" pdfaid:conformance=\"U\""), "Declared conformance: PDF/A-3u",
       "Output intent: sRGB IEC61966-2.1, FOGRA39", PdfaLevel::Pdfa3b},
      // A part the drop-down does not offer, after a 3b: the tools' default.
      {"/Metadata 20 0 R", metadata_object(20, "pdfaid:part=\"1\" pdfaid:conformance=\"B\""),
       "Declared conformance: PDF/A-1b", std::nullopt, PdfaLevel::Pdfa2b},
      {"/Metadata 20 0 R", metadata_object(20, "pdfaid:part=\"3\" pdfaid:conformance=\"B\""),
       "Declared conformance: PDF/A-3b", std::nullopt, PdfaLevel::Pdfa3b},
      // Output intents without any PDF/A identification.
      {"/OutputIntents [" + intent("sRGB") + "]", "", "Declared conformance: none", "Output intent: sRGB",
       PdfaLevel::Pdfa2b},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.declared);
    open_dialog("a.pdf", testkit::pdf(testkit::document(row.catalog, 1) + row.objects));
    EXPECT_TRUE(shows_label(h.tree(), row.declared));
    EXPECT_EQ(dialog->level(), row.level);
    const a11y::Node* choice = test::node_of(h.tree(), "ComboBox", "Conformance level:");
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->value, std::string(row.level.label()));
    bool intent_line = false;
    for (const auto& [id, node] : h.tree().nodes) {
      // The label is optional, so it is tested before its text is read.
      if (node.role != "Label" || !node.label || !node.label->starts_with("Output intent: ")) continue;
      intent_line = true;
      // With no intents expected, a line found here fails too, since text never equals an empty
      // optional. The flag checked after the loop catches the opposite case, a line that is
      // missing.
      EXPECT_EQ(node.label, row.intents);
    }
    EXPECT_EQ(intent_line, row.intents.has_value());
    EXPECT_TRUE(shows_label(h.tree(), "Verify to see what the document needs."));
    h.press(shell::Key::Escape);
    EXPECT_FALSE(h.dialog());
    h.close_tab(0);
  }
  // With each tab closed, the dialog must hold nothing for a document that is gone.
  EXPECT_EQ(dialog->documents_kept(), 0u);
}

TEST_F(PdfaFlow, SwitchingTheLevelAfterACheckDropsItsFindings) {
  // A page without metadata is sure to give at least one finding, so there is something to drop.
  open_dialog("blank.pdf", testkit::pdf(testkit::document("", 1)));
  click("Button", "Verify");
  ASSERT_EQ(h.dialog(), DialogKind::PdfA);
  // An empty optional means no check has been made, while an empty list means a check found
  // nothing. Switching the level has to lead back to the first.
  ASSERT_TRUE(dialog->findings());
  EXPECT_FALSE(dialog->findings()->empty());
  EXPECT_TRUE(shows_label(h.tree(), "The document has no XMP metadata"));
  choose_level("PDF/A-3b");
  EXPECT_EQ(dialog->level(), PdfaLevel::Pdfa3b);
  EXPECT_FALSE(dialog->findings());
  EXPECT_TRUE(shows_label(h.tree(), "Verify to see what the document needs."));
}

// The missing XMP metadata is a finding as well, but a fixable one, so the count equals the number
// of fonts. One font and two fonts also cover the singular and plural wording.
TEST_F(PdfaFlow, FindingsThatCantBeFixedAreCountedAndNothingIsChangedOrWritten) {
  struct Row {
    std::vector<std::string> fonts;
    std::string notice;
  };
  const Row rows[] = {
      {{"Helvetica"}, "1 finding can't be fixed here; the copy would not conform to PDF/A-2b"},
      {{"Helvetica", "Times-Roman"}, "2 findings can't be fixed here; the copy would not conform to PDF/A-2b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.notice);
    open_dialog("fonts.pdf", unembedded_fonts(row.fonts));
    click("Button", "Save as PDF/A");
    EXPECT_EQ(notice(), row.notice);
    // The fixture's handler would have filled save, so an empty one shows the refusal came before
    // a file name was asked for.
    EXPECT_FALSE(save) << "a copy that would not conform was offered";
    EXPECT_EQ(h.engine().document(*h.active())->undo_label(), std::nullopt);
    // The dialog stays and shows why.
    EXPECT_EQ(h.dialog(), DialogKind::PdfA);
    ASSERT_TRUE(dialog->findings());
    EXPECT_EQ(standards_ui::unfixable_count(*dialog->findings()), row.fonts.size());
    EXPECT_TRUE(shows_label(h.tree(), "ISO 19005 6.2.11.4  \u00b7 not fixable here"));
    h.press(shell::Key::Escape);
    h.close_tab(0);
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PdfaFlow, SaveAsPdfaWritesAConformingCopyAndLeavesTheDocumentAsItWas) {
  for (const PdfaLevel level : standards_ui::kLevelChoices) {
    SCOPED_TRACE(level.label());
    open_dialog("Report.pdf", testkit::pdf(testkit::document("", 2)));
    // This reference is used until the end of the pass, so the tab must stay open until the copy
    // has been compared.
    const engine::Document& open = *h.engine().document(*h.active());
    const std::uint64_t revision = open.revision();
    const bool changed = open.changed();
    choose_level(std::string(level.label()));
    click("Button", "Save as PDF/A");
    // Nothing of the open document changed: no step to undo, nothing to
    // save, its own findings still there.
    const auto unchanged = [&] {
      EXPECT_EQ(open.undo_label(), std::nullopt);
      EXPECT_EQ(open.revision(), revision);
      EXPECT_EQ(open.changed(), changed);
      EXPECT_EQ(open.pdfa_status(), std::nullopt);
      // The document's own findings must remain: had the fixes been made on it rather than on a
      // copy, this list would be empty.
      EXPECT_FALSE(open.preflight(level).empty());
    };
    // Checked while the file name is still open, and again once the copy is written, as either
    // step could touch the document.
    unchanged();
    ASSERT_TRUE(save);
    EXPECT_EQ(save->name, "Report (PDF-A).pdf");
    // Drops the six characters "PDF/A-", so "PDF/A-2b" gives 2b.pdf. With the slash kept, the path
    // would name a folder, and each level needs a file of its own.
    const fs::path copy = dir / (std::string(level.label()).substr(6) + ".pdf");
    // Taking the request out empties save, so the next level has to ask anew to pass the assertion
    // above.
    ChooseSaveFile asked = *std::exchange(save, std::nullopt);
    asked.chosen(h.ctx(), copy);
    EXPECT_EQ(notice(), "Saved " + copy.string());
    unchanged();

    auto bytes = platform::read_whole_file(copy);
    ASSERT_TRUE(bytes.ok());
    // A second engine reads the file from its bytes, so the result rests on what was written and
    // not on the document still open.
    engine::Engine reader;
    const auto reread = reader.open("copy.pdf", std::nullopt, bytes.value(), std::nullopt);
    ASSERT_TRUE(reread.ok());
    const engine::Document& document = *reader.document(reread.value());
    EXPECT_EQ(standards_ui::check_document(document, level), standards_ui::Findings());
    EXPECT_EQ(document.pdfa_status(), (preflight::PdfaId{level.part(), "B"}));
    // An independent look at the file's structure where qpdf is installed; without it the step is
    // left out and the test can still pass.
    if (testkit::tool_available("qpdf")) {
      EXPECT_EQ(testkit::run_tool({"qpdf", "--check", copy.string()}).exit_code, 0);
    }
    h.close_tab(0);
  }
}

// The result a veraPDF file's name promises: "-pass-" or "-fail-".
std::optional<bool> expected_pass(const std::string& name) {
  // A name with neither mark gives no expectation, and the corpus test passes over that file.
  if (name.find("-pass-") != std::string::npos) return true;
  if (name.find("-fail-") != std::string::npos) return false;
  return std::nullopt;
}

TEST(PdfaCorpus, TheVeraPdfRowsPassOrFailAsTheirNamesSay) {
  VL_SKIP_WITHOUT_CORPUS();
  // Small test files: a larger one is not what this row is about.
  constexpr std::uintmax_t kMaxBytes = 16u << 20;
  std::size_t checked = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    const std::optional<bool> expected = expected_pass(file.name);
    // The size is asked for last, so just for files whose names fit. The limit is 16 MiB, and a
    // file of exactly that size is still checked.
    if (!file.name.starts_with("vera-A") || !expected || fs::file_size(file.path) > kMaxBytes) continue;
    auto bytes = platform::read_whole_file(file.path);
    ASSERT_TRUE(bytes.ok()) << file.name;
    engine::Engine engine;
    const auto opened = engine.open(file.name, std::nullopt, bytes.value(), std::nullopt);
    // A fatal assertion here ends the whole test, so one file that doesn't open keeps the later
    // rows from being checked.
    ASSERT_TRUE(opened.ok()) << file.name;
    const engine::Document& document = *engine.document(opened.value());
    const std::optional<preflight::Conformance> declared = standards_ui::read_declared(document);
    const std::optional<preflight::PdfaId> pdfa = declared ? declared->pdfa : std::nullopt;
    // Checked at the level it claims when the dialog offers that level;
    // any other claim is checked at PDF/A-2b and only reported.
    const bool offered = pdfa && (pdfa->part == 2 || pdfa->part == 3) && pdfa->conformance == "B";
    // The fallback also covers a file that declares nothing, so a row is checked and printed
    // either way.
    const PdfaLevel level = standards_ui::declared_level(pdfa).value_or(PdfaLevel::Pdfa2b);
    const std::optional<standards_ui::Findings> findings = standards_ui::check_document(document, level);
    // A check that gave no result counts as failed, not as a pass without findings.
    const bool passed = findings && findings->empty();
    const bool agrees = passed == *expected;
    // Printed for each row checked, also where the result isn't enforced. Both words are padded to
    // ten characters so the columns line up.
    std::cout << (agrees ? "agrees    " : "DISAGREES ") << level.label() << " " << (passed ? "pass" : "fail")
              << " (expected " << (*expected ? "pass" : "fail") << ", declares " << standards_ui::declared_shown(pdfa)
              << (offered ? "" : ", a level the dialog does not offer") << ") " << file.name << "\n";
    if (findings) {
      for (const preflight::Finding& finding : *findings) {
        const standards_ui::FindingLines lines = standards_ui::finding_lines(finding);
        std::cout << "    " << lines.message << " | " << lines.clause << "\n";
      }
    }
    if (offered) {
      EXPECT_EQ(passed, *expected) << file.name;
      ++checked;
    }
  }
  // Guards against an empty success: if no file passed the filters with an offered level, the loop
  // would have tested nothing.
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace vl::desktop
