// What the combine list learns of each file it is given (opens? needs a
// password? may its pages be copied?), unlocking entries with one
// password, open documents added as they are now, and the most the list
// holds.
#include "desktop/models/combine_checks.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

#include "app_window_fixture.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/models/combine_columns.hpp"
#include "desktop/requests/combine.hpp"
#include "desktop/requests/combine_unlock.hpp"
#include "dialogs/combine_unlock/combine_unlock_prompt.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using combine_ui::check_file;
using combine_ui::CombineItem;
using combine_ui::LockState;

// The table below shows that both "view" and "master" open this file, and that without a password
// it is reported as locked with no pages counted.
constexpr const char* kLocked = "qpdf__enc-XI-R6,V5,U=view,O=master.pdf";

// Reads the whole file anew on each call, so two calls for one name share no buffer.
engine::FileBytes corpus(const std::string& name) {
  return std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(testkit::corpus_dir() / name));
}

TEST(CombineChecks, EachFileIsCheckedForItsLockPagesAndNotes) {
  VL_SKIP_WITHOUT_CORPUS();
  struct Row {
    const char* file;
    // Empty means that the check is run without a password at all.
    std::optional<std::string> password;
    LockState lock;
    std::optional<std::string> problem;
    // Zero for a locked file, whose pages can't be counted yet; a restricted file opens, so its
    // count is known even though it can't be combined.
    std::uint64_t pages;
    // Empty doesn't ask for a file without notes, only that the first note is neither of the two
    // security notes. Warnings about the file may still stand there.
    std::optional<std::string> first_note;
  };
  // The combined file is a new document: no protection carries over,
  // whichever password read the file.
  const std::string unlocked = "Unlocked: the combined file won't be password-protected";
  const std::string protected_note = "Protected: the combined file won't keep its security settings";
  const Row rows[] = {
      {"pdfjs__two_pages.pdf", std::nullopt, LockState::Open, std::nullopt, 2, std::nullopt},
      {"pdfjs__tracemonkey.pdf", std::nullopt, LockState::Open, std::nullopt, 14, std::nullopt},
      {kLocked, std::nullopt, LockState::Locked, "Password-protected", 0, std::nullopt},
      {kLocked, "view", LockState::Open, std::nullopt, 30, unlocked},
      {kLocked, "master", LockState::Open, std::nullopt, 30, unlocked},
      // Only an owner password: it opens with the empty user password.
      {"pdfjs__issue9972-3.pdf", std::nullopt, LockState::Open, std::nullopt, 1, protected_note},
      // It opens, but may not be taken apart.
      {"pdfjs__empty_protected.pdf", std::nullopt, LockState::Restricted,
       "Its security settings don't allow copying pages", 1, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " with " + row.password.value_or("no password"));
    auto check = check_file(corpus(row.file), row.password);
    // A check that succeeds has reached an answer, not necessarily an open file: the locked row
    // passes here too. The error is itself optional, hence the fallback text for a wrong password.
    ASSERT_TRUE(check.ok()) << check.error().value_or("wrong password");
    EXPECT_EQ(check.value().lock, row.lock);
    EXPECT_EQ(check.value().problem, row.problem);
    EXPECT_EQ(check.value().page_count, row.pages);
    // The security note must come first, before any warnings, so only the front of the list is
    // compared.
    if (row.first_note) {
      ASSERT_FALSE(check.value().notes.empty());
      EXPECT_EQ(check.value().notes.front(), *row.first_note);
    } else if (!check.value().notes.empty()) {
      EXPECT_NE(check.value().notes.front(), protected_note);
      EXPECT_NE(check.value().notes.front(), unlocked);
    }
    EXPECT_LE(check.value().notes.size(), 6u) << "the security note and at most five warnings";
  }
}

