// Asking for an image file for a tool and writing a tool's prepared bytes
// to the chosen file, driven through the window's own widgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/core/app.hpp"
#include "desktop/requests/files.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// One call of a follow-up, as it received it. The fixture registers a recording follow-up for four
// purposes, opens a chooser through OpenSaveWorkflow and works it through the widgets of the
// accessibility tree; each test then reads these records to see which purpose answered, with which
// path and data, or that none did. Choosing and delivering happen on separate frames, so how far
// the shell is pumped decides what a test can see.
struct Picked {
  fs::path file;
  ImageRequestData data;
};

class ImageRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const ImagePurpose purpose :
         {ImagePurpose::Place, ImagePurpose::FieldIcon, ImagePurpose::ReplaceImage, ImagePurpose::ReplaceCanvasImage}) {
      // The purpose is captured by value, so each record carries the purpose its follow-up was
      // registered for, and an answer sent to the wrong one shows up.
      app_.unit<OpenSaveWorkflow>().set_follow_up(
          purpose, [this, purpose](Ctx&, const fs::path& file, const ImageRequestData& data) {
            picked_.emplace_back(purpose, Picked{file, data});
          });
    }
  }
  // Asks for a repaint first, because calls made straight on the app send the shell no event. It
  // runs until idle, so a pending answer is delivered too.
  void frames() {
    shell_.request_repaint();
    shell_.pump_until_idle(app_);
  }
  // False when no such button is in the tree, so asserting on the result also checks that the
  // button was there.
  bool click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button(app_, label);
    if (!id) return false;
    shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
    frames();
    return true;
  }
  // Types into the dialog's path field.
  void type(const std::string& text) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role != "TextInput" || node.label != "File") continue;
      // Focus needs its own frames before the text is sent, as the text event names no widget.
      shell_.send({shell::WidgetAction{shell::WidgetActionKind::Focus, id}});
      frames();
      shell_.send({shell::TextEvent{text}});
      frames();
      return;
    }
    ADD_FAILURE() << "no path field";
  }

  shell::TestShell shell_;
  App app_{register_units};
  // In the order the follow-ups ran; empty means none has run.
  std::vector<std::pair<ImagePurpose, Picked>> picked_;
};

TEST_F(ImageRequest, EachPurposeIsTitledForItAndItsFollowUpGetsTheFileAndItsData) {
  struct Case {
    ImagePurpose purpose;
    std::string title;
    ImageRequestData data;
  };
  // Field icons carry a field name and replacements an object pair; both replacements share a
  // title, so only the recorded purpose tells them apart.
  const std::vector<Case> cases = {
      {ImagePurpose::Place, "Choose an image", {}},
      {ImagePurpose::FieldIcon, "Select Icon", {"Submit", {}}},
      {ImagePurpose::ReplaceImage, "Replace image", {"", {3, 7}}},
      {ImagePurpose::ReplaceCanvasImage, "Replace image", {"", {0, 12}}},
  };
  for (const Case& c : cases) {
    // All cases share one app and one record list; without this the size check would fail from the
    // second case on.
    picked_.clear();
    app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {c.purpose, c.data});
    frames();
    EXPECT_TRUE(shows_label(app_, c.title)) << c.title;
    // The filter lists images only: another name can't be chosen.
    EXPECT_FALSE(button(app_, "Choose"));
    type("/pictures/notes.txt");
    EXPECT_FALSE(button(app_, "Choose"));
    ASSERT_TRUE(click("Cancel"));
    // The same request again: cancelling must have freed the picker, or this one would be refused.
    app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {c.purpose, c.data});
    frames();
    // The capital extension checks that the image filter ignores case.
    type("/pictures/photo.JPG");
    const std::optional<a11y::NodeId> choose = button(app_, "Choose");
    ASSERT_TRUE(choose);
    // The follow-up runs on the frame after the choice.
    shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, *choose}});
    // A single pump, where click() would run on to idle and pass the moment between choice and
    // delivery.
    shell_.pump(app_);
    EXPECT_TRUE(picked_.empty());
    EXPECT_EQ(app_.ctx().pickers().asking<ImagePurpose>(), nullptr);
    frames();
    ASSERT_EQ(picked_.size(), 1u);
    EXPECT_EQ(picked_[0].first, c.purpose);
    EXPECT_EQ(picked_[0].second.file, "/pictures/photo.JPG");
    EXPECT_EQ(picked_[0].second.data.field, c.data.field);
    EXPECT_EQ(picked_[0].second.data.object, c.data.object);
  }
  EXPECT_FALSE(app_.notice());
}

TEST_F(ImageRequest, CancelCallsNothingAndShowsNothing) {
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::Place, {}});
  frames();
  ASSERT_TRUE(click("Cancel"));
  frames();
  EXPECT_EQ(app_.ctx().pickers().asking<ImagePurpose>(), nullptr);
  EXPECT_TRUE(picked_.empty());
  EXPECT_FALSE(app_.notice());
}

