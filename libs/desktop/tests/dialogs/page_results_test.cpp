// The Split, Extract and Rotate pages choices: how results are named, what
// the dialogs count (of the pages picked in the grid too), and what reaches
// the document, new tabs and folders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "app_window_fixture.hpp"
#include "desktop/core/app.hpp"
#include "desktop/models/organise_state.hpp"
#include "desktop/page_dialogs.hpp"
#include "desktop/result_files.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/extract/extract_dialog.hpp"
#include "dialogs/rotate/rotate_dialog.hpp"
#include "dialogs/split/split_dialog.hpp"
#include "platform/unique_file.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// The rows fix the order of the steps as well as their results. Spaces are trimmed and one
// extension is cut before device names are looked for, so "CON.pdf" becomes "_CON". Trailing dots
// and spaces go too, and may leave an empty name, for which the caller has to supply a fallback.
TEST(ResultNames, SafeBaseNamesStayInTheirFolderAndTravel) {
  // One character but two bytes in UTF-8, which lets the rows below tell a limit in bytes from a
  // limit in characters.
  const std::string two_byte = "\u00e9";
  std::string three_hundred_bytes;
  for (int i = 0; i < 150; ++i) three_hundred_bytes += two_byte;
  // A hundred two-byte characters fill the 200 bytes exactly. With 199 single bytes in front, the
  // next two-byte character would end at 201, so it is dropped whole.
  std::string two_hundred_bytes;
  for (int i = 0; i < 100; ++i) two_hundred_bytes += two_byte;
  const struct {
    std::string typed;
    std::string safe;
  } cases[] = {
      {"Report", "Report"},
      {"  Report.PDF  ", "Report"},      // trimmed, then the extension cut
      {"Report.pdf.pdf", "Report.pdf"},  // one extension only
      {"a/b:c", "a_b_c"},
      {"../../etc/passwd", ".._.._etc_passwd"},  // no separator survives
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"../../evil\nname", ".._.._evil_name"},
      {"line\nbreak\x7f", "line_break_"},
      {"notes...", "notes"},
      {"trailing. . ", "trailing"},
      {"..", ""},
      {" . .. ", ""},  // the caller's fallback follows, never a name ".pdf"
      {".pdf", ""},
      {"CON", "_CON"},
      {"CON.pdf", "_CON"},  // the extension is cut first
      {"con", "_con"},
      {"Con.backup", "_Con.backup"},
      {"con.txt", "_con.txt"},
      {"COM1", "_COM1"},
      {"LPT9", "_LPT9"},
      {"COM0", "COM0"},
      {"COM10", "COM10"},
      {"COMX", "COMX"},
      {"console", "console"},
      {std::string(250, 'x'), std::string(200, 'x')},
      {three_hundred_bytes, two_hundred_bytes},                              // 200 bytes
      {std::string(199, 'x') + two_byte + two_byte, std::string(199, 'x')},  // never half a character
      {std::string(199, 'x') + " x", std::string(199, 'x')},                 // cut, then trimmed
  };
  for (const auto& c : cases) EXPECT_EQ(files::safe_base_name(c.typed), c.safe) << c.typed;
  // Names a document hands to a dialog or a folder: one component, never hidden.
  const struct {
    std::string taken;
    // Unlike safe_base_name, which turns separators into "_", this keeps only what follows the
    // last slash or backslash, then drops leading dots and spaces. "../../.bashrc" gives "bashrc",
    // and an empty stem becomes "document".
    std::string proposed;
  } proposed[] = {
      {"../../.bashrc", "bashrc"},
      {"../../evil\nname", "evil_name"},
      {"C:\\Users\\x\\report.PDF", "report.PDF"},  // the extension as it was written
      {"Report.pdf", "Report.pdf"},
      {"measurements.csv", "measurements.csv"},
      {"dir/", "document"},
      {".pdf", "document.pdf"},
      {" .CON.pdf", "_CON.pdf"},
  };
  for (const auto& c : proposed) EXPECT_EQ(files::proposed_file_name(c.taken), c.proposed) << c.taken;
  const struct {
    std::string name;
    std::string stripped;
  } stripped[] = {
      {"Report.pdf", "Report"},     {"Report.PDF", "Report"},     {"Report.pdf.pdf", "Report.pdf"},
      {"Report.Pdf", "Report.Pdf"}, {"scan.PDF.pdf", "scan.PDF"}, {"notes.txt", "notes.txt"},
  };
  // Only the spellings ".pdf" and ".PDF" are cut, and only once: "Report.Pdf" stays whole and
  // "scan.PDF.pdf" keeps its inner extension.
  for (const auto& c : stripped) EXPECT_EQ(files::strip_pdf_extension(c.name), c.stripped) << c.name;
}

