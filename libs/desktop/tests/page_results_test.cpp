// The Split, Extract and Rotate pages choices: how results are named, what
// the dialogs count, and what reaches the document, new tabs and folders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "desktop/app.hpp"
#include "desktop/page_dialogs.hpp"
#include "desktop/result_files.hpp"
#include "dialogs/extract/extract_dialog.hpp"
#include "dialogs/rotate/rotate_dialog.hpp"
#include "dialogs/split/split_dialog.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// Each forbidden or control character becomes one underscore, and trailing dots and spaces are
// dropped, which leaves nothing of "..". Windows device names get an underscore in front, even
// with an extension, but only as whole names: COMX has no digit and CONSOLE merely starts like
// one. The cut at 200 counts characters, so the last row keeps 201 bytes.
TEST(ResultNames, SafeFileNamesStayInTheirFolder) {
  const struct {
    std::string typed;
    std::string safe;
  } cases[] = {
      {"Report", "Report"},
      {"../../etc/passwd", ".._.._etc_passwd"},  // no separator survives
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"line\nbreak\x7f", "line_break_"},
      {"trailing. . ", "trailing"},
      {"..", ""},
      {"CON", "_CON"},
      {"con.txt", "_con.txt"},
      {"LPT9", "_LPT9"},
      {"COMX", "COMX"},
      {"CONSOLE", "CONSOLE"},
      {std::string(250, 'x'), std::string(200, 'x')},
      {std::string(199, 'x') + "\u00e9\u00e9", std::string(199, 'x') + "\u00e9"},  // characters, not bytes
  };
  for (const auto& c : cases) EXPECT_EQ(files::safe_file_name(c.typed), c.safe) << c.typed;
  // Only a PDF extension is taken off, whatever its case; any other stays part of the name.
  EXPECT_EQ(files::base_name("Report.PDF"), "Report");
  EXPECT_EQ(files::base_name("notes.txt"), "notes.txt");
}

// Pieces count pages from 1 and bookmarks from 0, so the piece 4-6 is matched by the bookmark on
// 3. Where a page has two bookmarks the first in the outline names the part, so "Later" is not
// used. Its title repeats an earlier one and gets " (2)", as two parts may not share a file name.
// The slash in the title turns into an underscore.
TEST(ResultNames, SplitPartsAreNamedByRangeOrBookmark) {
  const std::vector<engine::SplitPiece> pieces = {{1, 2, {}}, {3, 3, {}}, {4, 6, {}}, {7, 7, {}}, {8, 9, {}}};
  // Bookmarks on page 4 and 8 (0-based 3 and 7), the second titled as the first.
  const std::vector<engine::BookmarkTarget> outline = {{3, "Intro/Part"}, {7, "Intro/Part"}, {7, "Later"}};
  EXPECT_EQ(files::split_part_names("Book", pieces, outline),
            (std::vector<std::string>{"Book (pages 1-2).pdf", "Book (page 3).pdf", "Book - Intro_Part.pdf",
                                      "Book (page 7).pdf", "Book - Intro_Part (2).pdf"}));
}

// Pages come in counted from 0 and are named from 1, so 1 gives "page 2". Typing the document's
// own name counts as typing none: the results then carry a page number or "(extract)" and do not
// take the source's name.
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
  };
  for (const auto& c : cases) {
    const files::ExtractNaming naming = files::extract_naming(c.typed, "Report");
    std::vector<std::string> separate;
    // The number of pages is passed along because a lone page under a typed name needs no page
    // number: "Part.pdf", where two pages give "Part (page 2).pdf" and "Part (page 5).pdf".
    for (const std::uint64_t page : c.pages) separate.push_back(files::extract_page_name(naming, c.pages.size(), page));
    EXPECT_EQ(separate, c.separate) << c.typed;
    EXPECT_EQ(files::extract_document_name(naming, "Report"), c.together) << c.typed;
  }
}

// The settings are pages per file, megabytes per file, then the mode. A remainder gets a file of
// its own: ten pages by three make four files. With a size limit the number of files depends on
// the content, so the summary promises no count.
TEST(PageDialogs, SplitCountsTheFilesItMakes) {
  using dialogs::SplitMode;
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
    EXPECT_EQ(dialogs::split_summary(dialogs::split_file_count(choice, c.pages, bookmarks), c.pages), c.summary);
  }
  const std::vector<std::uint64_t> selected = {2, 5};
  // Two selected pages inside the document make two cuts, hence three files.
  EXPECT_EQ(dialogs::split_file_count(dialogs::split_choice({1, 2.0, SplitMode::SelectedPages}, selected), 10, {}), 3u);
  // A megabyte is 1048576 bytes and fractions are dropped: 0.05 of one is 52428.8, so 52428.
  // Negative and not-a-number sizes give 0, and 1e30 gives the largest value. These need catching
  // before the conversion, since C++ leaves turning an out-of-range double into an integer
  // undefined.
  const struct {
    double megabytes;
    std::uint64_t bytes;
  } sizes[] = {
      {2.0, 2097152}, {0.05, 52428}, {-1, 0}, {std::nan(""), 0}, {1e30, std::numeric_limits<std::uint64_t>::max()}};
  for (const auto& s : sizes) EXPECT_EQ(dialogs::megabytes_to_bytes(s.megabytes), s.bytes) << s.megabytes;
}

