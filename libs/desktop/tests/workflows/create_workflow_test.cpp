// New documents from images, the clipboard and several files: the Create
// PDF from images dialog hands its resolution to the engine and the new
// tab is named after the image; the clipboard's image is read from a
// stand-in xclip and checked before anything is kept (an empty, lying or
// oversized image is refused), its text taken when it holds no image;
// several files of any kind become one document, the unusable ones named.
#include <gtest/gtest.h>

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "desktop/models/organise_state.hpp"
#include "desktop/requests/core.hpp"
#include "dialogs/create_images/create_images_dialog.hpp"
#include "imaging/straight_png.hpp"
#include "support/unit_harness.hpp"
#include "testkit/corpus.hpp"
#include "testkit/fake_programs.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/create/clipboard.hpp"
#include "workflows/create/create_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// A PNG of width × height grey pixels.
std::string png(std::uint32_t width, std::uint32_t height) {
  // Widening one side to std::size_t first keeps the product from being worked out in 32 bits.
  // Four bytes go to a pixel, so 300 x 2 takes 2400 bytes, and each is 128, the alpha byte too.
  const std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4, 128);
  auto encoded = imaging::encode_png_straight(width, height, rgba);
  // An EXPECT, because gtest's ASSERT macros return nothing and cannot stand in a function that
  // returns a value. A failed encoding marks the test as failed and hands back an empty string.
  EXPECT_TRUE(encoded.ok());
  return encoded.ok() ? std::string(encoded->begin(), encoded->end()) : std::string();
}

// The PNG with its header's width and height set to other numbers.
std::string lying_png(std::uint32_t width, std::uint32_t height) {
  // A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type,
  // so the width lies at bytes 16 to 19 and the height at 20 to 23, highest byte first. 100000 is
  // 0x000186A0 and goes in as 00 01 86 A0. The checksum and the pixel data stay those of the 1 x 1
  // picture.
  std::string bytes = png(1, 1);
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return bytes;
}

TEST(ClipboardPng, TheHeaderIsCheckedBeforeAnythingIsKept) {
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<std::array<std::uint32_t, 2>> size;  // none: refused
  };
  // Cutting at 20 bytes keeps the whole width and loses the height. The last two cases stand on
  // either side of the limit: 10000 x 10001 is 100,010,000 pixels and refused, 10000 x 10000 is
  // exactly 100,000,000 and taken, though its pixel data is that of a single pixel.
  const Case cases[] = {
      {"a 1 x 1 picture", png(1, 1), std::array<std::uint32_t, 2>{1, 1}},
      {"a wide one", png(300, 2), std::array<std::uint32_t, 2>{300, 2}},
      {"no bytes", "", std::nullopt},
      {"text", "just some text that is not a picture", std::nullopt},
      {"cut inside the header", png(1, 1).substr(0, 20), std::nullopt},
      {"no width", lying_png(0, 10), std::nullopt},
      {"no height", lying_png(10, 0), std::nullopt},
      // 4 billion a side: the product needs 64 bits and far passes the
      // limit on an image's pixels.
      {"sides near 2^32", lying_png(0xFFFFFFFF, 0xFFFFFFFF), std::nullopt},
      {"a hundred thousand square", lying_png(100000, 100000), std::nullopt},
      {"just past the limit", lying_png(10000, 10001), std::nullopt},
      {"at the limit", lying_png(10000, 10000), std::array<std::uint32_t, 2>{10000, 10000}},
  };
  for (const Case& c : cases) {
    auto read = create_ui::clipboard_png(c.bytes);
    if (c.size) {
      // An ASSERT, since the lines below read through the result, which holds a picture only on
      // success. It ends the whole test, so later cases do not run after a wrong one.
      ASSERT_TRUE(read.ok()) << c.what << ": " << read.error();
      EXPECT_EQ(read->width, (*c.size)[0]) << c.what;
      EXPECT_EQ(read->height, (*c.size)[1]) << c.what;
      EXPECT_EQ(read->png->size(), c.bytes.size()) << c.what;
    } else {
      ASSERT_FALSE(read.ok()) << c.what;
      // One message covers every refusal in the table, whether the bytes are missing, cut short,
      // not a PNG or too large.
      EXPECT_EQ(read.error(), "the clipboard image is empty or malformed") << c.what;
    }
  }
}