// A part takes the title of a bookmark on its first page. Without one it is named by its pages, as
// "page" for a single page and "pages" for a run.
TEST(ResultNames, SplitPartsAreNamedByRangeOrBookmark) {
  // Ranges count pages from 1 and include both ends, while the bookmarks below count from 0, so
  // the part starting at page 4 matches the bookmark on index 3.
  const std::vector<engine::SplitPiece> pieces = {{1, 2, {}}, {3, 3, {}}, {4, 6, {}}, {7, 7, {}}, {8, 9, {}}};
  // Bookmarks on page 4 and 8 (0-based 3 and 7), the second titled as the first.
  const std::vector<engine::BookmarkTarget> outline = {{3, "Intro/Part"}, {7, "Intro/Part"}, {7, "Later"}};
  // Page 8 carries two bookmarks and the first one names the part. Its title was already used for
  // pages 4 to 6, so it gets " (2)". A bookmark inside a part but not on its first page would be a
  // different case, which these rows leave out.
  EXPECT_EQ(files::split_part_names("Book", pieces, outline),
            (std::vector<std::string>{"Book (pages 1-2).pdf", "Book (page 3).pdf", "Book - Intro_Part.pdf",
                                      "Book (page 7).pdf", "Book - Intro_Part (2).pdf"}));
}

TEST(ResultNames, SplitPartNamesAreSafeAndUniqueWhateverTheCase) {
  // Five parts of one page each, so the bookmark on index n always belongs to the part for page n
  // + 1.
  const std::vector<engine::SplitPiece> pieces = {{1, 1, {}}, {2, 2, {}}, {3, 3, {}}, {4, 4, {}}, {5, 5, {}}};
  const struct {
    std::string stem;
    std::vector<engine::BookmarkTarget> outline;
    std::vector<std::string> names;
  } cases[] = {
      // Titles differing only in letter case would be one file where case is ignored.
      {"Book",
       {{0, "Intro"}, {1, "INTRO"}, {2, "intro (2)"}, {3, "Caf\u00e9 \u6587"}, {4, "a.pdf"}},
       {"Book - Intro.pdf", "Book - INTRO (2).pdf", "Book - intro (2) (2).pdf", "Book - Caf\u00e9 \u6587.pdf",
        "Book - a.pdf"}},
      // Numbers go on past those taken, for every title of the same letters.
      {"Book",
       {{0, "A"}, {1, "a"}, {2, "a (2)"}, {3, "A"}, {4, "a"}},
       {"Book - A.pdf", "Book - a (2).pdf", "Book - a (2) (2).pdf", "Book - A (3).pdf", "Book - a (4).pdf"}},
      // Separators, line breaks and marks of the title become "_"; trailing dots go.
      {"Book",
       {{0, "../../.bashrc"}, {1, "line\nbreak"}, {2, "Q&A: yes?"}, {3, "end..."}},
       {"Book - .._.._.bashrc.pdf", "Book - line_break.pdf", "Book - Q_A_ yes_.pdf", "Book - end.pdf",
        "Book (page 5).pdf"}},
      // The whole name is made safe: a device name only as the whole stem, a separator anywhere.
      {"CON", {}, {"CON (page 1).pdf", "CON (page 2).pdf", "CON (page 3).pdf", "CON (page 4).pdf", "CON (page 5).pdf"}},
      {"a:b",
       {{0, std::string(300, 'x')}},
       {"a_b - " + std::string(194, 'x') + ".pdf", "a_b (page 2).pdf", "a_b (page 3).pdf", "a_b (page 4).pdf",
        "a_b (page 5).pdf"}},
  };
  // The limit of 200 bytes covers stem and title together: "a_b - " takes 6, which leaves 194 of
  // the 300 letters. The ".pdf" is added on top. "CON" needs no underscore here because the page
  // suffix means it is no longer the whole stem.
  for (const auto& c : cases) EXPECT_EQ(files::split_part_names(c.stem, pieces, c.outline), c.names) << c.stem;
  // With no document there is no name to cut a stem from, so a fixed word takes its place.
  EXPECT_EQ(files::document_stem(nullptr), "document");
}

