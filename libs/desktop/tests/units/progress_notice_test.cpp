// The running job's card: its sizes and what it shows from the job, and in
// the application its bar and Cancel, which stops the job; the toast sits
// above it without repeating its text, its progress line goes with the
// job, and it keeps clear of an open dialog; error notices carry the
// error's text.
#include "desktop/progress_notice.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

#include "desktop/core/app.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/units/units.hpp"
#include "engine/error.hpp"
#include "shell/test_shell.hpp"
#include "support/unit_harness.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

TEST(ProgressCard, TheBarIsTheWindowLess64HeldTo160Through340) {
  struct Case {
    float window;
    float bar;
  };
  for (const Case c : {Case{300, 236}, {150, 160}, {1000, 340}, {224, 160}, {404, 340}, {0, 160}}) {
    EXPECT_FLOAT_EQ(progress_card::bar_width(c.window), c.bar) << c.window;
  }
}

TEST(ProgressCard, TheFractionIsHeldToZeroThroughOneAndUnknownShowsAsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    float progress;
    float shown;
    const char* percent;
  };
  for (const Case c : {Case{nan, 0, "0%"},
                       {inf, 0, "0%"},
                       {-inf, 0, "0%"},
                       {-0.5f, 0, "0%"},
                       {0.001f, 0.001f, "0%"},
                       {0.42f, 0.42f, "42%"},
                       {0.996f, 0.996f, "100%"},
                       {1, 1, "100%"},
                       {7, 1, "100%"}}) {
    const float shown = progress_card::fraction(c.progress);
    EXPECT_FLOAT_EQ(shown, c.shown) << c.progress;
    EXPECT_EQ(progress_card::percent(shown), c.percent) << c.progress;
  }
}

TEST(ProgressCard, TheSheenSweepsAt160PointsASecondAndStartsAgainPastTheFill) {
  // Three bands of 16 side by side, the first starting 48 before the fill.
  EXPECT_EQ(progress_card::sheen(100, 200, 0), (std::array<float, 3>{52, 68, 84}));
  EXPECT_EQ(progress_card::sheen(100, 200, 0.5), (std::array<float, 3>{132, 148, 164}));
  // 248 points of travel: at 1.55 s (248 points) it is back at the start.
  const std::array<float, 3> again = progress_card::sheen(100, 200, 1.55);
  EXPECT_NEAR(again[0], 52, 1e-3);
}

TEST(ProgressCard, ItShowsTheJobsTextAndShareAndOnceAskedToStopSaysSoWithoutCancel) {
  struct Case {
    JobState job;
    std::string message;
    float progress;
    bool cancellable;
  };
  const Case cases[] = {
      {{"combine", 3, 12, "Combining files\u2026 3 of 12", false}, "Combining files\u2026 3 of 12", 0.25f, true},
      {{"export", 0, 0, "", false}, "export", 0, true},  // no text, nothing counted yet
      {{"combine", 6, 12, "Combining files\u2026 6 of 12", true}, "Cancelling\u2026", 0.5f, false},
  };
  for (const Case& c : cases) {
    const ProgressNotice notice = progress_notice(c.job);
    EXPECT_EQ(notice.message, c.message);
    EXPECT_FLOAT_EQ(notice.progress, c.progress) << c.message;
    EXPECT_EQ(notice.cancellable, c.cancellable) << c.message;
  }
}

TEST(Notices, AnErrorNoticeIsTheErrorsTextAloneOrTheDetailOfATranslatedText) {
  Notices notices;
  const engine::EngineError error(engine::EngineError::Message{"nothing to undo"});
  notices.notify_error(error);
  ASSERT_TRUE(notices.current());
  EXPECT_EQ(notices.current()->text, "nothing to undo");
  notices.notify_error("Couldn't split: {e}", error);
  EXPECT_EQ(notices.current()->text, "Couldn't split: nothing to undo");
  EXPECT_EQ(notices.current()->shown_at, 0);
}

TEST(JobNotices, TheLastProgressLineGoesWithTheJobAndWhatItsEndSaidStays) {
  for (const bool end_says : {false, true}) {
    SCOPED_TRACE(end_says);
    test::UnitHarness h;
    std::atomic<bool> counted = false, go_on = false;
    JobSpec spec{"search", "vellarin-test", "search", "Searching is already running", nullptr, {}, {}, {}};
    spec.progress = [](std::uint64_t done, std::uint64_t total) {
      return "Reading " + std::to_string(done) + " of " + std::to_string(total);
    };
    ASSERT_TRUE(h.ctx()
                    .jobs()
                    .start<int>(
                        std::move(spec),
                        [&](JobProgress& progress) -> base::Result<int, std::string> {
                          progress.progress().step(1, 2);
                          counted = true;
                          while (!go_on) std::this_thread::yield();
                          return 1;
                        },
                        [end_says](Ctx& ctx, base::Result<int, std::string>) {
                          if (end_says) ctx.notices().show("Found 1");
                        })
                    .ok());
    while (!counted) std::this_thread::yield();
    h.frame();
    ASSERT_TRUE(h.notice());
    EXPECT_EQ(h.notice()->text, "Reading 1 of 2");
    go_on = true;
    ASSERT_TRUE(h.ctx().jobs().settle(10));
    h.settle();
    EXPECT_FALSE(h.ctx().jobs().running());
    if (end_says) {
      ASSERT_TRUE(h.notice());
      EXPECT_EQ(h.notice()->text, "Found 1");
    } else {
      EXPECT_FALSE(h.notice());
    }
  }
}

