// The File menu's data and export files in the application: the names
// proposed, form data out to the chosen file in the format its extension
// names and back into a fresh copy, the refusals that change nothing, the
// merge of several files into one table, and PostScript made on a worker
// with the same bytes the library gives for the open document.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app_window_fixture.hpp"
#include "engine/exporting.hpp"
#include "engine/form_data.hpp"
#include "engine/form_edits.hpp"
#include "engine/office_export.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "workflows/data_files/data_file_names.hpp"
#include "workflows/data_files/data_files_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Built from pointer and length, so zero bytes inside the data are kept.
std::string text_of(const engine::FileBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

TEST(DataFileNames, TrailingPdfThenTrailingUpperCasePdfAreRemoved) {
  // All trailing ".pdf" go first, then all trailing ".PDF", with no return to the first step.
  // "Report.PDF.pdf" loses ".pdf", then ".PDF". "Report.pdf.PDF" has nothing for the first step,
  // loses ".PDF" in the second and keeps the ".pdf" that is then at its end. "Report.Pdf" matches
  // neither.
  const std::pair<const char*, const char*> cases[] = {
      {"Report.PDF", "Report"},         {"Report.pdf.pdf", "Report"},
      {"Report.pdf.PDF", "Report.pdf"}, {"Report.PDF.pdf", "Report"},
      {"Report.Pdf", "Report.Pdf"},     {"a.pdf.pdf.PDF.PDF", "a.pdf.pdf"},
      {"notes.txt", "notes.txt"},       {".pdf", ""},
  };
  for (const auto& [name, base] : cases) EXPECT_EQ(files::export_base_name(name), base) << name;
}

TEST(DataFileNames, ExportNoticesNameTheFileOrWhatTheFormatLeavesOut) {
  EXPECT_EQ(files::export_notice("docx", "/t/a.docx"), "Exported to /t/a.docx");
  EXPECT_EQ(files::export_notice("XLSX", "/t/a.XLSX"), "Exported to /t/a.XLSX");  // compared as written
  EXPECT_EQ(files::export_notice("xlsx", "/t/a.xlsx"),
            "Spreadsheet export contains editable text cells. Images and formulas are not reconstructed.");
  EXPECT_EQ(files::export_notice("eps", "/t/a.eps"), "PostScript/EPS export contains rendered page images at 144 dpi.");
  EXPECT_EQ(files::data_export_filters(true).size(), 2u);
  EXPECT_EQ(files::data_export_filters(false).size(), 5u);
  // The extra parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(files::extension_filter("eps"), (FileFilter{"EPS", {"eps"}}));
}

// Drives the application through its commands: each test opens a copy of a corpus file, runs a
// command, answers the picker and compares the file written with what the library gives when
// called directly.
class DataFiles : public test::AppWindowFixture {
 protected:
  void SetUp() override { VL_SKIP_WITHOUT_CORPUS(); }

  // Works on a copy in the scratch folder, reused if the same name is opened again, so the corpus
  // stays untouched. The opened file becomes the active document, which the commands act on. A
  // failed opening fails the test and gives 0.
  engine::DocumentId open(const std::string& corpus_name) {
    const fs::path copy = scratch_.path() / corpus_name;
    if (!fs::exists(copy)) fs::copy_file(testkit::corpus_dir() / corpus_name, copy);
    test::open_file(app_, copy.string());
    settle();
    EXPECT_TRUE(app_.active_view());
    return app_.active_view() ? app_.active_view()->id : 0;
  }
  // The engine's pointer is followed without a check, so the id must be of a document that is
  // open.
  const engine::Document& document(engine::DocumentId id) { return *app_.engine().document(id); }
  std::string notice() const { return app_.notice() ? app_.notice()->text : std::string(); }
  // The values of every field, by full name; a lone empty value is none.
  std::map<std::string, std::vector<std::string>> values(engine::DocumentId id) {
    // Keyed by name, so two documents compare equal whatever the order of their fields. Turning a
    // lone empty string into no value lets a field set to nothing match one that was never filled.
    std::map<std::string, std::vector<std::string>> out;
    for (const forms::Field& field : document(id).fields()) {
      const bool empty = field.value.size() == 1 && field.value.front().empty();
      out[field.name] = empty ? std::vector<std::string>{} : field.value;
    }
    return out;
  }
  // The file is written by the time the picker's answer has been handled, so callers may read it
  // as soon as this returns.
  fs::path export_data(const std::string& file_name) {
    EXPECT_TRUE(app_.run_command("form.export_data").ok());
    const fs::path file = scratch_.path() / file_name;
    test::answer_choice<SaveChoice>(app_, file);
    return file;
  }
  void import_data(const fs::path& file) {
    ASSERT_TRUE(app_.run_command("form.import_data").ok());
    test::answer_choice<DataFileChoice>(app_, file);
  }
  // Waiting for the job is not enough: the settle() after it lets the application take up the
  // result, such as by opening the save picker that tests look at next. A failed ASSERT here
  // leaves this helper, not the test that called it.
  void finish_job() {
    ASSERT_TRUE(app_.ctx().jobs().settle(120));
    settle();
  }

  testkit::ScratchDir scratch_;
};

TEST_F(DataFiles, ExportWritesTheEnginesBytesInTheChosenFormatAndImportGivesAFreshCopyTheValues) {
  const engine::DocumentId filled = open("qpdf__field-types.pdf");
  // Applied to the open document and never saved, so "Hello" can reach the exported file only from
  // the document in memory.
  ASSERT_TRUE(app_.engine().apply(filled, engine::FillField{"text", forms::field_values::Text{"Hello"}}).ok());
  ASSERT_TRUE(app_.run_command("form.export_data").ok());
  EXPECT_EQ(fs::path(test::save_request_path(app_)).filename(), "qpdf__field-types.xfdf");
  const fs::path xfdf = scratch_.path() / "data.xfdf";
  test::answer_choice<SaveChoice>(app_, xfdf);
  EXPECT_EQ(notice(), "Exported to " + xfdf.string());
  const auto expected = engine::export_form_data(app_.engine(), filled, engine::FormDataFormat::Xfdf, false, true);
  ASSERT_TRUE(expected.ok());
  EXPECT_EQ(testkit::read_text(xfdf), text_of(*expected));
  // The comparison above would also hold if both sides had lost the value, so the typed text is
  // looked for by itself.
  EXPECT_NE(testkit::read_text(xfdf).find("Hello"), std::string::npos);

  // The extension picks the format; one the engine does not know is XFDF.
  const struct {
    const char* name;
    engine::FormDataFormat format;
  } formats[] = {{"data.CSV", engine::FormDataFormat::Csv},
                 {"data.txt", engine::FormDataFormat::Text},
                 {"data.fdf", engine::FormDataFormat::Fdf},
                 {"data.dat", engine::FormDataFormat::Xfdf}};
  // The upper-case "data.CSV" shows that the case of the extension does not matter. Each file is
  // compared with the engine's output for the format expected.
  for (const auto& c : formats) {
    const fs::path file = export_data(c.name);
    const auto bytes = engine::export_form_data(app_.engine(), filled, c.format, false, true);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(testkit::read_text(file), text_of(*bytes)) << c.name;
  }

  // A fresh copy of the form takes every value, as one undo step.
  fs::copy_file(testkit::corpus_dir() / "qpdf__field-types.pdf", scratch_.path() / "fresh.pdf");
  // This copy comes from the corpus, so it lacks the value typed above. Opening it makes it the
  // active document, and so the one the import goes to.
  test::open_file(app_, (scratch_.path() / "fresh.pdf").string());
  settle();
  const engine::DocumentId fresh = app_.active_view()->id;
  ASSERT_NE(fresh, filled);
  // Without this difference beforehand, the equality after the import would prove nothing.
  EXPECT_NE(values(fresh), values(filled));
  import_data(xfdf);
  EXPECT_EQ(values(fresh), values(filled));
  EXPECT_EQ(document(fresh).undo_label(), "Import data.xfdf");
}

TEST_F(DataFiles, ADataFileTheDocumentCannotTakeChangesNothingAndSaysWhy) {
  const engine::DocumentId other = open("pypdf__libreoffice-form.pdf");
  const auto foreign = engine::export_form_data(app_.engine(), other, engine::FormDataFormat::Xfdf, false, true);
  ASSERT_TRUE(foreign.ok());
  const fs::path foreign_file = scratch_.path() / "other.xfdf";
  // Well-formed form data, but taken from another form, so it fails on its content and not on its
  // format.
  std::ofstream(foreign_file, std::ios::binary) << text_of(*foreign);
  // Past the engine's input limit (64 MiB), its blanks read before anything else.
  const fs::path huge = scratch_.path() / "huge.xfdf";
  // resize_file needs a file that exists, so an empty one is made first. It is then stretched to
  // 67,108,865 bytes, one past the limit, without the test holding them in memory.
  std::ofstream(huge).close();
  fs::resize_file(huge, (std::uintmax_t{64} << 20) + 1);

  // Opened last, so it is the active document when the imports run.
  const engine::DocumentId id = open("qpdf__field-types.pdf");
  const auto before = values(id);
  // The revision is compared along with the values, as it would also show an edit that left every
  // value as it was.
  const std::uint64_t revision = document(id).revision();
  for (const fs::path& file : {foreign_file, huge}) {
    import_data(file);
    EXPECT_TRUE(notice().starts_with("Import " + file.filename().string() + " failed: ")) << notice();
    EXPECT_EQ(document(id).revision(), revision) << file;
    EXPECT_EQ(values(id), before);
  }
  // Reads the notice of the loop's last round, so the huge file has to stay last in the list.
  EXPECT_NE(notice().find("64 MiB"), std::string::npos) << notice();
}

TEST_F(DataFiles, MergedFilesMakeOneTableRowEachAndAnUnreadableOneStopsTheMerge) {
  const engine::DocumentId id = open("pypdf__libreoffice-form.pdf");
  std::vector<fs::path> sources;
  // One document filled twice: each export keeps the value of its moment, so Ann.xfdf and Ben.xfdf
  // differ though they come from the same form. Their order here is the order of the table's rows.
  for (const char* name : {"Ann", "Ben"}) {
    ASSERT_TRUE(app_.engine().apply(id, engine::FillField{"Last Name", forms::field_values::Text{name}}).ok());
    sources.push_back(export_data(std::string(name) + ".xfdf"));
  }
  ASSERT_TRUE(app_.run_command("form.merge_data").ok());
  // Cancelling must not leave a picker open or go on to the save picker.
  test::answer_choice<DataFileChoice>(app_, std::nullopt);  // Cancel: nothing
  EXPECT_FALSE(app_.ctx().pickers().open());

  ASSERT_TRUE(app_.run_command("form.merge_data").ok());
  // Several paths are given at once. The files are then read and merged in a job, and the save
  // picker comes after it.
  app_.ctx().pickers().answer<DataFileChoice>(app_.ctx(), sources);
  finish_job();
  EXPECT_EQ(fs::path(test::save_request_path(app_)).filename(), "report.csv");
  const fs::path csv = scratch_.path() / "merged.csv";
  test::answer_choice<SaveChoice>(app_, csv);
  EXPECT_EQ(notice(), "Merged 2 files into " + csv.string());
  engine::FormDataReport report;
  // The expected table is built from the same files in the same order, each under its file name
  // without the folder.
  for (const fs::path& source : sources) {
    const std::string bytes = testkit::read_text(source);
    ASSERT_TRUE(report.add(source.filename().string(), base::as_bytes(bytes)).ok());
  }
  EXPECT_EQ(testkit::read_text(csv), report.csv());
  EXPECT_NE(testkit::read_text(csv).find("Ben"), std::string::npos);

  ASSERT_TRUE(app_.run_command("form.merge_data").ok());
  // One readable file and one missing: no partial table is offered, so no save picker opens, and
  // the notice gives the missing file's name without its folder.
  app_.ctx().pickers().answer<DataFileChoice>(app_.ctx(), {sources[0], scratch_.path() / "gone.xfdf"});
  finish_job();
  EXPECT_TRUE(notice().starts_with("Couldn't read gone.xfdf: ")) << notice();
  EXPECT_FALSE(app_.ctx().pickers().open());
}

TEST_F(DataFiles, PostScriptIsMadeOnAWorkerAndEpsHoldsTheFirstPageOnly) {
  const engine::DocumentId id = open("pdfjs__tracemonkey.pdf");
  for (const bool eps : {true, false}) {
    ASSERT_TRUE(app_.run_command(eps ? "export.eps" : "export.ps").ok());
    finish_job();
    const char* extension = eps ? "eps" : "ps";
    EXPECT_EQ(fs::path(test::save_request_path(app_)).filename(), std::string("pdfjs__tracemonkey.") + extension);
    const fs::path file = scratch_.path() / (std::string("out.") + extension);
    test::answer_choice<SaveChoice>(app_, file);
    EXPECT_EQ(notice(), "PostScript/EPS export contains rendered page images at 144 dpi.");
    engine::exporting::ExportSource source = engine::exporting::ExportSource::from_document(document(id));
    // Page index 0 alone for EPS; no index means every page, here 14.
    const auto expected = engine::exporting::postscript(source, eps ? std::optional<std::uint64_t>(0) : std::nullopt);
    ASSERT_TRUE(expected.ok());
    const std::string written = testkit::read_text(file);
    // Compared inside EXPECT_TRUE, so a mismatch reports the extension and does not print two
    // whole files.
    EXPECT_TRUE(written == std::string(expected->begin(), expected->end())) << extension;
    EXPECT_NE(written.find(eps ? "%%Pages: 1" : "%%Pages: 14"), std::string::npos) << extension;
  }
}

// The worker's own session over the document's bytes gives what the
// open document gives, unsaved edits included.
TEST_F(DataFiles, OfficeFilesAreTheLibrarysForTheDocumentAsItIsNow) {
  const engine::DocumentId id = open("qpdf__field-types.pdf");
  // The edit is not saved, so an export made from the file on disk would lack "Typed" and differ
  // from the expected bytes.
  ASSERT_TRUE(app_.engine().apply(id, engine::FillField{"text", forms::field_values::Text{"Typed"}}).ok());
  using engine::exporting::OfficeFormat;
  const std::tuple<const char*, OfficeFormat, const char*> cases[] = {
      {"export.html", OfficeFormat::Html, "Exported to "},
      {"export.xlsx", OfficeFormat::Xlsx, "Spreadsheet export contains editable text cells."}};
  for (const auto& [command, format, said] : cases) {
    ASSERT_TRUE(app_.run_command(command).ok());
    finish_job();
    // The format's name serves as the extension, in the proposed file name as well as in the file
    // chosen here.
    const std::string extension(engine::exporting::office_format_name(format));
    EXPECT_EQ(fs::path(test::save_request_path(app_)).filename(), "qpdf__field-types." + extension);
    const fs::path file = scratch_.path() / ("out." + extension);
    test::answer_choice<SaveChoice>(app_, file);
    // Checked by its start alone, since one notice goes on with the file's path and the other with
    // a second sentence.
    EXPECT_TRUE(notice().starts_with(said)) << notice();
    const auto expected = engine::exporting::export_office(document(id), format);
    ASSERT_TRUE(expected.ok()) << expected.error();
    EXPECT_TRUE(testkit::read_text(file) == std::string(expected->begin(), expected->end())) << command;
  }
}

}  // namespace
}  // namespace vl::desktop