// The text is copied into bytes that the result shares ownership of, so the view passed in need
// not outlive the call.
files::ResultFile made(std::string name, std::string_view text) {
  return {std::move(name), std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(text.begin(), text.end()))};
}

// Writes to the same folder twice. A taken name gets the next free number, and the names actually
// used come back in the outcome, in the order the files were given.
TEST(ResultFiles, AFolderWriteNeverReplacesWhatIsThere) {
  testkit::ScratchDir dir;
  const std::vector<files::ResultFile> first = {made("Book - Intro.pdf", "intro 1"),
                                                made("Book (page 2).pdf", "two 1")};
  const files::WriteOutcome once = files::write_files_to_folder(dir.path(), first);
  EXPECT_EQ(once.notice, "Wrote 2 files to " + dir.path().string());
  // The same split again, and a name that differs only in letter case; its
  // extension stays as it was written.
  const std::vector<files::ResultFile> second = {made("Book - Intro.pdf", "intro 2"),
                                                 made("Book (page 2).pdf", "two 2"), made("BOOK - INTRO.PDF", "upper")};
  // Names are compared without regard to letter case, even where the file system tells them apart.
  // "BOOK - INTRO.PDF" therefore meets both "Book - Intro.pdf" and the "(2)" written just before
  // it, and becomes "(3)".
  const files::WriteOutcome twice = files::write_files_to_folder(dir.path(), second);
  EXPECT_EQ(twice.notice, "Wrote 3 files to " + dir.path().string());
  EXPECT_EQ(twice.names,
            (std::vector<std::string>{"Book - Intro (2).pdf", "Book (page 2) (2).pdf", "BOOK - INTRO (3).PDF"}));
  // The contents are read back because the names alone would not show whether the first run's
  // files had been overwritten.
  EXPECT_EQ(testkit::read_text(dir / "Book - Intro.pdf"), "intro 1");
  EXPECT_EQ(testkit::read_text(dir / "Book (page 2).pdf"), "two 1");
  EXPECT_EQ(testkit::read_text(dir / "Book - Intro (2).pdf"), "intro 2");
  EXPECT_EQ(testkit::read_text(dir / "BOOK - INTRO (3).PDF"), "upper");
  // Whatever a made name holds, it lands in the folder itself.
  const std::vector<files::ResultFile> hostile = {made("../../evil\nname.pdf", "x")};
  // Here the path before the last separator is dropped, not turned into underscores, and the line
  // break becomes "_".
  EXPECT_EQ(files::write_files_to_folder(dir.path(), hostile).names, (std::vector<std::string>{"evil_name.pdf"}));
  EXPECT_EQ(files::write_files_to_folder(dir.path(), std::vector<files::ResultFile>{made("report.png", "p")}).notice,
            "Wrote 1 file to " + dir.path().string());
}

TEST(ResultFiles, AFailurePartwaySaysHowManyWereWritten) {
  testkit::ScratchDir dir;
  // Every name the second file could take is taken.
  ASSERT_TRUE(testkit::write_file(dir / "b.pdf", {}));
  // Copies are numbered from 2 up to and including kLastCopyNumber. One free number in that range
  // would let b.pdf be written under it, and the failure this test needs would not happen.
  for (unsigned n = 2; n <= platform::kLastCopyNumber; ++n) {
    ASSERT_TRUE(testkit::write_file(dir / ("b (" + std::to_string(n) + ").pdf"), {}));
  }
  const std::vector<files::ResultFile> three = {made("a.pdf", "a"), made("b.pdf", "b"), made("c.pdf", "c")};
  const files::WriteOutcome outcome = files::write_files_to_folder(dir.path(), three);
  const std::string dir_text = dir.path().string();
  // Finding the text at position 0 is a test for how the notice begins. The reason that follows
  // the colon is left out of the comparison.
  EXPECT_EQ(outcome.notice.rfind("Wrote 1 of 3 files to " + dir_text + "; couldn't write b.pdf: ", 0), 0u)
      << outcome.notice;
  EXPECT_EQ(outcome.written, 1u);
  EXPECT_EQ(testkit::read_text(dir / "a.pdf"), "a");
  // Writing stops at the first failure, so c.pdf is not tried although its name is free.
  EXPECT_FALSE(fs::exists(dir / "c.pdf"));
  // Nothing written: the failing file alone is named.
  const files::WriteOutcome none = files::write_files_to_folder(dir / "missing", three);
  // The missing folder is not created. As no file was written, the notice leaves out the "Wrote 0
  // of 3" count.
  EXPECT_EQ(none.notice.rfind("Couldn't write a.pdf: ", 0), 0u) << none.notice;
}

