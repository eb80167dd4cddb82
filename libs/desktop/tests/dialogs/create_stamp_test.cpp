// Making a custom stamp in the window: a chosen file too large is refused
// before the dialog, a file the engine can't draw keeps the dialog open
// with the engine's reason, a PDF page becomes a stamp that is the tool
// at once, and the next one is proposed the category of the one before.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "app_window_fixture.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/requests/dialogs.hpp"
#include "desktop/requests/panels.hpp"
#include "platform/whole_file.hpp"
#include "support/open_save.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

// Drives the stamp dialog through a whole application window, as a user would. Each test sends the
// request that follows choosing a file, lets the window settle, then clicks by label and reads the
// result from the settings, the current tool, the notice or the widget tree. The helpers first
// build the file bytes, among them a PNG with correct checksums and a false size. Custom stamps
// are addressed by their index in the settings' list, so the tool and the picker's rows have to
// follow when that list changes.
engine::FileBytes shared(base::ByteVec bytes) { return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)); }

// Works out the CRC-32 that PNG chunks end with, bit by bit and without a table. It starts from
// all ones and inverts at the end, as the format requires.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Appends one PNG chunk: length, type, body and checksum, with the numbers' highest byte first.
// The length counts the body alone, while the checksum covers type and body. The type must have at
// least four characters.
void chunk(base::ByteVec& png, const char* type, const base::ByteVec& body) {
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(body.size() >> shift));
  base::ByteVec typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  const std::uint32_t crc = crc32(typed.data(), typed.size());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// A PNG whose header says width × height pixels, with one empty data chunk:
// only a reader that decodes before it checks the size would get far.
base::ByteVec png_claiming(std::uint32_t width, std::uint32_t height) {
  base::ByteVec png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  base::ByteVec header;
  for (const std::uint32_t side : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(side >> shift));
  }
  header.insert(header.end(), {8, 6, 0, 0, 0});
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  chunk(png, "IEND", {});
  return png;
}

class CreateStampTest : public test::AppWindowFixture {
 protected:
  // Sends the request with the bytes already in hand, so no file picker or disk is involved; the
  // name is only a label for them.
  void start(const std::string& file, engine::FileBytes data) {
    app_.ctx().requests().ask(app_.ctx(), StartCustomStamp{file, std::move(data)});
    settle();
  }
  bool dialog_open() const { return app_.ctx().dialogs().is_open(DialogKind::CreateStamp); }
  std::string notice() const {
    const auto& current = app_.ctx().notices().current();
    return current ? current->text : "";
  }
  // The assertion inside leaves only this helper, not the calling test, which goes on after a
  // missing button with a failure recorded.
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> found = button(app_, label);
    ASSERT_TRUE(found) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *found}});
  }
};