// The range is typed from 1 and both ends count, while the candidates are counted from 0: 9 to 40
// in ten pages gives 8 and 9. The from and to fields matter only for Range; Selection takes the
// given pages and All takes the ten, whatever the fields hold.
TEST(PageDialogs, RotateChoicesNamePagesWithinTheDocument) {
  using dialogs::RotateWhich;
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
  // Each angle goes to its place in the direction list and back. The three offered angles survive
  // the trip; 45 is not among them and comes back as 90.
  for (const std::uint32_t angle : {90u, 270u, 180u, 45u}) {
    const std::uint32_t shown = dialogs::rotate_direction_angle(dialogs::rotate_direction_index(angle));
    EXPECT_EQ(shown, angle == 45 ? 90u : angle);
  }
}

// An application with one five-page file open.
struct Opened {
  // These are EXPECT checks because gtest's ASSERT macros return from the function and cannot be
  // used in a constructor. A failed open is therefore reported, but the constructor runs on.
  Opened() {
    EXPECT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 5))));
    test::open_file(app, file.string());
    EXPECT_EQ(app.documents().size(), 1u);
    id = app.documents()[0].id;
  }
  // A separate program reads the written file, so the count does not rely on the engine that wrote
  // it. A file it cannot read counts as 0 pages, which no expected part has.
  std::uint64_t pages_of(const fs::path& path) const {
    const auto run = testkit::run_tool({"qpdf", "--show-npages", path.string()});
    return run.exited_with(0) ? std::stoull(run.out) : 0;
  }
  // The order of the members matters: the file's path is built from the folder, and members are
  // destroyed in reverse, so the application goes before the folder it has a file open from.
  testkit::ScratchDir scratch;
  fs::path file = scratch / "Report.pdf";
  App app;
  engine::DocumentId id = 0;
};

// The dialog only makes a folder request; the parts are written once that is answered. Five pages
// by two give 1-2, 3-4 and a last part with page 5 alone, hence three files.
TEST(PageResults, SplitPartsAreWrittenIntoTheChosenFolder) {
  Opened o;
  ASSERT_TRUE(o.app.run_command("page.split").ok());
  ASSERT_TRUE(o.app.dialog() == Dialog{DialogKind::Split});
  o.app.unit<SplitDialog>().split(o.app.ctx(), dialogs::split_choice({2, 2.0, dialogs::SplitMode::PageCount}, {}));
  ASSERT_TRUE(test::folder_request(o.app));
  EXPECT_EQ(test::folder_request(o.app)->title, "Choose a folder for the split files");
  const fs::path out = o.scratch / "out";
  // The chosen folder has to exist beforehand: the split does not create it, as the "missing"
  // folder further down shows.
  fs::create_directory(out);
  test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, out);
  ASSERT_TRUE(o.app.notice());
  EXPECT_EQ(o.app.notice()->text, "Wrote 3 files to " + out.string());
  EXPECT_FALSE(test::folder_request(o.app));
  // Splitting reads the document and leaves it without unsaved changes.
  EXPECT_FALSE(o.app.engine().document(o.id)->changed());
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  EXPECT_EQ(o.pages_of(out / "Report (pages 1-2).pdf"), 2u);
  EXPECT_EQ(o.pages_of(out / "Report (pages 3-4).pdf"), 2u);
  EXPECT_EQ(o.pages_of(out / "Report (page 5).pdf"), 1u);

  // A folder that cannot be written names the file and writes nothing more.
  o.app.unit<SplitDialog>().split(o.app.ctx(), dialogs::split_choice({1, 2.0, dialogs::SplitMode::PageCount}, {}));
  test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, o.scratch / "missing");
  // Searching backwards from position 0 can match only at the start, so this checks the beginning
  // of the notice. The reason after the colon is left open.
  EXPECT_EQ(o.app.notice()->text.rfind("Couldn't write Report (page 1).pdf: ", 0), 0u) << o.app.notice()->text;
  // Cancel writes nothing.
  o.app.unit<SplitDialog>().split(o.app.ctx(), dialogs::split_choice({1, 2.0, dialogs::SplitMode::PageCount}, {}));
  test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, std::nullopt);
  // The first split made parts of two pages, so a "Report (page 1).pdf" in this folder could not
  // be left over from it.
  EXPECT_FALSE(fs::exists(out / "Report (page 1).pdf"));
}