// A typed name counts only if something safe is left of it and it differs from the document's own
// stem, with or without the extension. Otherwise the result is named after the document and marked
// "(extract)" or with its page, so it does not take the source's name.
TEST(ResultNames, ExtractedFilesTakeTheTypedNameOrTheDocuments) {
  const struct {
    std::string typed;
    std::vector<std::uint64_t> pages;
    std::vector<std::string> separate;
    std::string together;
  } cases[] = {
      {"", {1, 4}, {"Report (page 2).pdf", "Report (page 5).pdf"}, "Report (extract).pdf"},
      {"Part", {1, 4}, {"Part (page 2).pdf", "Part (page 5).pdf"}, "Part.pdf"},
      {"Part", {1}, {"Part.pdf"}, "Part.pdf"},
      {"Report", {1}, {"Report (page 2).pdf"}, "Report (extract).pdf"},  // the document's own name
      {"Report.pdf", {1}, {"Report (page 2).pdf"}, "Report (extract).pdf"},
      {" ... ", {1}, {"Report (page 2).pdf"}, "Report (extract).pdf"},  // nothing left: the document's
      {"../x", {1}, {".._x.pdf"}, ".._x.pdf"},
  };
  for (const auto& c : cases) {
    const files::ExtractNaming naming = files::extract_naming(c.typed, "Report");
    std::vector<std::string> separate;
    // The number of pages matters to the name: one page under a typed name is plain "Part.pdf",
    // while two need "(page 2)" and "(page 5)" to differ. Page indexes count from 0 and the names
    // from 1.
    for (const std::uint64_t page : c.pages) separate.push_back(files::extract_page_name(naming, c.pages.size(), page));
    EXPECT_EQ(separate, c.separate) << c.typed;
    EXPECT_EQ(files::extract_document_name(naming), c.together) << c.typed;
  }
  // A document whose name leaves nothing safe is called "document".
  EXPECT_EQ(files::extract_document_name(files::extract_naming("", "..")), "document (extract).pdf");
}

TEST(PageDialogs, SplitCountsTheFilesItMakes) {
  using dialogs::SplitMode;
  // Indexes from 0, so these are pages 1 and 5. Only the second can cut, which makes two files.
  const std::vector<std::uint64_t> bookmarks = {0, 4};
  const struct {
    dialogs::SplitSettings settings;
    std::uint64_t pages;
    std::string summary;
  } cases[] = {
      {{1, 2.0, SplitMode::PageCount}, 10, "Creates 10 files from 10 pages."},
      {{3, 2.0, SplitMode::PageCount}, 10, "Creates 4 files from 10 pages."},
      {{1, 2.0, SplitMode::PageCount}, 1, "Creates 1 file from 1 pages."},
      {{1, 2.0, SplitMode::FileSize}, 10, "Each file holds as many of the 10 pages as fit."},
      {{1, 2.0, SplitMode::Bookmarks}, 10, "Creates 2 files from 10 pages."},  // a bookmark on page 1 cuts nothing
  };
  for (const auto& c : cases) {
    const dialogs::SplitChoice choice = dialogs::split_choice(c.settings, {});
    // Three pages a file over ten pages gives 3, 3, 3 and 1, so the count rounds up to 4. When
    // splitting by size the number of files is not given, and the summary uses another sentence.
    EXPECT_EQ(dialogs::split_summary(dialogs::split_file_count(choice, c.pages, bookmarks), c.pages), c.summary);
  }
  const std::vector<std::uint64_t> selected = {2, 5};
  // Each selected page starts a new part: indexes 2 and 5 cut ten pages into 1-2, 3-5 and 6-10.
  EXPECT_EQ(dialogs::split_file_count(dialogs::split_choice({1, 2.0, SplitMode::SelectedPages}, selected), 10, {}), 3u);
  const struct {
    double megabytes;
    std::uint64_t bytes;
  } sizes[] = {
      {2.0, 2097152}, {0.05, 52428}, {-1, 0}, {std::nan(""), 0}, {1e30, std::numeric_limits<std::uint64_t>::max()}};
  // A megabyte is 1048576 bytes here and fractions are cut off: 0.05 gives 52428.8, so 52428.
  // Negative and NaN sizes give 0 and huge ones the largest integer, because converting a double
  // outside the integer's range is undefined in C++.
  for (const auto& s : sizes) EXPECT_EQ(dialogs::megabytes_to_bytes(s.megabytes), s.bytes) << s.megabytes;
}