TEST(Notices, TheToastKeepsClearOfAnOpenDialog) {
  // A window of 1000 x 600; a toast of 200 x 40 whose own place has its
  // top-left corner at (400, 532), 28 above the bottom; gaps of 10.
  const struct {
    std::optional<std::array<float, 4>> dialog;
    ToastPlace place;
  } cases[] = {
      {std::nullopt, {400, 532, false}},
      {std::array<float, 4>{300, 100, 700, 400}, {400, 532, false}},  // well above it
      {std::array<float, 4>{620, 100, 900, 580}, {400, 532, false}},  // beside it
      {std::array<float, 4>{300, 100, 700, 540}, {400, 550, false}},  // room below: 550 + 40 + 10 = 600
      {std::array<float, 4>{300, 100, 700, 541}, {400, 50, false}},   // not quite: above it
      {std::array<float, 4>{300, 60, 700, 560}, {400, 10, false}},    // just room above
      {std::array<float, 4>{300, 59, 700, 560}, {710, 532, false}},   // then right of it
      {std::array<float, 4>{210, 8, 790, 592}, {400, 532, true}},     // too wide: nowhere but behind
      {std::array<float, 4>{250, 8, 790, 592}, {40, 532, false}},     // room on its left alone
      {std::array<float, 4>{8, 8, 992, 592}, {400, 532, true}},       // as large as the window: behind it
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place_toast({1000, 600}, {200, 40}, 532, c.dialog, 10), c.place)
        << (c.dialog ? testing::PrintToString(*c.dialog) : "no dialog");
  }
}

// A dialog in a short window covers the toast's own place, over the
// dialog's buttons: About (157 points high) leaves room below it, where
// the toast then stands; Preferences, as high as the window allows, leaves
// room at its right in a wide window, and none in a narrow one, where the
// toast is drawn behind it; a long text wraps to the room beside it.
TEST(Notices, TheToastStaysOffAnOpenDialog) {
  constexpr const char* kLong =
      "Saved, but reopening failed: the cross-reference table names an object past the file's end";
  const struct {
    const char* command;
    shell::Size window;
    const char* text;
    bool clear;  // else behind
  } cases[] = {
      {"help.about", {1000, 270}, "Saved", true},
      {"app.preferences", {1000, 560}, "Saved", true},
      {"app.preferences", {760, 560}, "Saved", false},
      // Too wide for the margin beside the dialog, it wraps to it.
      {"app.preferences", {1280, 560}, kLong, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " in " + std::to_string(c.window.width));
    shell::TestShell shell(c.window);
    App app{register_units};
    ASSERT_TRUE(app.run_command(c.command).ok());
    const auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        shell.advance(0.1);
        shell.request_repaint();
        shell.pump(app);
      }
    };
    frames(4);
    app.ctx().notices().show(c.text);
    frames(2);
    ASSERT_TRUE(shows_label(app, c.text));
    ImGuiWindow* dialog = ImGui::GetTopMostAndVisiblePopupModal();
    ImGuiWindow* card = ImGui::FindWindowByName("##toast");
    ASSERT_TRUE(dialog && card);
    const ImRect a = card->Rect(), b = dialog->Rect();
    const bool apart = a.Max.x <= b.Min.x || a.Min.x >= b.Max.x || a.Max.y <= b.Min.y || a.Min.y >= b.Max.y;
    const ImVector<ImGuiWindow*>& order = GImGui->Windows;  // back to front
    const bool behind = order.index_from_ptr(order.find(card)) < order.index_from_ptr(order.find(dialog));
    EXPECT_EQ(apart, c.clear) << a.Min.x << ", " << a.Min.y << " to " << a.Max.x << ", " << a.Max.y;
    EXPECT_NE(behind, c.clear);
  }
}