// Each page's size as pdfinfo reads it, turned as the page is shown.
std::vector<std::pair<double, double>> pdfinfo_sizes(const std::string& file,
                                                     const std::optional<std::string>& password) {
  // With a page range pdfinfo prints a numbered size and rotation line for each page. The last
  // page is set far above the page count of the files used here, so that no page is left out.
  std::vector<std::string> argv = {"pdfinfo", "-f", "1", "-l", "100000"};
  // The option passes a user password, so a row that names a password must give that one and not
  // the owner's.
  if (password) argv.insert(argv.end(), {"-upw", *password});
  argv.push_back((testkit::corpus_dir() / file).string());
  const testkit::ProcessResult info = testkit::run_tool(argv, {.seconds = 60});
  std::vector<std::pair<double, double>> sizes;
  // A line such as "Page    1 size: 612 x 792 pts (letter)" gives 612 and 792 as its second and
  // third groups. The rotation line gives the degrees as its second group.
  const std::regex size(R"(^Page +(\d+) size: +([\d.]+) x ([\d.]+) pts)"), rot(R"(^Page +(\d+) rot: +(\d+))");
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch found;
    if (std::regex_search(line, found, size)) sizes.emplace_back(std::stod(found[2]), std::stod(found[3]));
    // The rotation of a page is printed after its size, so the last size stored is the one to
    // turn. 90 and 270 degrees give 1 and 3 quarter turns, both odd, and swap the sides: 612 x 792
    // becomes 792 x 612. 180 gives 2 and leaves them.
    if (std::regex_search(line, found, rot) && (std::stoi(found[2]) / 90) % 2 == 1 && !sizes.empty()) {
      std::swap(sizes.back().first, sizes.back().second);
    }
  }
  return sizes;
}

TEST(CombineChecks, TheReadingKeepsEachPagesSizeAsItIsShown) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "no pdfinfo";
  const std::pair<const char*, std::optional<std::string>> rows[] = {
      {"qpdf__boxes.pdf", std::nullopt},  // crop boxes, turned by 90, 180 and 270
      {"pdfjs__tracemonkey.pdf", std::nullopt},
      {"vera-A4__veraPDF test suite 6-10-t01-fail-b.pdf", std::nullopt},
      {"pdfium__rotated_text_90.pdf", std::nullopt},
      {kLocked, "view"},
  };
  for (const auto& [file, password] : rows) {
    SCOPED_TRACE(file);
    auto check = check_file(corpus(file), password);
    ASSERT_TRUE(check.ok());
    const auto expected = pdfinfo_sizes(file, password);
    // If pdfinfo fails or prints nothing that matches, the test stops here and doesn't blame the
    // page sizes of the check.
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(check.value().page_info);
    const auto& pages = *check.value().page_info;
    ASSERT_EQ(pages.size(), expected.size());
    for (std::size_t page = 0; page < pages.size(); ++page) {
      // pdfinfo prints rounded numbers, so the sizes are compared to within half a point, which is
      // still far less than a swapped side would differ by on these pages.
      EXPECT_NEAR(pages[page].width, expected[page].first, 0.5) << "page " << page + 1;
      EXPECT_NEAR(pages[page].height, expected[page].second, 0.5) << "page " << page + 1;
    }
  }
  // Without its password nothing of the file is read.
  auto locked = check_file(corpus(kLocked), std::nullopt);
  // Being locked is an answer and not an error, so the check succeeds and only the page sizes are
  // absent.
  ASSERT_TRUE(locked.ok());
  EXPECT_FALSE(locked.value().page_info);
}

TEST(CombineChecks, AWrongPasswordAndAFileThatIsNoPdfFail) {
  VL_SKIP_WITHOUT_CORPUS();
  auto wrong = check_file(corpus(kLocked), "guess");
  ASSERT_FALSE(wrong.ok());
  // The error has two forms: empty for a wrong password, a text for a file that couldn't be read.
  // Callers can tell by this whether asking for another password makes sense.
  EXPECT_EQ(wrong.error(), std::nullopt) << "a wrong password has no text";
  auto text =
      check_file(std::make_shared<const base::ReadOnlyBytes>(base::ByteVec{'h', 'e', 'l', 'l', 'o'}), std::nullopt);
  ASSERT_FALSE(text.ok());
  // The text must be present and also not blank, since it is what follows the file's name in the
  // notice about a file that couldn't be added.
  ASSERT_TRUE(text.error().has_value());
  EXPECT_FALSE(text.error()->empty());
}