// From and To count from 1 and the pages returned from 0, so 9 to 40 in a ten-page document gives
// indexes 8 and 9. A range that begins past the end is empty and is not pulled back to the last
// page.
TEST(PageDialogs, RotateChoicesNamePagesWithinTheDocument) {
  using dialogs::RotateWhich;
  // Used only when the choice is Selection. The Range and All rows show that it does not leak into
  // their results.
  const std::vector<std::uint64_t> current = {4};
  const struct {
    RotateWhich which;
    std::uint32_t from, to;
    std::vector<std::size_t> pages;
  } cases[] = {
      {RotateWhich::Range, 0, 3, {0, 1, 2}},  // from 0 counts as from 1
      {RotateWhich::Range, 9, 40, {8, 9}},    // held to the last page
      {RotateWhich::Range, 11, 12, {}},       // past the end: nothing
      {RotateWhich::Selection, 1, 1, {4}},   {RotateWhich::All, 5, 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const auto& c : cases) {
    dialogs::RotatePagesState state;
    state.pages = c.which;
    state.from = c.from;
    state.to = c.to;
    EXPECT_EQ(dialogs::rotate_candidates(state, current, 10), c.pages) << c.from << "-" << c.to;
  }
  for (const std::uint32_t angle : {90u, 270u, 180u, 45u}) {
    // Goes from angle to list position and back. The three quarter turns survive the trip, and an
    // angle not in the list comes back as 90.
    const std::uint32_t shown = dialogs::rotate_direction_angle(dialogs::rotate_direction_index(angle));
    EXPECT_EQ(shown, angle == 45 ? 90u : angle);
  }
}

// An application with one five-page file open.
struct Opened {
  Opened() {
    EXPECT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 5))));
    test::open_file(app, file.string());
    EXPECT_EQ(app.documents().size(), 1u);
    // Kept because the tests go on to open further documents or change this one, and the engine
    // looks documents up by id.
    id = app.documents()[0].id;
  }
  // Gives 0 when the tool fails, which matches none of the page counts expected of a written part.
  std::uint64_t pages_of(const fs::path& path) const {
    const auto run = testkit::run_tool({"qpdf", "--show-npages", path.string()});
    return run.exited_with(0) ? std::stoull(run.out) : 0;
  }
  // What the workers were given is done, and its results are used as the
  // next frames use them.
  bool finish_jobs() {
    // The workers must finish before the frames are run, since it is the frames that pick up their
    // results. The value returned tells only whether the jobs finished, not what they produced.
    const bool settled = app.ctx().jobs().settle(60);
    shell.request_repaint();
    shell.pump_until_idle(app, 20);
    return settled;
  }
  // Members are destroyed in reverse order, so the application goes before the shell it was drawn
  // with and the scratch folder that holds its file.
  shell::TestShell shell;
  testkit::ScratchDir scratch;
  fs::path file = scratch / "Report.pdf";
  App app{register_units};
  engine::DocumentId id = 0;
};