// Tests run a command, answer the picker or dialog it opens, then look at the tabs, the active
// document and the notice.
struct CreateFlow : ::testing::Test {
  CreateFlow() {
    // The workflow asks for its tab with an AddTab request. This handler answers it with a bare
    // view carrying the document's id, so that active_document() and the tab counts have something
    // to find.
    h.ctx().requests().answer<AddTab>([](Ctx& ctx, AddTab asked) {
      DocView view;
      view.id = asked.document;
      ctx.tabs().add(std::move(view));
    });
    h.frame();
  }
  // No notice reads as an empty string, so comparing with "" checks that nothing was said.
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }
  // Null while no tab is active. Tests assert on it with notice() as the message, so a failure
  // prints the workflow's own reason.
  const engine::Document* active_document() {
    const auto id = h.active();
    return id ? h.engine().document(*id) : nullptr;
  }
  // xclip answering with the file's bytes whatever format is asked for, as
  // xclip does when it owns the clipboard (exit 1, as with an empty
  // clipboard, without one), listing the formats given; recording each run.
  void xclip_answers(const std::optional<fs::path>& file, const std::string& formats = "TARGETS\nimage/png\n") {
    // Every run appends its arguments as one line, so the log shows both how often xclip was
    // started and in what order. It is written before the script decides on an answer, so failing
    // runs are logged too.
    const std::string ran = "echo \"$@\" >> '" + (fake.folder() / "xclip.argv").string() + "'\n";
    // In "-selection clipboard -t TARGETS -o" the fourth argument is the format asked for. The
    // list is pasted into a single-quoted printf format, so it must hold no quote and no percent
    // sign.
    const std::string listed = "if [ \"$4\" = TARGETS ]; then printf '" + formats + "'; exit 0; fi\n";
    fake.install("xclip", ran + (file ? listed + "cat '" + file->string() + "'\n" : "exit 1\n"));
  }
  // The stream is a temporary, closed at the end of its statement, so the bytes are on disk before
  // the path is returned.
  fs::path write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Text is set through ImGui's clipboard and images come from the xclip script, so a test can set
  // either without the other.
  void clipboard_text(const char* text) { ImGui::SetClipboardText(text); }
  // The open-many picker's answer.
  void choose(std::vector<fs::path> paths) { h.ctx().pickers().answer<FilePurpose>(h.ctx(), std::move(paths)); }
  // Gives 0 both for no document and for one without pages.
  std::uint64_t pages() {
    const engine::Document* document = active_document();
    return document ? document->view().pages.size() : 0;
  }

  // The order matters: the initialisers of workflow and dialog use h, so h must be declared above
  // them. Members are destroyed in reverse, so the harness goes before the folders its files lie
  // in.
  testkit::FakePrograms fake;
  testkit::ScratchDir dir;
  test::UnitHarness h;
  CreateWorkflow* workflow = h.add<CreateWorkflow>();
  CreateImagesDialog* dialog = h.add<CreateImagesDialog>();
};

TEST_F(CreateFlow, TheClipboardsImageBecomesAOnePageDocument) {
  xclip_answers(write("one.png", png(1, 1)));
  // Text is offered as well, so the test shows that the image is preferred when both are there.
  clipboard_text("text beside the picture");
  ASSERT_TRUE(h.run("create.clipboard").ok());
  const engine::Document* document = active_document();
  ASSERT_TRUE(document) << notice();
  EXPECT_EQ(document->name(), "Clipboard.pdf");
  EXPECT_TRUE(document->changed()) << "new and unsaved";
  EXPECT_EQ(pages(), 1u);
  // Two runs, in this order: the list of formats first, then the picture, asked for because
  // image/png was listed.
  EXPECT_EQ(testkit::read_text(fake.folder() / "xclip.argv"),
            "-selection clipboard -t TARGETS -o\n-selection clipboard -t image/png -o\n");
  EXPECT_EQ(notice(), "") << "the image went in, not the text";
}