// Runs the tests below against the whole app window. The combine view and the unlock prompt are
// fetched from the app at each call, and both work on the list that the view holds.
class CombineAddingFiles : public test::AppWindowFixture {
 protected:
  CombineFilesView& view() { return app_.unit<CombineFilesView>(); }
  CombineUnlockPrompt& prompt() { return app_.unit<CombineUnlockPrompt>(); }
  // Gives an empty text when no notice is shown, so a missing notice fails a comparison and isn't
  // dereferenced.
  std::string notice() { return app_.notice() ? app_.notice()->text : ""; }
  std::string corpus_path(const std::string& name) { return (testkit::corpus_dir() / name).string(); }
  // Built from the list as it is at the call, in list order, so keys()[i] belongs to items[i].
  // Call it again once entries have been added or removed.
  std::vector<std::uint64_t> keys() {
    std::vector<std::uint64_t> all;
    for (const CombineItem& item : view().list().items) all.push_back(item.key);
    return all;
  }
};

TEST_F(CombineAddingFiles, AFileThatIsNoPdfIsPassedOverAndTheOthersAdded) {
  VL_SKIP_WITHOUT_CORPUS();
  testkit::ScratchDir scratch;
  // The name ends in .pdf, so only the content can tell that this is no PDF.
  ASSERT_TRUE(testkit::write_file(scratch / "notes.pdf", base::as_bytes(std::string_view("not a pdf"))));
  view().add_paths(app_.ctx(),
                   {corpus_path("pdfjs__two_pages.pdf"), (scratch / "notes.pdf").string(), corpus_path(kLocked)});
  // The bad file stood between the two others: the one after it must still be added, and moves up
  // to index 1.
  ASSERT_EQ(view().list().items.size(), 2u);
  EXPECT_EQ(view().list().items[0].page_count, 2u);
  EXPECT_EQ(view().list().items[1].lock, LockState::Locked);
  EXPECT_EQ(view().list().items[1].problem, "Password-protected");
  // Only the start is compared, because the reason after the colon is the check's own text.
  EXPECT_TRUE(notice().starts_with("Couldn't add notes.pdf: ")) << notice();
  EXPECT_TRUE(view().showing(app_.ctx()));
}

TEST_F(CombineAddingFiles, OnePasswordUnlocksTheEntriesItOpensAndNoOthers) {
  VL_SKIP_WITHOUT_CORPUS();
  // The same file twice gives two entries with keys of their own, and the third file has another
  // password.
  view().add_paths(app_.ctx(), {corpus_path(kLocked), corpus_path(kLocked), corpus_path("pdfium__bug_644.pdf")});
  ASSERT_EQ(view().list().items.size(), 3u);
  // Taken before the failed attempt, to show afterwards that a wrong password doesn't count as a
  // change to the list.
  const std::uint64_t revision = view().list().revision;
  const combine_ui::UnlockCount wrong = combine_ui::unlock(view().list(), keys(), "guess");
  EXPECT_EQ(wrong.unlocked, 0u);
  EXPECT_EQ(view().list().revision, revision) << "nothing changes";
  for (const CombineItem& item : view().list().items) EXPECT_EQ(item.password, std::nullopt);

  const combine_ui::UnlockCount count = combine_ui::unlock(view().list(), keys(), "view");
  EXPECT_EQ(count.unlocked, 2u);
  // Every key handed in counts as asked, also the one whose file "view" doesn't open: 2 unlocked
  // of 3.
  EXPECT_EQ(count.asked, 3u);
  const auto& items = view().list().items;
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(items[i].lock, LockState::Open);
    EXPECT_EQ(items[i].page_count, 30u);
    // The password that worked is kept with the entry; one that failed is not, as the third entry
    // shows below.
    EXPECT_EQ(items[i].password, "view");
  }
  EXPECT_EQ(items[2].problem, "Password-protected");
  EXPECT_EQ(items[2].password, std::nullopt);
  // One entry that is still locked is enough to stop the whole combination, and the message names
  // it.
  EXPECT_EQ(combine_ui::combine_problem(items),
            std::optional<std::string>("pdfium__bug_644.pdf can't be combined: Password-protected"));
}