TEST(PageResults, SplitPartsAreWrittenIntoTheChosenFolder) {
  Opened o;
  ASSERT_TRUE(o.app.run_command("page.split").ok());
  ASSERT_TRUE(o.app.dialog() == Dialog{DialogKind::Split});
  // Two pages a file over five pages gives parts of 2, 2 and 1.
  o.app.unit<SplitDialog>().split(o.app.ctx(), dialogs::split_choice({2, 2.0, dialogs::SplitMode::PageCount}, {}));
  // The parts are cut on a worker: the window goes on while they are.
  EXPECT_FALSE(test::folder_request(o.app));
  ASSERT_TRUE(o.finish_jobs());
  ASSERT_TRUE(test::folder_request(o.app));
  EXPECT_EQ(test::folder_request(o.app)->title, "Choose a folder for the split files");
  const fs::path out = o.scratch / "out";
  // The folder has to exist before it is given as the answer, as writing does not create one.
  fs::create_directory(out);
  test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, out);
  ASSERT_TRUE(o.app.notice());
  EXPECT_EQ(o.app.notice()->text, "Wrote 3 files to " + out.string());
  EXPECT_FALSE(test::folder_request(o.app));
  // Splitting only reads the document, so it must not be marked as having changes to save.
  EXPECT_FALSE(o.app.engine().document(o.id)->changed());
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_EQ(o.pages_of(out / "Report (pages 1-2).pdf"), 2u);
  EXPECT_EQ(o.pages_of(out / "Report (pages 3-4).pdf"), 2u);
  EXPECT_EQ(o.pages_of(out / "Report (page 5).pdf"), 1u);

  // A folder that cannot be written names the file and writes nothing more.
  o.app.unit<SplitDialog>().split(o.app.ctx(), dialogs::split_choice({1, 2.0, dialogs::SplitMode::PageCount}, {}));
  ASSERT_TRUE(o.finish_jobs());
  test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, o.scratch / "missing");
  // The first part already fails, so the notice takes the form without a count.
  EXPECT_EQ(o.app.notice()->text.rfind("Couldn't write Report (page 1).pdf: ", 0), 0u) << o.app.notice()->text;
  // Cancel writes nothing.
  o.app.unit<SplitDialog>().split(o.app.ctx(), dialogs::split_choice({1, 2.0, dialogs::SplitMode::PageCount}, {}));
  ASSERT_TRUE(o.finish_jobs());
  test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, std::nullopt);
  // Earlier this folder received only parts for pages 1-2, 3-4 and 5. A file for page 1 alone
  // could come only from the split that was cancelled.
  EXPECT_FALSE(fs::exists(out / "Report (page 1).pdf"));
}

// A Cancel while the parts are cut says so, and no folder is asked for:
// nothing is written.
TEST(PageResults, ACancelledSplitSaysSoAndWritesNothing) {
  Opened o;
  const fs::path long_file = o.scratch / "Long.pdf";
  // Four hundred parts of one page each give the worker enough to do for the cancel below to
  // arrive while it is still cutting.
  ASSERT_TRUE(testkit::write_file(long_file, *testkit::pdf(testkit::document("", 400))));
  test::open_file(o.app, long_file.string());
  ASSERT_EQ(o.app.documents().size(), 2u);
  o.app.unit<SplitDialog>().split(o.app.ctx(), dialogs::split_choice({1, 2.0, dialogs::SplitMode::PageCount}, {}));
  // Follows the split directly, with no frame run between the two, so no folder request can have
  // been raised yet.
  o.app.ctx().jobs().cancel();
  // Frames are still needed after a cancel: the notice checked below is read once they have run.
  ASSERT_TRUE(o.finish_jobs());
  EXPECT_FALSE(test::folder_request(o.app));
  ASSERT_TRUE(o.app.notice());
  EXPECT_EQ(o.app.notice()->text, "Split cancelled; no files were written");
}

TEST(PageResults, ExtractOpensANewTabAndDeletesThePagesAsOneStep) {
  Opened o;
  // Index 3 is the fourth page. With nothing picked in the grid, Extract works on the current
  // page.
  test::go_to_page(o.app, 3);
  ASSERT_TRUE(o.app.run_command("page.extract").ok());
  // Opening fills in the document's stem. Left untouched, it counts as no typed name, which is why
  // the new tab is called "Report (extract).pdf" further down.
  EXPECT_EQ(o.app.unit<ExtractDialog>().state().file_name, "Report");
  o.app.unit<ExtractDialog>().state().delete_after = true;
  o.app.unit<ExtractDialog>().confirmed(o.app.ctx());
  ASSERT_EQ(o.app.documents().size(), 2u);
  const engine::Document* extracted = o.app.engine().document(o.app.documents()[1].id);
  ASSERT_TRUE(extracted);
  EXPECT_EQ(extracted->name(), "Report (extract).pdf");
  EXPECT_EQ(extracted->view().pages.size(), 1u);
  // The extracted document exists only in memory so far, so it counts as changed until it is
  // saved.
  EXPECT_TRUE(extracted->changed());
  EXPECT_EQ(o.app.notice()->text, "Extracted 1 page");
  // The source is active again, one page shorter, undone in one step.
  EXPECT_EQ(o.app.active(), 0u);
  EXPECT_EQ(o.app.engine().document(o.id)->view().pages.size(), 4u);
  ASSERT_TRUE(o.app.engine().undo(o.id).ok());
  EXPECT_EQ(o.app.engine().document(o.id)->view().pages.size(), 5u);
}