// The command takes the current page when nothing else is chosen. The name offered is the
// document's own, which extract_naming treats as no name, so the new tab is called "Report
// (extract).pdf" although "Report" stands in the field.
TEST(PageResults, ExtractOpensANewTabAndDeletesThePagesAsOneStep) {
  Opened o;
  test::go_to_page(o.app, 3);
  ASSERT_TRUE(o.app.run_command("page.extract").ok());
  EXPECT_EQ(o.app.unit<ExtractDialog>().state().file_name, "Report");
  o.app.unit<ExtractDialog>().state().delete_after = true;
  o.app.unit<ExtractDialog>().confirmed(o.app.ctx());
  // Must hold before the second entry is read below.
  ASSERT_EQ(o.app.documents().size(), 2u);
  const engine::Document* extracted = o.app.engine().document(o.app.documents()[1].id);
  ASSERT_TRUE(extracted);
  EXPECT_EQ(extracted->name(), "Report (extract).pdf");
  EXPECT_EQ(extracted->view().pages.size(), 1u);
  // The new document exists only in its tab so far, so it counts as having unsaved changes.
  EXPECT_TRUE(extracted->changed());
  EXPECT_EQ(o.app.notice()->text, "Extracted 1 page");
  // The source is active again, one page shorter, undone in one step.
  EXPECT_EQ(o.app.active(), 0u);
  EXPECT_EQ(o.app.engine().document(o.id)->view().pages.size(), 4u);
  // The deletion is a single edit: one undo brings the page back, from four pages to five.
  ASSERT_TRUE(o.app.engine().undo(o.id).ok());
  EXPECT_EQ(o.app.engine().document(o.id)->view().pages.size(), 5u);
}

// Separate files need a folder first, and the document can be edited while that request waits. The
// extraction still goes ahead then, but the deletion is dropped, since the pages it was meant for
// may no longer be the same.
TEST(PageResults, SeparateExtractDeletesOnlyWhileTheDocumentIsUnchanged) {
  for (const bool changed_meanwhile : {false, true}) {
    // Built anew for each round, so that neither the shortened document nor the "Part.pdf" of the
    // first round can satisfy the checks of the second.
    Opened o;
    o.app.unit<ExtractDialog>().open(o.app.ctx());
    o.app.unit<ExtractDialog>().state().file_name = "Part";
    o.app.unit<ExtractDialog>().state().separate_files = true;
    o.app.unit<ExtractDialog>().state().delete_after = true;
    o.app.unit<ExtractDialog>().confirmed(o.app.ctx());
    ASSERT_TRUE(test::folder_request(o.app));
    ASSERT_EQ(test::folder_request(o.app)->files.size(), 1u);
    EXPECT_EQ(test::folder_request(o.app)->files[0].name, "Part.pdf");
    if (changed_meanwhile) {
      // A rotation changes the document but not its number of pages, so five pages afterwards can
      // only mean that nothing was deleted.
      ASSERT_TRUE(o.app.engine().apply(o.id, engine::RotatePages{{1}, 90}).ok());
    }
    test::answer_choice<std::shared_ptr<const FolderRequest>>(o.app, o.scratch.path());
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
  // The range starts out reaching to the last page of the open document.
  EXPECT_EQ(o.app.unit<RotateDialog>().state().to, 5u);
  o.app.unit<RotateDialog>().state().parity = 2;  // odd pages
  o.app.unit<RotateDialog>().state().angle = 270;
  o.app.unit<RotateDialog>().confirmed(o.app.ctx());
  const auto& pages = o.app.engine().document(o.id)->view().pages;
  // The rotations are copied out before the undo below, as the reference looks into the document's
  // current view.
  const std::vector<std::uint16_t> rotations = {pages[0].rotation, pages[1].rotation, pages[2].rotation,
                                                pages[3].rotation, pages[4].rotation};
  EXPECT_EQ(rotations, (std::vector<std::uint16_t>{270, 0, 270, 0, 270}));
  ASSERT_TRUE(o.app.engine().undo(o.id).ok());  // one step
  // A second undo has to fail: the three turned pages were one edit, not three.
  EXPECT_FALSE(o.app.engine().undo(o.id).ok());

  // Taken after the undo, so that an equal revision at the end shows the refused rotation made no
  // edit, not even an empty one.
  const std::uint64_t revision = o.app.engine().document(o.id)->revision();
  o.app.unit<RotateDialog>().state().orientation = 1;  // landscape: these are portrait
  o.app.unit<RotateDialog>().confirmed(o.app.ctx());
  EXPECT_EQ(o.app.notice()->text, "No pages match those choices");
  EXPECT_EQ(o.app.engine().document(o.id)->revision(), revision);
}

}  // namespace
}  // namespace vl::desktop