TEST_F(ImageRequest, ASecondDialogWaitsForTheFirst) {
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::FieldIcon, {"Logo", {}}});
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::Place, {}});
  // The refusal is raised inside the call itself, before any frame runs.
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Another file dialog is still open. Finish with it first.");
  frames();
  EXPECT_TRUE(shows_label(app_, "Select Icon"));
  test::answer_choice<ImagePurpose>(app_, fs::path("/pictures/icon.png"));
  frames();
  // The second request was dropped, not queued: answering the first yields one record and nothing
  // for Place.
  ASSERT_EQ(picked_.size(), 1u);
  EXPECT_EQ(picked_[0].first, ImagePurpose::FieldIcon);
  EXPECT_EQ(picked_[0].second.data.field, "Logo");
}

TEST_F(ImageRequest, UntilItsAnswerIsTakenNoOtherChoiceOpens) {
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::Place, {}});
  frames();
  type("/pictures/photo.png");
  const std::optional<a11y::NodeId> choose = button(app_, "Choose");
  ASSERT_TRUE(choose);
  shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, *choose}});
  shell_.pump(app_);
  // Chosen, but the answer waits for the next frame to take it.
  EXPECT_EQ(app_.ctx().pickers().asking<ImagePurpose>(), nullptr);
  // The picker has two states: asking() is null as soon as a file is chosen, while open() stays
  // true until the answer is taken. New requests are refused on the latter.
  EXPECT_TRUE(app_.ctx().pickers().open());
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::FieldIcon, {"Logo", {}}});
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Another file dialog is still open. Finish with it first.");
  frames();
  ASSERT_EQ(picked_.size(), 1u);
  EXPECT_EQ(picked_[0].first, ImagePurpose::Place);
  EXPECT_FALSE(app_.ctx().pickers().open());
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::FieldIcon, {"Logo", {}}});
  ASSERT_NE(app_.ctx().pickers().asking<ImagePurpose>(), nullptr);
  EXPECT_EQ(*app_.ctx().pickers().asking<ImagePurpose>(), ImagePurpose::FieldIcon);
}

TEST_F(ImageRequest, APictureTypedAsAPartOfAPathIsRefused) {
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::Place, {}});
  frames();
  // The image extension passes the filter, so Choose appears; the relative path is refused only
  // after the choice, and the picker is free again.
  type("pictures/photo.png");
  ASSERT_TRUE(click("Choose"));
  frames();
  EXPECT_TRUE(picked_.empty());
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Couldn't read photo.png: not a full path");
  EXPECT_FALSE(app_.ctx().pickers().open());
}

TEST_F(ImageRequest, AFollowUpForAClosedDocumentDoesNotRun) {
  ASSERT_TRUE(
      test::open_pdf_bytes(app_, "a.pdf", std::nullopt, testkit::pdf(testkit::document("")), std::nullopt).ok());
  app_.unit<OpenSaveWorkflow>().choose_image(app_.ctx(), {ImagePurpose::ReplaceImage, {"", {1, 2}}});
  test::answer_choice<ImagePurpose>(app_, fs::path("/pictures/new.png"));
  // Closed before any frame runs, so the answer is given but not yet taken when its document goes.
  test::close_document_at(app_, 0);
  frames();
  EXPECT_TRUE(picked_.empty());
}

TEST(SavePreparedBytes, WrittenFileIsNamedAndAFailureSaysOnlyWhy) {
  testkit::ScratchDir scratch;
  App app{register_units};
  const base::ByteVec bytes = testkit::numbered_pdf(2);
  const fs::path out = scratch / "made.pdf";
  OpenSaveWorkflow::save_bytes(app.ctx(), bytes, out);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Saved " + out.string());
  EXPECT_EQ(testkit::read_file(out), bytes);

  // Saving does not create missing parent folders.
  OpenSaveWorkflow::save_bytes(app.ctx(), bytes, scratch / "no such folder" / "made.pdf");
  ASSERT_TRUE(app.notice());
  EXPECT_TRUE(app.notice()->text.starts_with("Couldn't save: ")) << app.notice()->text;
  EXPECT_NE(app.notice()->text.find("no such file or directory"), std::string::npos) << app.notice()->text;

  // A folder the user may not write to (root writes anywhere).
  if (::geteuid() != 0) {
    fs::create_directory(scratch / "locked");
    // Without write permission no file can be added, while read and execute still let the exists()
    // check below look inside.
    fs::permissions(scratch / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    OpenSaveWorkflow::save_bytes(app.ctx(), bytes, scratch / "locked" / "made.pdf");
    EXPECT_TRUE(app.notice()->text.starts_with("Couldn't save: ")) << app.notice()->text;
    // The earlier failure's notice has the same prefix, so this reason is what proves the notice
    // is new.
    EXPECT_NE(app.notice()->text.find("Permission denied"), std::string::npos) << app.notice()->text;
    EXPECT_FALSE(fs::exists(scratch / "locked" / "made.pdf"));
    // The checks above are EXPECTs, so the permissions are restored even when one fails.
    fs::permissions(scratch / "locked", fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace vl::desktop