TEST_F(CombineAddingFiles, ThePromptSaysWhatItIsForAndTriesThePassword) {
  VL_SKIP_WITHOUT_CORPUS();
  view().add_paths(app_.ctx(),
                   {corpus_path("pdfjs__two_pages.pdf"), corpus_path(kLocked), corpus_path("pdfium__bug_644.pdf")});
  // A reference to the prompt's own state, so it follows each opening and closing below without
  // being fetched again.
  const std::optional<OpenCombineUnlock>& asked = prompt().asked();
  view().open_unlock(app_.ctx(), {keys()[0]}, {10, 20});
  EXPECT_FALSE(asked) << "an open entry needs no unlocking";
  view().open_unlock(app_.ctx(), keys(), {10, 20});
  ASSERT_TRUE(asked);
  // All three keys were handed in, but the file that is already open is left out of the count.
  EXPECT_EQ(asked->title, "Unlock 2 files");
  EXPECT_EQ(asked->hint, "Enter the password that opens it");
  EXPECT_TRUE(asked->several);
  EXPECT_FALSE(asked->attempt(app_.ctx(), "guess"));
  // An attempt succeeds as soon as it opens at least one entry. "a" opens only the second of the
  // two locked files, hence the notice "1 of 2".
  EXPECT_TRUE(asked->attempt(app_.ctx(), "a"));
  EXPECT_EQ(notice(), "Unlocked 1 of 2 files");
  // The request still has work to do, because the other file remains locked.
  EXPECT_TRUE(asked->open(app_.ctx()));

  prompt().close();
  view().open_unlock(app_.ctx(), keys(), {0, 0});
  ASSERT_TRUE(asked);
  // Again all keys are handed in, but only one entry is still locked, so the title names it and
  // the prompt no longer speaks of several files.
  EXPECT_EQ(asked->title, "Unlock " + std::string(kLocked));
  EXPECT_FALSE(asked->several);
  // Puts a known text in the notice, so that the check below can tell that the attempt posted none
  // of its own.
  app_.ctx().notices().show("before");
  EXPECT_TRUE(asked->attempt(app_.ctx(), "master"));
  EXPECT_EQ(notice(), "before") << "one file: no count";
  // Emptying the list removes the entries whose keys the request holds, so it has nothing left to
  // unlock.
  combine_ui::reset(view().list());
  EXPECT_FALSE(asked->open(app_.ctx())) << "the entries went with the list";
}

TEST_F(CombineAddingFiles, ThePromptTakesNoMoreThanItsLimitAndForgetsWhatWasTypedWhenItCloses) {
  VL_SKIP_WITHOUT_CORPUS();
  view().add_paths(app_.ctx(), {corpus_path("pdfjs__two_pages.pdf"), corpus_path(kLocked)});
  settle();
  // Finds the field by role and label in the tree of the last frame, so settle() must have run
  // since the prompt opened. It returns right after sending, so the walk doesn't go on over a tree
  // that the events may have changed.
  const auto type_password = [&](const std::string& text) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role != "TextInput" || node.label != "Password") continue;
      send({shell::WidgetAction{shell::WidgetActionKind::Focus, id}});
      send({shell::TextEvent{text}});
      return;
    }
    ADD_FAILURE() << "no password field";
  };
  view().open_unlock(app_.ctx(), keys(), {200, 200});
  settle();
  ASSERT_TRUE(prompt().asked());
  type_password(std::string(10000, 'x'));
  settle();
  // The text is cut at the limit and not refused: of 10000 characters exactly the permitted number
  // stays.
  EXPECT_EQ(prompt().typed_length(), combine_ui::kMaxUnlockPassword);
  // Each key is sent as a press and then a release, told apart by the second field.
  send({shell::KeyEvent{shell::Key::Enter, true, false, {}}, shell::KeyEvent{shell::Key::Enter, false, false, {}}});
  settle();
  // A wrong password keeps the prompt open with its error shown, so that another can be typed.
  ASSERT_TRUE(prompt().asked());
  EXPECT_EQ(prompt().error(), "Wrong password");
  EXPECT_EQ(view().list().items[1].lock, LockState::Locked);

  // Escape closes it, and what was typed goes with it.
  send({shell::KeyEvent{shell::Key::Escape, true, false, {}}, shell::KeyEvent{shell::Key::Escape, false, false, {}}});
  settle();
  EXPECT_FALSE(prompt().asked());
  EXPECT_EQ(prompt().typed_length(), 0u);

  // So does closing the view under it.
  view().open_unlock(app_.ctx(), keys(), {200, 200});
  settle();
  type_password("guess");
  settle();
  EXPECT_EQ(prompt().typed_length(), 5u);
  // The prompt isn't told to close here. It has to notice by itself, within the settle() that
  // follows, that its entries are gone.
  combine_ui::reset(view().list());
  settle();
  EXPECT_FALSE(prompt().asked());
  EXPECT_EQ(prompt().typed_length(), 0u);
}