TEST_F(CreateFlow, ClipboardImagesThatCannotBeTakenAreRefusedAndNothingOpens) {
  const std::pair<std::string, std::string> cases[] = {
      {lying_png(100000, 100000), "Couldn't create a PDF: the clipboard image is empty or malformed"},
      {lying_png(0, 5), "Couldn't create a PDF: the clipboard image is empty or malformed"},
      {"not a picture at all", "Couldn't create a PDF: the clipboard image is empty or malformed"},
      // 20 MiB: xclip is stopped at 16 MiB, nothing of it kept.
      {std::string(std::size_t{20} << 20, 'x'),
       "Couldn't create a PDF: the clipboard image is larger than 16 MiB or could not be read"},
  };
  // Text stays available through every round, so a refused image that fell back to it would open a
  // tab and fail the check below.
  clipboard_text("text that must not be taken instead");
  for (const auto& [bytes, message] : cases) {
    xclip_answers(write("answer.bin", bytes));
    // The command itself succeeds even when the image is refused; the refusal arrives as a notice.
    // All rounds share one harness, so a tab opened by any of them would still be seen in the
    // later ones.
    ASSERT_TRUE(h.run("create.clipboard").ok());
    EXPECT_EQ(notice(), message);
    EXPECT_TRUE(h.ctx().tabs().views().empty());
  }
}

TEST_F(CreateFlow, WithoutAPictureTheTextIsTakenAndAnEmptyClipboardSaysSo) {
  // Without a file the script exits with 1 even when asked for the list of formats, so no picture
  // is ever requested.
  xclip_answers(std::nullopt);
  clipboard_text("Hello from the clipboard");
  ASSERT_TRUE(h.run("create.clipboard").ok());
  ASSERT_TRUE(active_document()) << notice();
  EXPECT_EQ(active_document()->name(), "Clipboard.pdf");
  EXPECT_EQ(pages(), 1u);
  EXPECT_EQ(notice(), "");

  clipboard_text("");
  ASSERT_TRUE(h.run("create.clipboard").ok());
  EXPECT_EQ(notice(), "The clipboard has no image or text");
  // The one tab is from the first run; the empty clipboard added none.
  EXPECT_EQ(h.ctx().tabs().views().size(), 1u);
}

// An owner holding text that answers a request for a picture with that
// text (xclip does) gives the text, not a malformed picture.
TEST_F(CreateFlow, AClipboardOfTextOnlyIsNotAskedForAPicture) {
  xclip_answers(write("answer.txt", "Words held by xclip"), "TARGETS\nUTF8_STRING\n");
  clipboard_text("Words held by xclip");
  ASSERT_TRUE(h.run("create.clipboard").ok());
  ASSERT_TRUE(active_document()) << notice();
  EXPECT_EQ(notice(), "");
  // A second line here would mean that the picture had been asked for although the list did not
  // offer it.
  EXPECT_EQ(testkit::read_text(fake.folder() / "xclip.argv"), "-selection clipboard -t TARGETS -o\n");
}

TEST_F(CreateFlow, WithoutXclipOnlyTextIsTakenAndTheNoticeSaysImagesNeedIt) {
  fake.hide_real_programs();
  clipboard_text("Only words here");
  ASSERT_TRUE(h.run("create.clipboard").ok());
  ASSERT_TRUE(active_document());
  EXPECT_EQ(notice(), "Only the clipboard's text was taken: images need xclip");
  clipboard_text("");
  ASSERT_TRUE(h.run("create.clipboard").ok());
  EXPECT_EQ(notice(), "The clipboard has no text; images on the clipboard need xclip");
  EXPECT_EQ(h.ctx().tabs().views().size(), 1u);
}

