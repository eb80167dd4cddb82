// Check for updates in the application: without a release channel the
// dialog says so at once; with a source, a newer release is offered and
// its page goes to the link prompt only when it is an https address.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "desktop/core/app.hpp"
#include "desktop/core/dialog_host.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "dialogs/updates/updates_dialog.hpp"
#include "shell/test_shell.hpp"
#include "support/whole_app.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

// Each test runs the whole application and swaps only the dialog's release source, so command,
// dialog state and drawn widgets are exercised together. A test sets its source first, then calls
// check(), then reads labels and buttons from the widget tree.
class UpdateCheck : public test::WholeApp {
 protected:
  UpdatesDialog& dialog() { return app.unit<UpdatesDialog>(); }
  // Starts a check and waits until its outcome shows.
  void check() {
    ASSERT_TRUE(app.run_command("help.check_updates").ok());
    // Polls at most 200 times with 10 ms sleeps, about two seconds plus the pumping. Running out
    // of tries is no failure here; the caller's expectations then fail on the missing outcome.
    for (int wait = 0; wait < 200 && std::holds_alternative<updates::Checking>(dialog().state()); ++wait) {
      pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The loop can end on a state that has not been drawn yet, so one more pump lets the widget
    // tree catch up before labels are read.
    pump();
  }
  void release(std::string version, std::string page) {
    // Both strings are captured by value because the source is called after release() has
    // returned.
    dialog().set_source([version, page]() -> base::Result<updates::Release, std::string> {
      return updates::Release{version, page};
    });
  }
  // Looks only for the three labels the outcomes use, so other buttons in the window don't count.
  // The result is sorted, which means expected lists must be alphabetical: "Download" before
  // "Later".
  std::vector<std::string> buttons() {
    std::vector<std::string> labels;
    for (const auto& [id, node] : app.tree().nodes) {
      if (node.role == "Button" && (node.label == "Close" || node.label == "Download" || node.label == "Later")) {
        labels.push_back(*node.label);
      }
    }
    std::sort(labels.begin(), labels.end());
    return labels;
  }
};

TEST_F(UpdateCheck, WithoutAReleaseChannelTheDialogSaysSoWithOnlyClose) {
  check();
  EXPECT_EQ(app.dialog(), Dialog{DialogKind::Updates});
  EXPECT_TRUE(shows_label(app, "Couldn't check for updates: Vellarin does not have a release channel yet."));
  // The running version is spelled out here and in the outcome table below; when it changes, both
  // must follow, and the offered versions must still be newer or older as each case intends.
  EXPECT_TRUE(shows_label(app, "You have version 0.1.0-preview.2."));
  EXPECT_EQ(buttons(), std::vector<std::string>{"Close"});
  click("Close");
  EXPECT_FALSE(app.dialog());
}

TEST_F(UpdateCheck, WhatASourceGivesIsShownAsTheOutcome) {
  struct Case {
    std::string name;
    std::string version;
    std::string line;
    std::vector<std::string> buttons;
  };
  // An offer names the release without its V, while "up to date" names the running version.
  // "latest" does not parse, so it never counts as newer and ends as up to date.
  const std::vector<Case> cases = {
      {"the release of this pre-release", "0.1.0", "Vellarin 0.1.0 is available.", {"Download", "Later"}},
      {"a V prefix", "V2.0.0", "Vellarin 2.0.0 is available.", {"Download", "Later"}},
      {"the same version", "0.1.0-preview.2", "Vellarin 0.1.0-preview.2 is up to date.", {"Close"}},
      {"an older pre-release", "0.1.0-preview.1", "Vellarin 0.1.0-preview.2 is up to date.", {"Close"}},
      {"a version that does not parse", "latest", "Vellarin 0.1.0-preview.2 is up to date.", {"Close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    release(c.version, "https://example.org/releases/" + c.version);
    check();
    EXPECT_TRUE(shows_label(app, c.line));
    EXPECT_EQ(buttons(), c.buttons);
    // Closed by hand so that the next case opens the dialog afresh.
    app.ctx().dialogs().close();
    pump();
  }
}

TEST_F(UpdateCheck, ASourceThatFailsShowsItsReason) {
  dialog().set_source([]() -> base::Result<updates::Release, std::string> {
    return base::err(std::string("the server did not answer"));
  });
  check();
  EXPECT_TRUE(shows_label(app, "Couldn't check for updates: the server did not answer"));
  EXPECT_EQ(buttons(), std::vector<std::string>{"Close"});
}

TEST_F(UpdateCheck, DownloadAsksTheLinkPromptForHttpsPagesOnly) {
  struct Case {
    std::string page;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"https://example.org/vellarin/0.2.0", true},
      {"HTTPS://example.org/vellarin/0.2.0", true},
      {"http://example.org/vellarin/0.2.0", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    release("0.2.0", c.page);
    check();
    click("Download");
    EXPECT_FALSE(app.dialog());
    LinkConfirmPrompt& prompt = app.unit<LinkConfirmPrompt>();
    // Must stop the test on a mismatch, since the next lines dereference the pending request.
    ASSERT_EQ(prompt.pending().has_value(), c.asked);
    if (c.asked) {
      EXPECT_EQ(prompt.pending()->source, LinkSource::UpdateCheck);
      EXPECT_TRUE(button(app, "Open link"));
      // Answering no clears the request; otherwise it would still be pending when the http case
      // expects none.
      prompt.answer(app.ctx(), false);
    } else {
      ASSERT_TRUE(app.notice());
      EXPECT_EQ(app.notice()->text, "The release page isn't an https address, so Vellarin won't open it.");
    }
    pump();
  }
}

TEST_F(UpdateCheck, AskingAgainWhileACheckRunsStartsNoSecondOne) {
  // Atomic because the source runs off the test's thread: the dialog is seen in Checking while the
  // source is still blocked on the promise.
  std::atomic<int> calls{0};
  std::promise<void> answer;
  std::shared_future<void> answered = answer.get_future().share();
  dialog().set_source([&calls, answered]() -> base::Result<updates::Release, std::string> {
    ++calls;
    answered.wait();
    return updates::Release{"0.2.0", "https://example.org/vellarin/0.2.0"};
  });
  ASSERT_TRUE(app.run_command("help.check_updates").ok());
  pump();
  EXPECT_TRUE(std::holds_alternative<updates::Checking>(dialog().state()));
  EXPECT_TRUE(shows_label(app, "Checking for a newer version\u2026"));
  ASSERT_TRUE(app.run_command("help.check_updates").ok());
  answer.set_value();
  // check() issues the command once more before waiting, so the count of one covers two repeated
  // requests. Waiting here also lets the source finish before the locals it uses go away.
  check();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(shows_label(app, "Vellarin 0.2.0 is available."));
}

TEST_F(UpdateCheck, LaterClosesWithoutOpeningAnything) {
  release("9.0.0", "https://example.org/vellarin/9.0.0");
  check();
  click("Later");
  EXPECT_FALSE(app.dialog());
  // A pending link request and a notice are the two traces Download can leave; Later must leave
  // neither.
  EXPECT_FALSE(app.unit<LinkConfirmPrompt>().pending());
  EXPECT_FALSE(app.notice());
}

}  // namespace
}  // namespace vl::desktop