// A job in the application that runs until it is asked to stop.
class ProgressInApp : public ::testing::Test {
 protected:
  void start(bool with_text) {
    JobSpec spec{"combine", "vellarin-test", "combine", "Combining is already running", nullptr, {}, {}, {}};
    if (with_text) {
      spec.progress = [](std::uint64_t done, std::uint64_t total) {
        return "Combining " + std::to_string(done) + " of " + std::to_string(total);
      };
    }
    ASSERT_TRUE(app.ctx()
                    .jobs()
                    .start<int>(
                        std::move(spec),
                        [this](JobProgress& progress) -> base::Result<int, std::string> {
                          const base::Progress steps = progress.progress();
                          steps.step(1, 4);
                          counted = true;
                          while (!go_on && !steps.stop_requested()) std::this_thread::yield();
                          steps.step(3, 4);
                          while (!steps.stop_requested()) std::this_thread::yield();
                          while (stopping_held) std::this_thread::yield();
                          return base::err(std::string("cancelled"));
                        },
                        [this](Ctx& ctx, base::Result<int, std::string> r) {
                          outcome = r.ok() ? "ok" : r.error();
                          ctx.notices().show("Stopped");
                        })
                    .ok());
    while (!counted) std::this_thread::yield();
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      shell.advance(0.1);
      shell.request_repaint();
      shell.pump(app);
    }
  }
  const a11y::Node* node(const std::string& role) const {
    for (const auto& [id, n] : app.tree().nodes) {
      if (n.role == role) return &n;
    }
    return nullptr;
  }
  int labels_reading(const std::string& text) const {
    int count = 0;
    for (const auto& [id, n] : app.tree().nodes) count += n.role == "Label" && n.label == text;
    return count;
  }

  shell::TestShell shell;
  App app{register_units};
  std::atomic<bool> counted = false;
  std::atomic<bool> go_on = false;          // the job counts on from a quarter to three
  std::atomic<bool> stopping_held = false;  // a stopped job waits before it ends
  std::optional<std::string> outcome;
};

TEST_F(ProgressInApp, TheCardShowsTheJobsShareAndItsCancelStopsTheJob) {
  frames(1);
  EXPECT_FALSE(node("ProgressBar"));
  EXPECT_FALSE(button(app, "Cancel"));
  start(true);
  frames(5);
  ASSERT_TRUE(node("ProgressBar"));
  EXPECT_EQ(node("ProgressBar")->value, "25");
  go_on = true;
  while (app.ctx().jobs().running()->done != 3) std::this_thread::yield();
  // The bar eases to its new share over 0.3 s; automation reads the share
  // itself from the first frame.
  frames(1);
  const a11y::Node* bar = node("ProgressBar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->label, "Combining 3 of 4");
  EXPECT_EQ(bar->value, "75");
  ASSERT_TRUE(bar->rect);
  // Inside the window, 340 points wide in a wide one.
  EXPECT_FLOAT_EQ((*bar->rect)[2] - (*bar->rect)[0], 340);
  EXPECT_GT((*bar->rect)[0], 0);
  EXPECT_LT((*bar->rect)[3], shell.window_size().height);
  // The notice slot holds the same text; the card shows it once.
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Combining 3 of 4");
  EXPECT_EQ(labels_reading("Combining 3 of 4"), 1);

  const std::optional<a11y::NodeId> cancel = button(app, "Cancel");
  ASSERT_TRUE(cancel);
  shell.send({shell::WidgetAction{shell::WidgetActionKind::Click, *cancel}});
  frames(1);
  ASSERT_TRUE(app.ctx().jobs().settle(10));
  frames(2);
  EXPECT_EQ(outcome, "cancelled");
  EXPECT_FALSE(app.ctx().jobs().running());
  EXPECT_FALSE(node("ProgressBar"));
  EXPECT_FALSE(button(app, "Cancel"));
  EXPECT_TRUE(shows_label(app, "Stopped"));
}

TEST_F(ProgressInApp, AStoppingJobSaysCancellingWithoutCancelAndTheToastSitsAboveTheCard) {
  start(false);
  frames(2);
  ASSERT_TRUE(node("ProgressBar"));
  EXPECT_EQ(node("ProgressBar")->label, "combine");
  const float card_top = (*node("ProgressBar")->rect)[1];
  app.ctx().notices().show("Saved");
  frames(1);
  ASSERT_TRUE(shows_label(app, "Saved"));
  for (const auto& [id, n] : app.tree().nodes) {
    if (n.role == "Label" && n.label == "Saved") {
      EXPECT_LT((*n.rect)[3], card_top);
    }
  }
  // Held while it stops, so the card is still there to say so.
  stopping_held = true;
  app.ctx().jobs().cancel();
  frames(1);
  ASSERT_TRUE(node("ProgressBar"));
  EXPECT_EQ(node("ProgressBar")->label, "Cancelling\u2026");
  EXPECT_FALSE(button(app, "Cancel"));
  stopping_held = false;
  ASSERT_TRUE(app.ctx().jobs().settle(10));
  frames(2);
  EXPECT_EQ(outcome, "cancelled");
}

}  // namespace
}  // namespace vl::desktop
