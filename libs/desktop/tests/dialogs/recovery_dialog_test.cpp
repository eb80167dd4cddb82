// The Recovery dialog and the recovery workflow on their own: what each of
// the dialog's answers does to the copies an ended run left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "desktop/requests/files.hpp"
#include "desktop/requests/recovery.hpp"
#include "dialogs/recovery/recovery_age.hpp"
#include "dialogs/recovery/recovery_dialog.hpp"
#include "support/unit_harness.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"
#include "workflows/recovery/recovery_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

// A run that ended: nothing holds its lock in the folder.
constexpr pid_t kEnded = 424242;

// Two copies an ended run left, offered to this one.
struct Offer {
  Offer() {
    h.ctx().requests().answer<OpenRecoveryCopy>(
        [this](Ctx&, OpenRecoveryCopy asked) { opened.push_back(asked.meta.name); });
    // Two copies of the ended run, then the folder as this run holds it.
    RecoveryFolder ended(folder, kEnded);
    for (const std::uint64_t doc : {1, 2}) {
      RecoveryMeta meta;
      meta.key = new_recovery_key(unix_now(), kEnded, doc);
      meta.name = "doc" + std::to_string(doc) + ".pdf";
      // The second was copied two hours ago from a protected file.
      meta.saved_at = doc == 1 ? unix_now() : unix_now() - 2 * 3600 - 30;
      meta.encrypted = doc == 2;
      const base::SharedBytes bytes = testkit::pdf(testkit::document("", 1));
      EXPECT_TRUE(ended.write_copy(meta, bytes->span()).ok());
    }
  }
  void start() {
    ASSERT_TRUE(h.ask(StartRecovery{std::make_shared<RecoveryFolder>(folder, ::getpid())}));
    h.settle();
  }
  std::size_t copies() const {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) count += entry.path().extension() == ".pdf";
    return count;
  }
  testkit::ScratchDir scratch;
  fs::path folder = scratch / "Recovery";
  test::UnitHarness h;
  std::shared_ptr<RecoveryOffers> offers = std::make_shared<RecoveryOffers>();
  RecoveryDialog* dialog = h.add<RecoveryDialog>(offers);
  RecoveryWorkflow* workflow = h.add<RecoveryWorkflow>(offers);
  std::vector<std::string> opened;
};

TEST(RecoveryDialog, TheOfferListsTheCopiesAndEachAnswerDoesItsPart) {
  const struct {
    const char* answer;  // a button, or "Escape"
    std::size_t copies_left;
    std::size_t still_offered;
    std::size_t opened;
  } cases[] = {
      {"Recover", 2, 0, 2},  // the copies go on being kept for the tabs
      {"Discard", 0, 0, 0},
      {"Escape", 2, 2, 0},  // nothing decided: nothing done to the copies
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    Offer offer;
    ASSERT_TRUE(offer.dialog && offer.workflow);
    offer.start();
    ASSERT_EQ(offer.h.dialog(), DialogKind::Recovery);
    EXPECT_TRUE(shows_label(offer.h.tree(), "doc1.pdf"));
    EXPECT_TRUE(shows_label(offer.h.tree(), "doc2.pdf"));
    EXPECT_TRUE(shows_label(offer.h.tree(), "Recover unsaved documents?"));
    EXPECT_TRUE(shows_label(offer.h.tree(), "just now"));
    EXPECT_TRUE(shows_label(offer.h.tree(), "2 h ago \u00b7 password-protected"));
    if (c.answer == std::string("Escape")) {
      offer.h.press(shell::Key::Escape);
    } else {
      const std::optional<a11y::NodeId> id = enabled_widget(offer.h.tree(), "Button", c.answer);
      ASSERT_TRUE(id);
      offer.h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
    }
    EXPECT_FALSE(offer.h.dialog());
    EXPECT_EQ(offer.copies(), c.copies_left);
    EXPECT_EQ(offer.workflow->offered().size(), c.still_offered);
    EXPECT_EQ(offer.opened.size(), c.opened);
  }
}

TEST(RecoveryDialog, AgesCountWholeMinutesThenWholeHours) {
  constexpr std::uint64_t kNow = 1'800'000'000;
  const struct {
    std::uint64_t ago;
    const char* said;
  } cases[] = {
      {0, "just now"},         {59, "just now"},
      {60, "1 min ago"},       {59 * 60 + 59, "59 min ago"},
      {60 * 60, "1 h ago"},    {3 * 3600 + 59 * 60, "3 h ago"},
      {30 * 3600, "30 h ago"},
  };
  for (const auto& c : cases) EXPECT_EQ(recovery_age(kNow, kNow - c.ago), c.said) << c.ago;
  // Saved after now (the clock was put back).
  EXPECT_EQ(recovery_age(kNow, kNow + 7200), "just now");
}

}  // namespace
}  // namespace vl::desktop