TEST_F(CombineAddingFiles, EntriesKeepTheirPathAndPageSizesAndAFileAddedTwiceOnlyWarns) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string pair = corpus_path("pdfjs__two_pages.pdf");
  view().add_paths(app_.ctx(), {pair, corpus_path("qpdf__boxes.pdf"), corpus_path(kLocked), pair});
  // This refers to the view's own list, so the unlocking and adding further down show through it.
  const auto& items = view().list().items;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].path, pair);
  // Index 2 is the locked file, which has no page sizes yet; for the others there must be one size
  // for each page counted.
  for (const std::size_t open : {0, 1, 3}) {
    ASSERT_TRUE(items[open].page_info) << open;
    EXPECT_EQ(items[open].page_info->size(), items[open].page_count) << open;
  }
  // The boxes' second page is turned: it shows wider than high.
  EXPECT_GT((*items[1].page_info)[1].width, (*items[1].page_info)[1].height);
  EXPECT_FALSE(items[2].page_info) << "a locked file is not read";
  // Its pages are read once it opens.
  ASSERT_EQ(combine_ui::unlock(view().list(), {{items[2].key}}, "view").unlocked, 1u);
  ASSERT_TRUE(items[2].page_info);
  EXPECT_EQ(items[2].page_info->size(), 30u);

  // The pair twice: both say so, and it still combines.
  EXPECT_EQ(combine_ui::duplicate_flags(items), (std::vector<bool>{true, false, false, true}));
  nlohmann::json reported;
  // The reported state carries the same duplicate flags under each file, so it must agree with
  // duplicate_flags() above.
  view().state(reported, app_.ctx());
  const nlohmann::json& files = reported["combine"]["files"];
  EXPECT_EQ(files[0]["duplicate"], true);
  EXPECT_EQ(files[1]["duplicate"], false);
  // Being a duplicate is only a warning: it doesn't count as a problem that stops combining.
  EXPECT_EQ(combine_ui::combine_problem(items), std::nullopt);

  // An open document keeps its file's path: added from both, it is the same
  // file while unchanged; one from memory has no path.
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "pdfjs__two_pages.pdf", pair, corpus("pdfjs__two_pages.pdf"), std::nullopt).ok());
  // The document just opened is the active one, so its id has to be taken before the next one is
  // opened.
  const engine::DocumentId opened = app_.active_view()->id;
  ASSERT_TRUE(test::open_pdf_bytes(app_, "Memo", std::nullopt, corpus("pdfjs__two_pages.pdf"), std::nullopt).ok());
  const engine::DocumentId memo = app_.active_view()->id;
  view().add_open_documents(app_.ctx(), {opened, memo});
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[4].path, pair);
  EXPECT_EQ(items[5].path, std::nullopt);
  const std::vector<bool> flags = combine_ui::duplicate_flags(items);
  EXPECT_TRUE(flags[4]) << "its file, unchanged";
  // The memo holds the very same bytes as the pair but has no path, and isn't flagged: equal
  // content alone doesn't make a duplicate.
  EXPECT_FALSE(flags[5]);
}