// Separate files need a folder, so the deletion has to wait for the user's answer. The document
// may be edited in that gap, and the pages to delete might then no longer be the ones extracted.
// The two rounds differ only in whether such an edit happens.
TEST(PageResults, SeparateExtractDeletesOnlyWhileTheDocumentIsUnchanged) {
  for (const bool changed_meanwhile : {false, true}) {
    Opened o;
    o.app.unit<ExtractDialog>().open(o.app.ctx());
    o.app.unit<ExtractDialog>().state().file_name = "Part";
    o.app.unit<ExtractDialog>().state().separate_files = true;
    o.app.unit<ExtractDialog>().state().delete_after = true;
    o.app.unit<ExtractDialog>().confirmed(o.app.ctx());
    ASSERT_TRUE(test::folder_request(o.app));
    ASSERT_EQ(test::folder_request(o.app)->files.size(), 1u);
    // A single page under a typed name needs no page number.
    EXPECT_EQ(test::folder_request(o.app)->files[0].name, "Part.pdf");
    if (changed_meanwhile) {
      // A rotation leaves the number of pages alone, so the count checked below depends only on
      // whether the deletion took place.
      ASSERT_TRUE(o.app.engine().apply(o.id, engine::RotatePages{{1}, 90}).ok());
    }
    test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, o.scratch.path());
    // The file is written in both rounds. A change to the document holds back the deletion, not
    // the extraction.
    EXPECT_TRUE(fs::exists(o.scratch / "Part.pdf"));
    EXPECT_EQ(o.app.engine().document(o.id)->view().pages.size(), changed_meanwhile ? 5u : 4u);
    if (changed_meanwhile) {
      EXPECT_EQ(o.app.notice()->text,
                "The pages were extracted but not deleted, because the document changed while you were choosing a "
                "folder.");
    }
  }
}

TEST(PageResults, RotateTurnsTheMatchingPagesOrSaysNoneMatch) {
  Opened o;
  ASSERT_TRUE(o.app.run_command("page.rotate_dialog").ok());
  // Opening the dialog sets To to the page count, so the range covers the whole document unless
  // the user narrows it.
  EXPECT_EQ(o.app.unit<RotateDialog>().state().to, 5u);
  o.app.unit<RotateDialog>().state().parity = 2;  // odd pages
  o.app.unit<RotateDialog>().state().angle = 270;
  o.app.unit<RotateDialog>().confirmed(o.app.ctx());
  const auto& pages = o.app.engine().document(o.id)->view().pages;
  // The rotations are copied out here, before the undo below, because pages is a reference into
  // the document's view.
  const std::vector<std::uint16_t> rotations = {pages[0].rotation, pages[1].rotation, pages[2].rotation,
                                                pages[3].rotation, pages[4].rotation};
  EXPECT_EQ(rotations, (std::vector<std::uint16_t>{270, 0, 270, 0, 270}));
  ASSERT_TRUE(o.app.engine().undo(o.id).ok());  // one step
  // A second undo finds nothing left, which shows that turning three pages was recorded as one
  // step.
  EXPECT_FALSE(o.app.engine().undo(o.id).ok());

  // Taken after the undo, so any difference later on could come only from the second confirm.
  const std::uint64_t revision = o.app.engine().document(o.id)->revision();
  // The odd-page choice made earlier is still in the state, so a page must now be both odd and
  // landscape to be turned.
  o.app.unit<RotateDialog>().state().orientation = 1;  // landscape: these are portrait
  o.app.unit<RotateDialog>().confirmed(o.app.ctx());
  EXPECT_EQ(o.app.notice()->text, "No pages match those choices");
  // When no page matches, no edit is applied at all, so the revision stays put and no empty undo
  // step appears.
  EXPECT_EQ(o.app.engine().document(o.id)->revision(), revision);
}

