// Files chosen with the Open command: the types the dialog offers, and
// every chosen file opening as a tab of its own.
#include <gtest/gtest.h>

#include "app_window_fixture.hpp"
#include "core/file_filters.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "views/combine/combine_unit.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;
using Filters = std::vector<std::pair<std::string, std::vector<std::string>>>;

// As the system's dialog is asked for them.
Filters named(std::vector<FileFilter> filters) {
  // Flattened to pairs of name and patterns, which compare with == and which the test framework
  // can print when they differ.
  Filters found;
  for (const auto& filter : dialog_request({.filters = std::move(filters)}).filters) {
    found.emplace_back(filter.name, filter.patterns);
  }
  return found;
}

// Vectors compare element by element, so the order of the choices and of the patterns within each
// one is checked, not just which are present.
TEST(FileFilters, EachChoiceOffersItsTypesInOrder) {
  // The two text patterns must stay last, because the list of pictures below is made by cutting
  // off the final two entries.
  const std::vector<std::string> convertible = {"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.gif",
                                                "*.bmp", "*.jp2", "*.j2k",  "*.jpx", "*.txt",  "*.text"};
  std::vector<std::string> insertable = {"*.pdf"};
  insertable.insert(insertable.end(), convertible.begin(), convertible.end());
  // Of the 13 insertable patterns this drops "*.txt" and "*.text", leaving "*.pdf" and the ten
  // image types.
  const std::vector<std::string> insertable_pictures(insertable.begin(), insertable.end() - 2);
  const struct {
    FilePurpose purpose;
    Filters filters;
  } cases[] = {
      {FilePurpose::Open, {{"PDF", {"*.pdf"}}, {"Images and text (converted to PDF)", convertible}}},
      {FilePurpose::Insert, {{"PDF, images and text", insertable}, {"PDF", {"*.pdf"}}}},
      {FilePurpose::CreatePdf, {{"PDF, images and text", insertable}, {"PDF", {"*.pdf"}}}},
      {FilePurpose::AddToCombine, {{"PDF", {"*.pdf"}}}},
      {FilePurpose::ReplacePages, {{"PDF", {"*.pdf"}}}},
      {FilePurpose::RecognizeText, {{"PDF", {"*.pdf"}}}},
      {FilePurpose::WordList, {{"Text", {"*.txt"}}}},
      {FilePurpose::SignatureImage, {{"Image", {"*.png", "*.jpg", "*.jpeg"}}}},
      {FilePurpose::MarkSource, {{"PDF or image", insertable_pictures}}},
  };
  for (const auto& c : cases) {
    // A failure then shows the purpose as its enum value, which need not be its row in the table.
    SCOPED_TRACE(static_cast<int>(c.purpose));
    EXPECT_EQ(named(file_filters(c.purpose)), c.filters);
  }
}

class OpenChoice : public test::AppWindowFixture {};

TEST_F(OpenChoice, OpenButtonAsksForFilesAndEachOpensAsATab) {
  testkit::ScratchDir scratch;
  ASSERT_TRUE(testkit::write_file(scratch / "a.pdf", *testkit::pdf(testkit::document("", 2))));
  ASSERT_TRUE(testkit::write_file(scratch / "notes.txt", base::as_bytes(std::string_view("a line of text"))));
  settle();
  const auto open = button(app_, "Open");
  ASSERT_TRUE(open);
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *open}});
  ASSERT_EQ(test::file_request(app_), FilePurpose::Open);
  // The message is evaluated only when the check fails, that is when there is a notice, so the
  // pointer is not read when it is empty.
  EXPECT_FALSE(app_.notice()) << app_.notice()->text;

  // The unreadable one is named; the files around it open all the same,
  // the text file converted, and the last one ends active.
  app_.ctx().pickers().answer<FilePurpose>(app_.ctx(),
                                           {scratch / "a.pdf", scratch / "gone.pdf", scratch / "notes.txt"});
  // Answering ends the request, so the one found after the shortcut further down must be a new
  // one.
  EXPECT_FALSE(test::file_request(app_));
  // Three files were chosen and two tabs result, in the order chosen. This has to be an ASSERT,
  // since the lines below index both documents.
  ASSERT_EQ(app_.documents().size(), 2u);
  EXPECT_EQ(app_.engine().document(app_.documents()[0].id)->name(), "a.pdf");
  EXPECT_EQ(app_.engine().document(app_.documents()[1].id)->name(), "notes.pdf");
  EXPECT_EQ(app_.active(), 1u);
  ASSERT_TRUE(app_.notice());
  // rfind from position 0 can match only at the very start, so this tests the beginning of the
  // notice and leaves the reason after the colon open.
  EXPECT_EQ(app_.notice()->text.rfind("Couldn't read gone.pdf: ", 0), 0u) << app_.notice()->text;
  EXPECT_TRUE(app_.unit<CombineFilesView>().list().items.empty()) << "nothing goes to the combine list";

  // Its shortcut asks the same.
  send({shell::KeyEvent{shell::Key::O, true, false, {.ctrl = true}}});
  // The key is released before the check, so the request has to outlast the key press that made
  // it.
  send({shell::KeyEvent{shell::Key::O, false, false, {.ctrl = true}}});
  EXPECT_EQ(test::file_request(app_), FilePurpose::Open);
}

}  // namespace
}  // namespace vl::desktop
