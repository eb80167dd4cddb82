// The Number pages dialog: how a frame holds its choice and what the
// preview reads, and what OK, undo and the dialog override do to a document.
#include <gtest/gtest.h>

#include "desktop/core/app.hpp"
#include "desktop/page_dialogs.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/number_pages/number_pages_dialog.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using organize::labels::LabelStyle;

// Every row is held first, and the preview and the engine edit are then taken from the held
// settings. The held rows show From kept between 1 and the page count, To raised to From and kept
// within the document, and Start kept between 1 and 99999. A document of no pages is treated as
// having one.
TEST(NumberPagesChoice, FramesHoldTheRunAndStartAndPreviewItsLabels) {
  const struct {
    const char* what;
    dialogs::NumberPagesSettings settings;
    std::uint64_t page_count;
    std::uint64_t from, to;
    std::uint32_t start;
    // The preview gives the first two labels and the last. Prefix "p" held to pages 2 to 5 numbers
    // four pages, hence "p1, p2 … p4". A run of two names its second label twice, and a run of one
    // shows a single label.
    std::string preview;
  } cases[] = {
      {"roman run", {"A-", 2, 4, 1, LabelStyle::LowerRoman}, 5, 2, 4, 1, "A-i, A-ii \u2026 A-iii"},
      {"one page", {"", 3, 3, 7, LabelStyle::Decimal}, 5, 3, 3, 7, "7"},
      {"prefix only", {"Cover", 1, 3, 4, LabelStyle::None}, 5, 1, 3, 4, "Cover, Cover \u2026 Cover"},
      {"from past to raises to", {"", 7, 5, 1, LabelStyle::Decimal}, 10, 7, 7, 1, "1"},
      {"to below from is raised", {"", 4, 2, 1, LabelStyle::UpperRoman}, 10, 4, 4, 1, "I"},
      {"to held to the document", {"p", 2, 50, 1, LabelStyle::Decimal}, 5, 2, 5, 1, "p1, p2 \u2026 p4"},
      {"from past the document", {"", 9, 9, 1, LabelStyle::Decimal}, 5, 5, 5, 1, "1"},
      {"start 0 counts as 1", {"", 1, 2, 0, LabelStyle::LowerAlpha}, 5, 1, 2, 1, "a, b \u2026 b"},
      {"start held to 99999", {"", 1, 3, 100000, LabelStyle::Decimal}, 5, 1, 3, 99999, "99999, 100000 \u2026 100001"},
      {"letters run on", {"", 1, 3, 26, LabelStyle::UpperAlpha}, 5, 1, 3, 26, "Z, AA \u2026 BB"},
      {"no pages reads as one", {"", 0, 0, 1, LabelStyle::Decimal}, 0, 1, 1, 1, "1"},
  };
  for (const auto& c : cases) {
    dialogs::NumberPagesSettings settings = c.settings;
    // Holding rewrites the settings in place and must come first: the preview and the edit below
    // are not given the page count, so they could not limit the run themselves.
    dialogs::hold_number_pages(settings, c.page_count);
    EXPECT_EQ(settings.from, c.from) << c.what;
    EXPECT_EQ(settings.to, c.to) << c.what;
    EXPECT_EQ(settings.start, c.start) << c.what;
    EXPECT_EQ(dialogs::number_pages_preview(settings), c.preview) << c.what;
    const engine::NumberPages edit = dialogs::number_pages_edit(settings);
    // The dialog counts pages from 1 and the engine from 0, so a held run of 2 to 4 reaches the
    // engine as 1 to 3. Start is a label number, not a page index, and is not shifted.
    EXPECT_EQ(edit, (engine::NumberPages{settings.prefix, c.from - 1, c.to - 1, c.start, settings.style})) << c.what;
  }
}

// An application with one five-page file open on its third page.
struct Opened {
  // The checks here are EXPECT because a gtest ASSERT returns from its function, which a
  // constructor does not allow.
  Opened() {
    EXPECT_TRUE(testkit::write_file(file, *testkit::pdf(testkit::document("", 5))));
    test::open_file(app, file.string());
    EXPECT_EQ(app.documents().size(), 1u);
    test::go_to_page(app, 2);
  }
  // Reads the engine's view afresh on every call, so the same helper serves before and after an
  // edit or undo.
  std::vector<std::string> labels() {
    std::vector<std::string> shown;
    for (const auto& page : app.engine().document(app.documents()[0].id)->view().pages) shown.push_back(page.label);
    return shown;
  }
  testkit::ScratchDir scratch;
  // Initialised from scratch, so it has to stay declared after it.
  std::filesystem::path file = scratch / "Report.pdf";
  App app{register_units};
};

TEST(NumberPagesDialog, OpensOverTheCurrentPageKeepingItsOtherChoices) {
  Opened o;
  // This refers to the unit's own state, so whatever opening the dialog writes is visible through
  // it without fetching it again.
  dialogs::NumberPagesSettings& settings = o.app.unit<NumberPagesDialog>().state();
  settings = {"A-", 1, 5, 9, LabelStyle::LowerRoman};
  // Both ways in set From and To to the page shown and keep the rest.
  for (const std::string way : {"command", "override"}) {
    // Without this, the dialog opened by the command would still be up in the second round, and
    // the check for an open dialog would pass whatever the override did.
    o.app.ctx().dialogs().close();
    const auto opened =
        way == "command" ? o.app.run_command("page.number") : o.app.apply_setting_override("dialog", "number-pages");
    ASSERT_TRUE(opened.ok()) << way << ": " << opened.error();
    EXPECT_TRUE(o.app.dialog() == Dialog{DialogKind::NumberPages}) << way;
    EXPECT_EQ(settings.from, 3u) << way;
    EXPECT_EQ(settings.to, 3u) << way;
    EXPECT_EQ(settings.prefix, "A-") << way;
    EXPECT_EQ(settings.start, 9u) << way;
    EXPECT_EQ(settings.style, LabelStyle::LowerRoman) << way;
  }
}

TEST(NumberPagesDialog, OkLabelsTheRunAsOneUndoStepAndLaterPagesKeepTheirs) {
  Opened o;
  ASSERT_TRUE(o.app.run_command("page.number").ok());
  NumberPagesDialog& dialog = o.app.unit<NumberPagesDialog>();
  dialog.state() = {"A-", 2, 4, 1, LabelStyle::LowerRoman};
  dialog.confirmed(o.app.ctx());
  // A PDF label range runs on until another begins, so page 5 needs a range of its own to stay "5"
  // instead of becoming "A-iv".
  EXPECT_EQ(o.labels(), (std::vector<std::string>{"1", "A-i", "A-ii", "A-iii", "5"}));
  ASSERT_TRUE(o.app.run_command("edit.undo").ok());
  EXPECT_EQ(o.labels(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // A choice held by no frame yet is held before it is applied.
  dialog.state() = {"Cover", 6, 1, 0, LabelStyle::None};
  dialog.confirmed(o.app.ctx());
  // From 6 is held to page 5, To 1 is raised to 5 and Start 0 becomes 1. With no number style the
  // label is the prefix alone.
  EXPECT_EQ(o.labels(), (std::vector<std::string>{"1", "2", "3", "4", "Cover"}));
}

}  // namespace
}  // namespace vl::desktop