// The Extract and Split dialogs as drawn over pages picked in the grid.
class PickedPageDialogs : public test::AppWindowFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testkit::write_file(file_, *testkit::pdf(testkit::document("", 5))));
    test::open_file(app_, file_.string());
    settle();
  }
  // Sets the grid's selection directly, as indexes from 0, and then runs frames so that a dialog
  // already open sees the new choice. An empty set lets go of every page.
  void pick(std::set<std::uint64_t> pages) {
    organise_of(*app_.active_view()).selected_pages = std::move(pages);
    settle();
  }
  void open_dialog(std::string_view command) {
    ASSERT_TRUE(app_.run_command(command).ok()) << command;
    settle();
  }
  // Finds only enabled widgets, so clicking a greyed-out choice fails. The ASSERT returns from
  // this helper alone, and the calling test carries on after it.
  void click(const std::string& role, const std::string& label) {
    const std::optional<a11y::NodeId> widget = enabled_widget(app_, role, label);
    ASSERT_TRUE(widget) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }
  // Opens the file in an engine of its own, apart from the application's documents, and needs no
  // outside tool. A file that does not open gives 0.
  std::uint64_t pages_in(const fs::path& file) {
    engine::Engine reader;
    const std::string text = testkit::read_text(file);
    auto bytes = std::make_shared<const base::ReadOnlyBytes>(base::ByteVec(text.begin(), text.end()));
    const auto opened = reader.open(file.filename().string(), file, std::move(bytes), std::nullopt);
    return opened.ok() ? reader.document(opened.value())->view().pages.size() : 0;
  }

  testkit::ScratchDir scratch_;
  // Built from scratch_, so it must stay declared after it.
  const fs::path file_ = scratch_ / "Report.pdf";
};

TEST_F(PickedPageDialogs, TheExtractDialogCountsThePagesItExtracts) {
  const struct {
    std::set<std::uint64_t> picked;
    std::string line;
    std::uint64_t extracted;
  } cases[] = {
      {{}, "1 page selected.", 1},  // the current page
      {{0, 2, 4}, "3 pages selected.", 3},
      {{3}, "1 page selected.", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The pages are picked before the dialog opens. With none picked the dialog counts the current
    // page, so the first and third rows show the same line for different reasons.
    pick(c.picked);
    open_dialog("page.extract");
    EXPECT_TRUE(shows_label(app_, c.line));
    click("Button", "Extract");
    ASSERT_EQ(app_.documents().size(), 2u);
    EXPECT_EQ(app_.engine().document(app_.documents()[1].id)->view().pages.size(), c.extracted);
    // Closes the extracted tab so that each round starts with the source document alone and the
    // check for two documents holds again.
    test::close_document_at(app_, 1);
    settle();
  }
}

// Changes the selection while the dialog is open, to show that its choices follow the grid from
// frame to frame and not just at opening.
TEST_F(PickedPageDialogs, SplitBeforeThePickedPagesWritesAPartStartingAtEach) {
  const std::string before_picked = "Before each selected page (select pages in Organize)";
  open_dialog("page.split");
  // The choice is drawn but disabled while no page is picked, so a search for enabled widgets
  // comes back empty.
  EXPECT_FALSE(enabled_widget(app_, "RadioButton", before_picked)) << "nothing is picked";
  pick({2, 4});
  click("RadioButton", before_picked);
  // Indexes 2 and 4 are pages 3 and 5, so the cuts give pages 1-2, 3-4 and 5.
  EXPECT_TRUE(shows_label(app_, "Creates 3 files from 5 pages."));
  // Letting go of the pages takes the dialog back to its first choice.
  pick({});
  // Staying in the selected-pages mode would leave a choice active that has no pages to cut at.
  EXPECT_EQ(app_.unit<SplitDialog>().state().mode, dialogs::SplitMode::PageCount);
  pick({2, 4});
  // Picking pages again does not bring the earlier mode back, so the choice has to be clicked once
  // more.
  click("RadioButton", before_picked);
  click("Button", "Split");
  // The worker must be done before the frames run, or the folder request checked next might not
  // have been raised yet.
  ASSERT_TRUE(app_.ctx().jobs().settle(60));
  settle();
  ASSERT_TRUE(test::folder_request(app_));
  const fs::path out = scratch_ / "out";
  fs::create_directory(out);
  test::answer_choice<std::shared_ptr<const FolderRequest>>(app_, out);
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Wrote 3 files to " + out.string());
  EXPECT_EQ(pages_in(out / "Report (pages 1-2).pdf"), 2u);
  EXPECT_EQ(pages_in(out / "Report (pages 3-4).pdf"), 2u);
  EXPECT_EQ(pages_in(out / "Report (page 5).pdf"), 1u);
}

}  // namespace
}  // namespace vl::desktop