TEST_F(CreateFlow, ImagesGoThroughTheDialogAtTheChosenResolution) {
  // The sides are swapped between the two pictures, so mixing up width and height, or the order of
  // the pages, changes the sizes checked below.
  const fs::path wide = write("receipt.png", png(300, 150)), tall = write("tall.png", png(150, 300));
  ASSERT_TRUE(h.run("create.images").ok());
  ASSERT_TRUE(h.ctx().pickers().asking<FilePurpose>());
  EXPECT_EQ(*h.ctx().pickers().asking<FilePurpose>(), FilePurpose::CreatePdf);
  // The dialog opens after the files are chosen, not with the command, and needs a frame before
  // its widgets can be looked up.
  choose({wide});
  h.frame();
  ASSERT_EQ(h.dialog(), DialogKind::CreateImages);
  EXPECT_TRUE(shows_label(h.tree(), "Selected image files: 1"));
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click,
                              *enabled_widget(h.tree(), "RadioButton", "Use custom DPI")}});
  ASSERT_TRUE(dialog->choices());
  EXPECT_EQ(dialog->choices()->page_size, create_ui::PageSize::CustomDpi);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Create")}});
  EXPECT_FALSE(h.dialog());
  const engine::Document* document = active_document();
  ASSERT_TRUE(document) << notice();
  // A single image gives its full path with the extension changed, receipt.png becoming
  // receipt.pdf in the same folder. Several images give the plain name Images.pdf, as checked
  // further down.
  EXPECT_EQ(document->name(), (dir / "receipt.pdf").string());
  ASSERT_EQ(pages(), 1u);
  // 300 pixels at 300 DPI: one inch.
  EXPECT_NEAR(document->view().pages[0].width, 72, 0.01);
  // 150 pixels at 300 DPI are half an inch, which is 36 points.
  EXPECT_NEAR(document->view().pages[0].height, 36, 0.01);

  // Two images at one point a pixel: "Images.pdf", a page each in order.
  ASSERT_TRUE(h.run("create.images").ok());
  choose({wide, tall});
  h.frame();
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click,
                              *enabled_widget(h.tree(), "RadioButton", "Use 72 DPI (one point per pixel)")}});
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Create")}});
  // Fetched again, since the earlier pointer is to the first document and the new tab is now the
  // active one.
  document = active_document();
  ASSERT_TRUE(document) << notice();
  EXPECT_EQ(document->name(), "Images.pdf");
  ASSERT_EQ(pages(), 2u);
  // Had the order been reversed, the first page would be 150 wide and the second 150 high.
  EXPECT_NEAR(document->view().pages[0].width, 300, 0.01);
  EXPECT_NEAR(document->view().pages[1].height, 300, 0.01);

  // Cancel makes nothing; a file gone meanwhile is named in full.
  ASSERT_TRUE(h.run("create.images").ok());
  choose({wide});
  h.frame();
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Cancel")}});
  EXPECT_FALSE(h.dialog());
  EXPECT_EQ(h.ctx().tabs().views().size(), 2u);
  ASSERT_TRUE(h.run("create.images").ok());
  choose({wide});
  h.frame();
  // Removed while the dialog is open, so it is the Create button that meets the missing file. The
  // two tabs made earlier stay as they were.
  fs::remove(wide);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *enabled_widget(h.tree(), "Button", "Create")}});
  EXPECT_EQ(notice(), "Couldn't read " + wide.string() + ": No such file or directory");
  EXPECT_EQ(h.ctx().tabs().views().size(), 2u);
}

TEST_F(CreateFlow, SeveralFilesBecomeOneDocumentNamingWhatWasLeftOut) {
  const fs::path picture = write("picture.png", png(20, 10));
  const fs::path text = write("notes.txt", "Some notes\nover two lines\n");
  // Starts with the ZIP signature, as a real .docx does. The space after \x04 also ends the
  // escape, which would otherwise take in any hex digit that followed.
  const fs::path word = write("report.docx", "PK\x03\x04 not really a document");
  const fs::path pdf = dir / "two.pdf";
  {
    const auto bytes = testkit::pdf(testkit::document("", 2));
    std::ofstream(pdf, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
  ASSERT_TRUE(h.run("create.multiple").ok());
  // The unusable file stands second, so leaving it out must not disturb the order of those after
  // it. The pages add up as 1 + 1 + 2, and the notice counts the three files used, not the four
  // chosen.
  choose({picture, word, text, pdf});
  const engine::Document* document = active_document();
  ASSERT_TRUE(document) << notice();
  EXPECT_EQ(document->name(), "Combined.pdf");
  EXPECT_EQ(pages(), 4u) << "the picture, the text and the PDF's two pages, in order";
  EXPECT_EQ(notice(), "Created a PDF from 3 files; left out: report.docx");
  EXPECT_TRUE(organise_of(*h.active_view()).shown) << "opened on its pages";

  ASSERT_TRUE(h.run("create.multiple").ok());
  choose({word});
  EXPECT_EQ(notice(), "None of those files can be made into a PDF; use PDFs, images or .txt files");
  // With nothing usable no empty document is made; the one tab is the combined document from
  // before.
  EXPECT_EQ(h.ctx().tabs().views().size(), 1u);
}

TEST_F(CreateFlow, OnlyTheFirstThousandFilesAreTaken) {
  const fs::path text = write("one.txt", "a page");
  // The same path 1001 times. Repeats are not merged: each of the first thousand gives its own
  // page and the last is dropped, which the notice says.
  std::vector<fs::path> paths(1001, text);
  ASSERT_TRUE(h.run("create.multiple").ok());
  choose(paths);
  ASSERT_TRUE(active_document()) << notice();
  EXPECT_EQ(pages(), 1000u);
  EXPECT_EQ(notice(), "Created a PDF from the first 1000 files");
}

}  // namespace
}  // namespace vl::desktop
