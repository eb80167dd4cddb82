/*
 * Opens files in an App built from register_units and checks the tabs, opening view, recent list,
 * session and notices that result. The InitialView tests call opening_view() on a bare record and
 * the last test calls converted_name() alone; the rest go through paths, bytes without a path,
 * dropped files, commands or a ReopenSession request. Tests that compare cases build a new App for
 * each, since the recent list, the panel and the notice belong to the App and would carry over.
 * Where files are written, the ScratchDir is declared before the App and so outlives it. Tests
 * that need the corpus are skipped without it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "desktop/core/app.hpp"
#include "desktop/document_names.hpp"
#include "desktop/initial_view.hpp"
#include "desktop/recent.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/requests/session.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "imaging/encode_image.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "workflows/session/session_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using organize::view::InitialView;
using organize::view::Magnification;

// Validity is settled before the limits apply: NaN, zero and negative values, minus infinity
// included, give no zoom at all, while positive ones are held to the range. So 1 percent becomes
// kMinZoom and plus infinity kMaxZoom, but minus infinity is not raised to kMinZoom.
TEST(InitialView, PercentZoomIsCheckedAndKeptWithinTheViewLimits) {
  const struct {
    double percent;
    std::optional<float> zoom;
  } cases[] = {
      {150, 1.5f},
      {std::nan(""), std::nullopt},
      {0, std::nullopt},
      {-50, std::nullopt},
      {-std::numeric_limits<double>::infinity(), std::nullopt},
      {1, kMinZoom},
      {1e9, kMaxZoom},
      {std::numeric_limits<double>::infinity(), kMaxZoom},
  };
  for (const auto& c : cases) {
    InitialView record;
    record.magnification = {Magnification::Kind::Percent, c.percent};
    const OpeningView view = opening_view(record, 1);
    EXPECT_EQ(view.zoom, c.zoom) << c.percent;
    // An accepted percentage comes with FitMode::None; a refused one leaves the fit unset too, so
    // the record then says nothing about magnification.
    EXPECT_EQ(view.fit, c.zoom ? std::optional<FitMode>(FitMode::None) : std::nullopt) << c.percent;
  }
}

// The second argument of opening_view() is the page count, and pages count from zero: 4 is the
// last page of five and lies past the end of four.
TEST(InitialView, LayoutPanelAndOpeningPage) {
  using organize::view::PageLayout;
  using organize::view::PageMode;
  InitialView record;
  record.page_layout = PageLayout::TwoPageRight;
  record.page_mode = PageMode::UseThumbs;
  record.page = 4;
  OpeningView view = opening_view(record, 5);
  EXPECT_EQ(view.layout, canvas::PageLayout::TwoUp);
  EXPECT_TRUE(view.cover);
  EXPECT_EQ(view.panel, RightPanel::Pages);
  EXPECT_EQ(view.page, 4u);
  // Both two-column and two-page layouts become TwoUp; what sets the right-hand kind apart is the
  // cover, a first page standing alone.
  record.page_layout = PageLayout::TwoColumnLeft;
  EXPECT_FALSE(opening_view(record, 5).cover);
  EXPECT_FALSE(opening_view(record, 4).page);  // past the end
  // Page 0 is where a document opens anyway, so it is reported as no wish.
  record.page = 0;
  EXPECT_FALSE(opening_view(record, 5).page);
  // The 100 beside FitVisible plays no part in the fit, which comes from the kind alone.
  record.magnification = {Magnification::Kind::FitVisible, 100};
  EXPECT_EQ(opening_view(record, 5).fit, FitMode::Page);
}

TEST(Opening, RecentListHoldsEachPathOnceNewestFirst) {
  testkit::ScratchDir scratch;
  const auto pdf = testkit::pdf(testkit::document("", 2));
  std::vector<std::string> paths;
  for (const char* name : {"a.pdf", "b.pdf", "A.pdf"}) {
    paths.push_back((scratch / name).string());
    ASSERT_TRUE(testkit::write_file(paths.back(), *pdf));
  }
  App app{register_units};
  // Four opens of three files: the second open of a.pdf finds its tab, and A.pdf counts as a file
  // of its own because case matters in the path.
  for (const std::string& path : {paths[0], paths[1], paths[0], paths[2]}) test::open_file(app, path);
  // The same file again shows its tab, read once and remembered once.
  EXPECT_EQ(app.documents().size(), 3u);
  // Newest first: A.pdf, b.pdf, a.pdf. Showing a.pdf again did not move it to the front, or it
  // would stand before b.pdf.
  const std::vector<RecentFile> expected = {
      {"A.pdf", paths[2], 2, pdf->size()}, {"b.pdf", paths[1], 2, pdf->size()}, {"a.pdf", paths[0], 2, pdf->size()}};
  EXPECT_EQ(app.settings().recent, expected);

  App limited{register_units};
  // A limit of 0 turns remembering off without touching the opening itself.
  limited.settings().recent_limit = 0;
  test::open_file(limited, paths[0]);
  EXPECT_EQ(limited.documents().size(), 1u);
  EXPECT_TRUE(limited.settings().recent.empty());
  // Documents without a file are never remembered.
  App unnamed{register_units};
  ASSERT_TRUE(test::open_pdf_bytes(unnamed, "x.pdf", std::nullopt, pdf, std::nullopt).ok());
  EXPECT_TRUE(unnamed.settings().recent.empty());

  // Open Recent shows the tab that has the newest file; Clear empties the list.
  ASSERT_TRUE(app.apply_setting_override("home", "").ok());
  // Showing Home leaves no tab active although the three are still open.
  EXPECT_FALSE(app.active());
  ASSERT_TRUE(app.run_command("file.open_recent").ok());
  EXPECT_EQ(app.documents().size(), 3u);
  // The newest entry is A.pdf, whose tab was opened third, at index 2; its tab is shown and the
  // count stays at three.
  EXPECT_EQ(app.active(), 2u);
  ASSERT_TRUE(app.run_command("file.clear_recent").ok());
  EXPECT_TRUE(app.settings().recent.empty());
  // With nothing to clear or open, both commands still succeed and say so in a notice.
  for (const char* command : {"file.clear_recent", "file.open_recent"}) {
    ASSERT_TRUE(app.run_command(command).ok());
    ASSERT_TRUE(app.notice());
    EXPECT_EQ(app.notice()->text, "No recent files");
  }
  EXPECT_EQ(app.documents().size(), 3u);

  std::vector<RecentFile> list;
  // Entries 0 to 3 go in with a limit of 3, so the oldest, 0, falls off the end and leaves 3, 2,
  // 1.
  for (int i = 0; i < 4; ++i) remember_recent(list, 3, {std::to_string(i), std::to_string(i), 1, 1});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.front().path, "3");
  EXPECT_EQ(list.back().path, "1");
}

TEST(Opening, LastSessionReopensItsFilesAtTheirPages) {
  testkit::ScratchDir scratch;
  const auto pdf = testkit::pdf(testkit::document("", 5));
  std::vector<std::string> paths;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) {
    paths.push_back((scratch / name).string());
    ASSERT_TRUE(testkit::write_file(paths.back(), *pdf));
  }
  LastSession captured;
  {
    App app{register_units};
    test::open_file(app, paths[0]);
    test::open_file(app, paths[1]);
    test::go_to_page(app, 3);
    // A document without a path cannot be reopened later, so the captured session must leave this
    // tab out.
    ASSERT_TRUE(test::open_pdf_bytes(app, "unnamed.pdf", std::nullopt, pdf, std::nullopt).ok());
    // Closing a.pdf and opening it again puts it after b.pdf. The tabs are then b, the unnamed one
    // and a, which fixes the order expected below.
    test::close_document_at(app, 0);
    test::open_file(app, paths[0]);
    test::go_to_page(app, 2);
    ASSERT_TRUE(app.apply_setting_override("home", "").ok());
    // b.pdf still has its tab, so this goes back to it from Home with its page 3 kept, and makes
    // it the session's active file.
    OpenSaveWorkflow::open_file(app.ctx(), paths[1]);
    captured = SessionWorkflow::capture(app.ctx());
  }
  // Files with a path, in tab order, each at its page; the active one.
  EXPECT_EQ(captured, (LastSession{{{paths[1], 3}, {paths[0], 2}}, paths[1]}));

  // One file that no longer exists and one that does, in that order: the missing one is passed
  // over and must not stop c.pdf after it.
  captured.files.push_back({(scratch / "gone.pdf").string(), 0});
  captured.files.push_back({paths[2], 1});
  App app{register_units};
  app.settings().reopen_last_session = true;
  app.settings().last_session = captured;
  test::open_file(app, paths[0]);  // given to this start: not opened twice
  // The request names the files given to this start so that they are not reopened. The tabs become
  // a.pdf, then b.pdf at page 3 and c.pdf at page 1, with b.pdf active at index 1 as recorded.
  app.ctx().requests().ask(app.ctx(), ReopenSession{{paths[0]}});
  ASSERT_EQ(app.documents().size(), 3u);
  EXPECT_EQ(app.engine().document(app.documents()[1].id)->path()->string(), paths[1]);
  EXPECT_EQ(app.documents()[1].canvas.current_page, 3u);
  EXPECT_EQ(app.documents()[2].canvas.current_page, 1u);
  EXPECT_EQ(app.active(), 1u);

  App off{register_units};
  off.settings().last_session = captured;
  // reopen_last_session is left at its default here: a stored record alone reopens nothing.
  off.ctx().requests().ask(off.ctx(), ReopenSession{});
  EXPECT_TRUE(off.documents().empty());
}

TEST(Opening, DroppedFilesOpenAsTabs) {
  testkit::ScratchDir scratch;
  const auto pdf = testkit::pdf(testkit::document("", 2));
  ASSERT_TRUE(testkit::write_file(scratch / "dropped.pdf", *pdf));
  shell::TestShell shell;
  App app{register_units};
  // The relative path is passed over, and the absolute one beside it still opens.
  shell.send({shell::FilesDropped{{(scratch / "dropped.pdf").string(), "relative.pdf"}}});
  shell.pump_until_idle(app);
  ASSERT_EQ(app.documents().size(), 1u);
  EXPECT_EQ(app.settings().recent.front().path, (scratch / "dropped.pdf").string());
  // A dropped FIFO is refused without reading from it.
  ASSERT_EQ(::mkfifo((scratch / "pipe.pdf").c_str(), 0600), 0);
  // Nothing holds the pipe's other end, so a plain blocking open for reading would never return
  // and the pump would hang. The kind of file has to be checked first.
  shell.send({shell::FilesDropped{{(scratch / "pipe.pdf").string()}}});
  shell.pump_until_idle(app);
  EXPECT_EQ(app.documents().size(), 1u);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Couldn't read pipe.pdf: not a regular file");
}

// An office file is not parsed as a PDF: the notice says it can't be
// converted and what to do; a file of another name is read as a PDF, and
// so is a PDF whatever its name.
TEST(Opening, AnOfficeFileSaysItCantBeConvertedHere) {
  testkit::ScratchDir scratch;
  // The zip cases share these bytes, so it is the extension alone that chooses between Word
  // documents, Spreadsheets, Presentations and no such notice.
  const std::string zip = std::string("PK\x03\x04", 4) + std::string(64, 'x');
  const auto pdf = testkit::pdf(testkit::document("", 1));
  const std::string pdf_bytes(pdf->begin(), pdf->end());
  const struct {
    std::string name, bytes, notice;
    std::size_t tabs;
  } cases[] = {
      {"report.docx", zip, "report.docx: Word documents can't be converted here; print them to PDF first", 0},
      {"old.DOC", "\xd0\xcf\x11\xe0", "old.DOC: Word documents can't be converted here; print them to PDF first", 0},
      {"sheet.xlsx", zip, "sheet.xlsx: Spreadsheets can't be converted here; print them to PDF first", 0},
      {"slides.odp", zip, "slides.odp: Presentations can't be converted here; print them to PDF first", 0},
      {"archive.zip", zip, "", 0},
      {"printed.docx", pdf_bytes, "", 1},
  };
  // old.DOC shows that the extension is matched whatever its case, and printed.docx that content
  // which is a PDF wins over an office name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(testkit::write_file(
        scratch / c.name, base::ByteSpan(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size())));
    shell::TestShell shell;
    App app{register_units};
    shell.send({shell::FilesDropped{{(scratch / c.name).string()}}});
    shell.pump_until_idle(app);
    EXPECT_EQ(app.documents().size(), c.tabs);
    // An empty notice in the table means that its text is not checked, not that none is shown.
    if (c.notice.empty()) continue;
    ASSERT_TRUE(app.notice());
    EXPECT_EQ(app.notice()->text, c.notice);
  }
}

// One tab per file: opening a file a tab shows already, by whatever path
// leads to it (a link, another spelling, another name of it) and whichever
// way (the open dialog, ui.open, Home's Recent and a hand-off all ask to
// open a file; a drop on the window; Open Recent), makes that tab active
// and opens none, its edits kept: a second tab would save over them.
TEST(Opening, AFileATabShowsIsShownThereHoweverItIsOpened) {
  testkit::ScratchDir scratch;
  const auto pdf = testkit::pdf(testkit::document("", 2));
  const fs::path file = scratch / "a.pdf";
  ASSERT_TRUE(testkit::write_file(file, *pdf));
  ASSERT_TRUE(testkit::write_file(scratch / "b.pdf", *pdf));
  fs::create_directory(scratch / "sub");
  // A symbolic link can be resolved to the file's path, but a hard link is an equal name with a
  // path of its own. Only comparing the files themselves, not their paths, finds the tab for that
  // one.
  fs::create_symlink(file, scratch / "link.pdf");
  fs::create_hard_link(file, scratch / "other name.pdf");
  const std::string spellings[] = {file.string(), (scratch / "link.pdf").string(),
                                   (scratch / "sub" / ".." / "a.pdf").string(), (scratch / "other name.pdf").string()};
  const struct {
    const char* way;
    std::function<void(App&, shell::TestShell&, const std::string&)> open;
  } ways[] = {
      {"asked to open", [](App& app, shell::TestShell&,
                           const std::string& path) { app.ctx().requests().ask(app.ctx(), OpenFile{path}); }},
      {"dropped on the window",
       [](App& app, shell::TestShell& shell, const std::string& path) {
         // A drop arrives as a shell event and is handled only when pumped; the other two ways act
         // within their call.
         shell.send({shell::FilesDropped{{path}}});
         shell.pump_until_idle(app);
       }},
      {"Open Recent",
       [](App& app, shell::TestShell&, const std::string& path) {
         // Opening b.pdf has put it at the head of the list, and Open Recent takes the head, so
         // the spelling under test goes in front of it.
         app.settings().recent.insert(app.settings().recent.begin(), RecentFile{"a.pdf", path, 2, 0});
         ASSERT_TRUE(app.run_command("file.open_recent").ok());
       }},
  };
  // Three ways by four spellings make twelve runs, each with its own App so that tabs and edits
  // start afresh.
  for (const auto& way : ways) {
    for (const std::string& spelling : spellings) {
      SCOPED_TRACE(std::string(way.way) + ": " + spelling);
      shell::TestShell shell;
      App app{register_units};
      test::open_file(app, file.string());
      ASSERT_EQ(app.documents().size(), 1u);
      const engine::DocumentId edited = app.documents()[0].id;
      // The unsaved rotation is what a reload would lose; changed() at the end shows that the tab
      // still holds it.
      ASSERT_TRUE(app.engine().apply(edited, engine::RotatePages{{0}, 90}).ok());
      // Puts b.pdf in front, so that index 0 being active afterwards proves a switch and not a tab
      // that was there all along.
      test::open_file(app, (scratch / "b.pdf").string());
      ASSERT_EQ(app.active(), 1u);
      way.open(app, shell, spelling);
      ASSERT_EQ(app.documents().size(), 2u);
      EXPECT_EQ(app.active(), 0u);
      EXPECT_TRUE(app.engine().document(edited)->changed());
    }
  }
}

// The wording tells two stages apart: "Couldn't read" when the bytes cannot be had, as for a
// missing file or a folder, and "Couldn't open" when they were read but are no usable PDF.
TEST(Opening, FailuresNameTheFileAndChangeNothing) {
  testkit::ScratchDir scratch;
  ASSERT_TRUE(testkit::write_file(scratch / "bad.pdf", base::as_bytes("%PDF-1.4 nothing else")));
  fs::create_directory(scratch / "folder.pdf");
  App app{register_units};
  test::open_file(app, (scratch / "missing.pdf").string());
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Couldn't read missing.pdf: No such file or directory");
  test::open_file(app, (scratch / "folder.pdf").string());
  EXPECT_EQ(app.notice()->text, "Couldn't read folder.pdf: not a regular file");
  test::open_file(app, (scratch / "bad.pdf").string());
  // rfind() with position 0 matches only at the beginning, so the reason after the file name is
  // left open.
  EXPECT_EQ(app.notice()->text.rfind("Couldn't open bad.pdf: ", 0), 0u) << app.notice()->text;
  EXPECT_TRUE(app.documents().empty());
  EXPECT_TRUE(app.settings().recent.empty());
}

TEST(Opening, CatalogViewAndTabClosing) {
  App app{register_units};
  // The OpenAction points at the third of the three pages, index 2. In an XYZ destination null
  // keeps a coordinate as it is, and so does a zoom of 0.
  const auto shown = testkit::pdf(
      testkit::document("/PageMode /UseAttachments /PageLayout /SinglePage /OpenAction [5 0 R /XYZ null null 0]", 3));
  ASSERT_TRUE(test::open_pdf_bytes(app, "a.pdf", std::nullopt, shown, std::nullopt).ok());
  EXPECT_EQ(app.settings().docking.right_panel, RightPanel::Attachments);
  EXPECT_EQ(app.documents()[0].canvas.current_page, 2u);
  EXPECT_EQ(app.documents()[0].canvas.layout, canvas::PageLayout::Single);
  const auto plain = testkit::pdf(testkit::document("", 1));
  ASSERT_TRUE(test::open_pdf_bytes(app, "b.pdf", std::nullopt, plain, std::nullopt).ok());
  ASSERT_TRUE(test::open_pdf_bytes(app, "c.pdf", std::nullopt, plain, std::nullopt).ok());
  EXPECT_EQ(app.active(), 2u);
  test::close_document_at(app, 2);  // the active last tab: the new last one
  EXPECT_EQ(app.active(), 1u);
  // With the tab before it gone, the active document moves from index 1 to 0: the index follows
  // the document.
  test::close_document_at(app, 0);  // left of the active: the same document stays
  EXPECT_EQ(app.active(), 0u);
  EXPECT_EQ(app.documents().size(), 1u);
  // An index past the end closes nothing; the next call closes the only tab left, after which none
  // is active.
  test::close_document_at(app, 5);
  test::close_document_at(app, 0);
  EXPECT_FALSE(app.active());
}

// The file's wishes replace the defaults one by one, not as a set. FitH 0 changes the fit to Width
// but keeps the default zoom of 2, a page layout alone leaves zoom and fit as they were, and the
// unknown layout Sideways falls back to the default. An XYZ zoom of 1.5 also sets the fit to None.
TEST(Opening, NewTabsTakeTheDefaultViewUnlessTheFileAsksForItsOwn) {
  using canvas::PageLayout;
  const struct {
    const char* default_layout;
    DefaultZoom default_zoom;
    const char* catalog;
    PageLayout layout;
    bool cover;
    FitMode fit;
    float zoom;
  } cases[] = {
      {"continuous", {1, FitMode::Width}, "", PageLayout::Continuous, false, FitMode::Width, 1},
      {"two-up", {1.25f, FitMode::None}, "", PageLayout::TwoUp, false, FitMode::None, 1.25f},
      {"single", {1, FitMode::Page}, "", PageLayout::Single, false, FitMode::Page, 1},
      {"single", {1, FitMode::Width}, "/PageLayout /OneColumn", PageLayout::Continuous, false, FitMode::Width, 1},
      {"continuous", {1, FitMode::Width}, "/PageLayout /TwoPageRight", PageLayout::TwoUp, true, FitMode::Width, 1},
      {"continuous", {1, FitMode::Width}, "/PageLayout /TwoColumnLeft", PageLayout::TwoUp, false, FitMode::Width, 1},
      {"two-up",
       {1, FitMode::Width},
       "/PageLayout /SinglePage /OpenAction [3 0 R /XYZ null null 1.5]",
       PageLayout::Single,
       false,
       FitMode::None,
       1.5f},
      {"continuous",
       {2, FitMode::None},
       "/OpenAction [3 0 R /FitH 0]",
       PageLayout::Continuous,
       false,
       FitMode::Width,
       2},
      {"continuous", {1, FitMode::Width}, "/PageLayout /Sideways", PageLayout::Continuous, false, FitMode::Width, 1},
  };
  for (const auto& c : cases) {
    App app{register_units};
    // The defaults go in before the document is opened, since a new tab takes them at that moment.
    app.settings().default_layout = c.default_layout;
    app.settings().default_zoom = c.default_zoom;
    ASSERT_TRUE(
        test::open_pdf_bytes(app, "a.pdf", std::nullopt, testkit::pdf(testkit::document(c.catalog, 2)), std::nullopt)
            .ok());
    const canvas::ViewState& view = app.documents().at(0).canvas;
    EXPECT_EQ(view.layout, c.layout) << c.catalog;
    EXPECT_EQ(view.cover, c.cover) << c.catalog;
    EXPECT_EQ(view.fit, c.fit) << c.catalog;
    EXPECT_FLOAT_EQ(view.zoom, c.zoom) << c.catalog;
  }
}

TEST(Opening, WrongPasswordKeepsThePromptAndTheRightOneOpens) {
  VL_SKIP_WITHOUT_CORPUS();
  App app{register_units};
  test::open_file(app, (testkit::corpus_dir() / "qpdf__enc-XI-R6,V5,U=view,O=master.pdf").string());
  ASSERT_TRUE(app.unit<PasswordPrompt>().waiting(app.ctx()));
  EXPECT_FALSE(app.notice());
  // A wrong password is reported inside the prompt, which goes on waiting for the same file, so
  // another answer can follow without opening it again.
  app.unit<PasswordPrompt>().answer(app.ctx(), std::string("wrong"));
  ASSERT_TRUE(app.unit<PasswordPrompt>().waiting(app.ctx()));
  EXPECT_EQ(app.unit<PasswordPrompt>().error(), "Incorrect password. Try again.");
  app.unit<PasswordPrompt>().answer(app.ctx(), std::string("view"));
  EXPECT_FALSE(app.unit<PasswordPrompt>().waiting(app.ctx()));
  ASSERT_EQ(app.documents().size(), 1u);
  EXPECT_EQ(app.engine().document(app.documents()[0].id)->view().pages.size(), 30u);
  // Cancel closes the prompt without a word.
  test::open_file(app, (testkit::corpus_dir() / "qpdf__enc-XI-R6,V5,U=view,O=master.pdf").string());
  app.unit<PasswordPrompt>().answer(app.ctx(), std::nullopt);
  EXPECT_FALSE(app.unit<PasswordPrompt>().waiting(app.ctx()));
  EXPECT_FALSE(app.notice());
  EXPECT_EQ(app.documents().size(), 1u);
}

TEST(Opening, OutlinedDocumentOpensWithBookmarks) {
  VL_SKIP_WITHOUT_CORPUS();
  App app{register_units};
  test::open_file(app, (testkit::corpus_dir() / "pdfjs__outlines_se.pdf").string());
  ASSERT_EQ(app.documents().size(), 1u);
  // The panel is a setting of the App and not of the tab, so it is read from the docking settings.
  EXPECT_EQ(app.settings().docking.right_panel, RightPanel::Bookmarks);
}

TEST(Opening, PicturesAndTextOpenAsOnePagePdfs) {
  testkit::ScratchDir scratch;
  std::vector<std::uint8_t> rgba(40 * 30 * 4, 200);
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // opaque: one image, no mask
  auto png = imaging::encode_image(40, 30, rgba, imaging::ImageFormat::Png, 90);
  ASSERT_TRUE(png.ok());
  ASSERT_TRUE(testkit::write_file(scratch / "photo.png", png.value()));
  const std::string text = "Hello from a text file\nsecond line";
  ASSERT_TRUE(testkit::write_file(scratch / "notes.txt", base::as_bytes(text)));
  App app{register_units};
  // The pictures and texts are opened by path like any PDF, yet the resulting documents have no
  // file of their own, which keeps them out of the recent list.
  test::open_file(app, (scratch / "photo.png").string());
  test::open_file(app, (scratch / "notes.txt").string());
  ASSERT_EQ(app.documents().size(), 2u) << (app.notice() ? app.notice()->text : "");
  // New documents, not the files they came from: no recent entries.
  EXPECT_TRUE(app.settings().recent.empty());
  const struct {
    std::size_t tab;
    const char* file;
  } outputs[] = {{0, "photo.pdf"}, {1, "notes.pdf"}};
  for (const auto& output : outputs) {
    const engine::DocumentId id = app.documents()[output.tab].id;
    EXPECT_EQ(app.engine().document(id)->view().pages.size(), 1u);
    // The PDFs exist only in memory, so they are written out here for the outside tools to read.
    auto saved = app.engine().save_full_bytes(id);
    ASSERT_TRUE(saved.ok());
    ASSERT_TRUE(testkit::write_file(scratch / output.file, *saved.value()));
  }
  // Each tool is optional: without it only its own check is left out, and the page counts above
  // still hold.
  if (testkit::tool_available("pdfimages")) {
    // Three line ends are two headings and one image; a mask made from the alpha channel would be
    // listed as a fourth line.
    const auto listed = testkit::run_tool({"pdfimages", "-list", (scratch / "photo.pdf").string()});
    ASSERT_TRUE(listed.exited_with(0)) << listed.describe();
    // Two heading lines, then one line per image.
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
  }
  if (testkit::tool_available("pdftotext")) {
    const auto extracted = testkit::run_tool({"pdftotext", "-layout", (scratch / "notes.pdf").string(), "-"});
    ASSERT_TRUE(extracted.exited_with(0)) << extracted.describe();
    // The two lines are looked for separately, so the spacing pdftotext puts between them does not
    // matter.
    EXPECT_NE(extracted.out.find("Hello from a text file"), std::string::npos) << extracted.out;
    EXPECT_NE(extracted.out.find("second line"), std::string::npos) << extracted.out;
  }
}

// Only the last extension is replaced, whatever its case, and a name without one gets .pdf added.
// For ".txt" the whole name counts as the extension, unlike in std::filesystem, where
// replace_extension() would give ".txt.pdf".
TEST(Opening, ConvertedFilesAreNamedAsPdfs) {
  const struct {
    const char* input;
    const char* name;
  } cases[] = {{"photo.jpg", "photo.pdf"}, {"scan.v2.TIFF", "scan.v2.pdf"}, {"README", "README.pdf"}, {".txt", ".pdf"}};
  for (const auto& c : cases) EXPECT_EQ(converted_name(c.input), c.name) << c.input;
}

}  // namespace
}  // namespace vl::desktop