TEST_F(CombineAddingFiles, ARestrictedFileAsksForThePermissionsPassword) {
  VL_SKIP_WITHOUT_CORPUS();
  view().add_paths(app_.ctx(), {corpus_path("pdfjs__empty_protected.pdf")});
  ASSERT_EQ(view().list().items.size(), 1u);
  EXPECT_EQ(view().list().items[0].lock, LockState::Restricted);
  const std::optional<OpenCombineUnlock>& asked = prompt().asked();
  view().open_unlock(app_.ctx(), keys(), {0, 0});
  ASSERT_TRUE(asked);
  // A restricted file already opens, so the hint asks for the password that lifts the restriction,
  // where a locked file's hint asks for the one that opens it.
  EXPECT_EQ(asked->hint, "Enter the permissions password to allow combining");
}

TEST_F(CombineAddingFiles, OpenDocumentsAddTheirBytesAsTheyAreNow) {
  VL_SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(test::open_pdf_bytes(app_, "Report", std::nullopt, corpus("pdfjs__two_pages.pdf"), std::nullopt).ok());
  const engine::DocumentId report = app_.active_view()->id;
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "scan.PDF", std::nullopt, corpus("pdfjs__tracemonkey.pdf"), std::nullopt).ok());
  const engine::DocumentId scan = app_.active_view()->id;
  // The command works on the active document, which is the scan, opened last: its 14 pages become
  // 13, and the report stays as it was.
  ASSERT_TRUE(app_.run_command("page.delete").ok());
  settle();
  // 999 is the id of no open document. It is passed over, and the two others are still added.
  view().add_open_documents(app_.ctx(), {report, scan, 999});
  const auto& items = view().list().items;
  ASSERT_EQ(items.size(), 2u);
  // A name without the ending gets ".pdf" added, while "scan.PDF" below stays as it is: the ending
  // is recognised in capitals too.
  EXPECT_EQ(items[0].name, "Report.pdf");
  // Searches all the notes and not just the first, since the file may have warnings of its own.
  EXPECT_EQ(std::count(items[0].notes.begin(), items[0].notes.end(), "Includes unsaved changes"), 0);
  EXPECT_EQ(items[1].name, "scan.PDF");
  EXPECT_EQ(items[1].page_count, 13u) << "the deleted page is gone from what is added";
  ASSERT_FALSE(items[1].notes.empty());
  EXPECT_EQ(items[1].notes.front(), "Includes unsaved changes");
  EXPECT_TRUE(view().showing(app_.ctx()));
}

// Stands in for files already in the list: address room that reads as
// zeros and takes no memory, so that the test holds almost nothing.
engine::FileBytes reserved_bytes(std::size_t size) {
  // The pages are private, can only be read, and have no swap set aside for them. Nothing may
  // write to these bytes.
  void* room = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  // mmap reports failure by MAP_FAILED, which is not a null pointer. It is turned into null here,
  // which the caller can test for.
  if (room == MAP_FAILED) return nullptr;
  // The deleter keeps the size because munmap needs the length as well as the address.
  std::shared_ptr<const void> keeper(room, [size](const void* at) { ::munmap(const_cast<void*>(at), size); });
  // The span doesn't own the memory. The keeper goes along with it, so that the mapping lasts as
  // long as the bytes are in use.
  return std::make_shared<const base::ReadOnlyBytes>(base::ByteSpan(static_cast<const std::uint8_t*>(room), size),
                                                     keeper);
}