TEST_F(CreateStampTest, FilesTheEngineCantDrawKeepTheDialogOpenWithItsReason) {
  // All three have to get past the size check to reach the dialog: 4'194'304 bytes is exactly the
  // limit, and the huge image is huge only by its header.
  const struct {
    std::string file;
    engine::FileBytes data;
    std::string reason;  // a part of the engine's message
  } rows[] = {
      {"huge.png", shared(png_claiming(20'000, 20'000)), "image too large"},
      {"noise.png", shared(base::ByteVec(4'194'304, 7)), "noise.png"},
      {"broken.pdf", shared(base::ByteVec{'%', 'P', 'D', 'F', '-', '1', '.', '7', '\n'}), "broken.pdf"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    start(row.file, row.data);
    ASSERT_TRUE(dialog_open());
    click("OK");
    EXPECT_TRUE(dialog_open()) << "the dialog stays";
    EXPECT_TRUE(app_.ctx().settings().custom_stamps.empty());
    bool said = false;
    for (const auto& [id, node] : app_.tree().nodes) {
      const std::string text = node.label.value_or("");
      // The dialog also shows "From " and the file's name. That label is ruled out, or the rows
      // that look for the name would pass without any error being shown.
      if (node.role == "Label" && text.find(row.reason) != std::string::npos && text != "From " + row.file) said = true;
    }
    EXPECT_TRUE(said) << "the engine's reason shows";
    // Closes the dialog, so that the next row starts without one.
    click("Cancel");
    EXPECT_FALSE(dialog_open());
  }
}

TEST_F(CreateStampTest, StoredStampsThatCantBeReadAreSaidOnceAtStart) {
  app_.ctx().settings().unread_custom_stamps = {R"({"name":"a"})", R"(["b"])"};
  settle();
  EXPECT_EQ(notice(), "2 custom stamps couldn't be read and are kept unchanged");
  // Another notice takes the place of the first; if the stored stamps were reported again in a
  // later frame, that would overwrite it.
  app_.ctx().notices().show("other");
  settle();
  EXPECT_EQ(notice(), "other") << "said once";
}

TEST_F(CreateStampTest, TooLargeFilesAreRefusedBeforeTheDialog) {
  // One byte over the limit of 4'194'304.
  start("scan.png", shared(base::ByteVec(4'194'305, 0)));
  EXPECT_FALSE(dialog_open());
  EXPECT_EQ(notice(), "scan.png is too large for a stamp (at most 4 MB)");

  auto& stamps = app_.ctx().settings().custom_stamps;
  // Eight stamps of 4 MB fill the 32 MB exactly, so even a single further byte has to be refused.
  stamps.assign(8, CustomStamp{"c", "n", "f.png", 0, shared(base::ByteVec(4'194'304, 0))});
  start("logo.png", shared(base::ByteVec(1, 0)));
  EXPECT_FALSE(dialog_open());
  EXPECT_EQ(notice(), "There is no room for more custom stamps (at most 32 MB in all)");
}

TEST_F(CreateStampTest, APdfPageBecomesTheStampToolAndTheNextOneKeepsItsCategory) {
  const std::filesystem::path corpus = std::filesystem::path(VL_CORPUS_DIR) / "pdfjs__two_pages.pdf";
  if (!std::filesystem::exists(corpus)) GTEST_SKIP() << "no corpus";
  auto bytes = platform::read_whole_file(corpus);
  ASSERT_TRUE(bytes.ok());
  start("two_pages.pdf", bytes.value());
  ASSERT_TRUE(dialog_open());
  EXPECT_TRUE(shows_label(app_, "From two_pages.pdf"));
  click("OK");
  EXPECT_FALSE(dialog_open());
  // A reference to the live list, so the second stamp made below shows up in it too.
  const auto& stamps = app_.ctx().settings().custom_stamps;
  ASSERT_EQ(stamps.size(), 1u);
  EXPECT_EQ(stamps[0].name, "two_pages");
  EXPECT_EQ(stamps[0].category, "My stamps");
  EXPECT_EQ(stamps[0].file, "two_pages.pdf");
  EXPECT_EQ(stamps[0].data->size(), bytes.value()->size());
  // The tool holds the stamp's index: 0 for the first, and 1 for the one appended later.
  EXPECT_EQ(app_.ctx().tools().current(), (QuickTool{QuickToolTag::CustomStamp, 0}));

  // Changed in the stored stamp and not typed in the dialog, so the next proposal has to be read
  // from the list of stamps.
  app_.ctx().settings().custom_stamps[0].category = "Legal";
  start("seal.pdf", bytes.value());
  click("OK");
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_EQ(stamps[1].category, "Legal");
  EXPECT_EQ(app_.ctx().tools().current(), (QuickTool{QuickToolTag::CustomStamp, 1}));
}

// The picker's rows: built-in stamps and custom ones choose their tool; a
// custom stamp's "Delete stamp" removes it, leaves no tool, and the later
// stamps' rows choose their new indices.
TEST_F(CreateStampTest, PickerRowsChooseToolsAndDeleteStampShiftsTheLaterOnes) {
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "one.pdf", std::nullopt, testkit::pdf(testkit::document("", 1)), std::nullopt).ok());
  auto& stamps = app_.ctx().settings().custom_stamps;
  for (const char* name : {"s0", "s1", "s2", "s3"}) stamps.push_back({"c", name, "f.png", 0, nullptr});
  ASSERT_TRUE(app_.ctx().requests().ask(app_.ctx(), ShowTool{"stamp"}));
  settle();
  // A reference, so that each check below sees the tool as it is after the latest click.
  QuickTool& tool = app_.ctx().tools().current();
  const auto act = [this](const std::string& label) {
    // Looked up anew for each click, since the rows can change between one click and the next.
    const std::optional<a11y::NodeId> row = enabled_widget(app_, "ListItem", label);
    ASSERT_TRUE(row) << label;
    send({shell::WidgetAction{shell::WidgetActionKind::Click, *row}});
  };
  act("INITIAL HERE");
  EXPECT_EQ(tool, (QuickTool{QuickToolTag::Stamp, 13}));
  act("INITIAL HERE");
  EXPECT_EQ(tool, (QuickTool{QuickToolTag::Stamp, 13})) << "a second click keeps it";

  // Chosen from elsewhere, the row scrolls into view, where its menu opens.
  tool = QuickTool{QuickToolTag::CustomStamp, 3};
  settle();
  settle();  // the scroll shows in the frame after
  const std::optional<a11y::NodeId> row = enabled_widget(app_, "ListItem", "s2");
  ASSERT_TRUE(row);
  // The pointer events need a place on screen, unlike the click actions, which name the widget;
  // the middle of the row is used.
  const std::array<float, 4> rect = *app_.tree().nodes.at(*row).rect;
  const float x = (rect[0] + rect[2]) / 2, y = (rect[1] + rect[3]) / 2;
  send({shell::PointerMoved{x, y}});
  send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, true, {}}});
  send({shell::PointerButtonEvent{x, y, shell::PointerButton::Secondary, false, {}}});
  std::optional<a11y::NodeId> remove;
  for (const auto& [id, node] : app_.tree().nodes) {
    if (node.label == "Delete stamp") remove = id;
  }
  ASSERT_TRUE(remove) << "the row's menu";
  send({shell::WidgetAction{shell::WidgetActionKind::Click, *remove}});
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_EQ(stamps[2].name, "s3");
  // The tool was stamp 3, an index past the end once three are left. It is cleared and not left
  // pointing at nothing.
  EXPECT_EQ(tool, QuickTool{});
  act("s3");
  // The stamp s3 was at index 3 and moved down to 2 when s2 before it was deleted.
  EXPECT_EQ(tool, (QuickTool{QuickToolTag::CustomStamp, 2}));
}

}  // namespace
}  // namespace vl::desktop