TEST_F(CombineAddingFiles, AtItsLimitTheListTakesNoMoreAndReadsNothingPastIt) {
  testkit::ScratchDir scratch;
  const auto pdf = testkit::pdf(testkit::document("", 1));
  ASSERT_TRUE(testkit::write_file(scratch / "small.pdf", *pdf));
  ASSERT_TRUE(testkit::write_file(scratch / "after.pdf", *pdf));
  // Larger than is left, and nothing like a PDF: were it read, its check
  // would say so.
  { std::ofstream(scratch / "big.pdf") << "x"; }
  // Growing the file to 64 MiB by its size alone needs no data written, and the added part reads
  // as zeros.
  fs::resize_file(scratch / "big.pdf", std::uint64_t{64} << 20);
  CombineItem held;
  held.name = "held.pdf";
  // Leaves 32 MiB of room: the small file fits, the 64 MiB one doesn't.
  held.data = reserved_bytes(combine_ui::kMaxCombineBytes - (std::uint64_t{32} << 20));
  ASSERT_TRUE(held.data);
  combine_ui::append(view().list(), std::move(held));

  view().add_paths(
      app_.ctx(), {(scratch / "small.pdf").string(), (scratch / "big.pdf").string(), (scratch / "after.pdf").string()});
  // Adding stops at the first file that doesn't fit. after.pdf would still have fitted by its
  // size, but comes later and is left out too.
  ASSERT_EQ(view().list().items.size(), 2u);
  EXPECT_EQ(view().list().items[1].name, "small.pdf");
  // The number counts the files added by this call, not the entries in the list, which already
  // held one.
  EXPECT_EQ(notice(), "Only the first 1 files were added: the list holds as much as it can");

  // Bytes handed in are held to the same limit.
  view().add(app_.ctx(), {{"one.pdf", pdf}, {"big.pdf", reserved_bytes(std::uint64_t{40} << 20)}});
  ASSERT_EQ(view().list().items.size(), 3u);
  EXPECT_EQ(view().list().items[2].name, "one.pdf");
  EXPECT_EQ(notice(), "Only the first 1 files were added: the list holds as much as it can");
}

TEST_F(CombineAddingFiles, TenThousandDroppedFilesAddTheFirstThousand) {
  testkit::ScratchDir scratch;
  const auto pdf = testkit::pdf(testkit::document("", 1));
  ASSERT_TRUE(testkit::write_file(scratch / "0.pdf", *pdf));
  std::vector<std::string> paths;
  for (int i = 0; i < 10000; ++i) {
    const fs::path file = scratch / (std::to_string(i) + ".pdf");
    // Hard links give one small file ten thousand names without writing its content again. Number
    // 0 is the file itself and needs no link.
    if (i > 0) fs::create_hard_link(scratch / "0.pdf", file);
    paths.push_back(file.string());
  }
  view().open(app_.ctx());
  // Sends the drop as a request, the way one part of the app asks another, with a callback that
  // does nothing.
  app_.ctx().requests().ask(app_.ctx(), DropOnCombine{paths, [](Ctx&, std::vector<std::string>) {}});
  EXPECT_EQ(view().list().items.size(), combine_ui::kMaxScannedFiles);
  // The paths were listed from 0 up, so the thousandth is 999.pdf: the first ones are taken, in
  // the order given.
  EXPECT_EQ(view().list().items.back().name, "999.pdf");
  EXPECT_EQ(notice(), "Added the first 1000 of 10000 dropped files");
}

TEST_F(CombineAddingFiles, TheBytesReadWhenAddedAreTheOnesKept) {
  testkit::ScratchDir scratch;
  ASSERT_TRUE(testkit::write_file(scratch / "changing.pdf", *testkit::pdf(testkit::document("", 3))));
  // The Modified column shows the file's time as it was when added.
  const auto stamped = std::chrono::file_clock::from_sys(
      std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2024} / 3 / 5}});
  std::filesystem::last_write_time(scratch / "changing.pdf", stamped);
  view().add_paths(app_.ctx(), {(scratch / "changing.pdf").string()});
  ASSERT_EQ(view().list().items.size(), 1u);
  ASSERT_TRUE(view().list().items[0].modified);
  EXPECT_EQ(combine_ui::format_utc(*view().list().items[0].modified), "2024-03-05 00:00 UTC");
  // Writes one page over the file that had three, after it was added. If the list went back to the
  // file, its count would now be 1.
  ASSERT_TRUE(testkit::write_file(scratch / "changing.pdf", *testkit::pdf(testkit::document("", 1))));
  ASSERT_EQ(view().list().items.size(), 1u);
  EXPECT_EQ(view().list().items[0].page_count, 3u);
  // Checks the bytes the entry holds, not only the count stored beside them: both must still come
  // from the first reading, with 3 pages.
  auto check = check_file(view().list().items[0].data, std::nullopt);
  ASSERT_TRUE(check.ok());
  EXPECT_EQ(check.value().page_count, 3u);
}

}  // namespace
}  // namespace vl::desktop
