// The services the frame and the units share: the command table's
// registration rules and texts, typed requests with one answerer, the inbox
// and its stamp check, jobs with their slots, progress and failures, and
// the waker made before the window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <latch>
#include <stdexcept>
#include <thread>

#include "control_test_support.hpp"
#include "desktop/core/app.hpp"
#include "desktop/core/late_waker.hpp"
#include "desktop/limits.hpp"
#include "desktop/units/units.hpp"
#include "support/app_steps.hpp"
#include "support/open_save.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::desktop {
namespace {

using control::Json;
using test::ControlFixture;

engine::FileBytes two_pages() { return testkit::pdf(testkit::document("", 2)); }

TEST(CoreCommands, TheProgramRegistersEveryActionAndAnswererOnceAndOnlyForListedIds) {
  App app{register_units};
  EXPECT_EQ(app.ctx().commands().refused(), std::vector<std::string>());
  // Every request something asks has its one answerer.
  EXPECT_EQ(app.ctx().requests().unanswered(), std::vector<std::string>());
  EXPECT_EQ(app.ctx().requests().refused(), std::vector<std::string>());
  CommandTable& commands = app.ctx().commands();
  const auto run = [](Ctx&) {};
  EXPECT_FALSE(commands.add("file.open", {run, nullptr}));
  EXPECT_FALSE(commands.add("no.such", {run, nullptr}));
  EXPECT_FALSE(commands.add("comment.attach", {nullptr, nullptr}));
  EXPECT_EQ(commands.refused(), (std::vector<std::string>{"file.open: added twice", "no.such: not in the command table",
                                                          "comment.attach: no action"}));
  EXPECT_FALSE(commands.has("no.such"));
}

TEST(CoreCommands, AnOwnRuleAndTheTablesAvailabilityBothDecide) {
  App app{register_units};
  Ctx& ctx = app.ctx();
  CommandTable commands;
  int ran = 0;
  bool allowed = false;
  // comment.attach needs a document by the command table's rule.
  ASSERT_TRUE(commands.add("comment.attach", {[&](Ctx&) { ++ran; }, [&](const Ctx&) { return allowed; }}));
  EXPECT_EQ(commands.run(ctx, "comment.attach").error(), "Open a document first");
  ASSERT_TRUE(test::open_pdf_bytes(app, "two.pdf", std::nullopt, two_pages(), std::nullopt).ok());
  EXPECT_FALSE(commands.enabled(ctx, "comment.attach"));
  allowed = true;
  EXPECT_TRUE(commands.run(ctx, "comment.attach").ok());
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(commands.handled(), std::vector<std::string_view>{"comment.attach"});
  EXPECT_EQ(commands.run(ctx, "page.split").error(), "page.split is disabled right now");
}

TEST(CoreCommands, AStandInAnswersForItsIdOnlyWhileItServes) {
  App app{register_units};
  Ctx& ctx = app.ctx();
  CommandTable commands;
  std::vector<std::string> ran;
  bool serving = false;
  bool history = false;
  ASSERT_TRUE(commands.add("comment.attach", {[&](Ctx&) { ran.push_back("own"); }, {}}));
  ASSERT_TRUE(commands.stand_in("comment.attach", [&](const Ctx&) { return serving; },
                                {[&](Ctx&) { ran.push_back("stand-in"); }, [&](const Ctx&) { return history; }}));
  ASSERT_TRUE(commands.stand_in("edit.undo", [&](const Ctx&) { return serving; },
                                {[&](Ctx&) { ran.push_back("undo"); }, [&](const Ctx&) { return history; }}));
  EXPECT_FALSE(commands.stand_in("no.such", [](const Ctx&) { return true; }, {[](Ctx&) {}, {}}));
  EXPECT_FALSE(commands.stand_in("edit.redo", [](const Ctx&) { return true; }, {nullptr, {}}));
  EXPECT_EQ(commands.refused(),
            (std::vector<std::string>{"no.such: not in the command table", "edit.redo: stand-in without action"}));

  // Not serving: the id's own action and the table's rule (a document).
  EXPECT_EQ(commands.run(ctx, "comment.attach").error(), "Open a document first");
  EXPECT_EQ(commands.run(ctx, "edit.undo").error(), "edit.undo is disabled right now") << "no action of its own here";
  // Serving: its own rule alone, refused with the table rule's notice.
  serving = true;
  EXPECT_EQ(commands.run(ctx, "edit.undo").error(), "Nothing to undo");
  history = true;
  EXPECT_TRUE(commands.enabled(ctx, "edit.undo"));
  EXPECT_TRUE(commands.run(ctx, "edit.undo").ok());
  EXPECT_TRUE(commands.run(ctx, "comment.attach").ok());
  ASSERT_TRUE(test::open_pdf_bytes(app, "two.pdf", std::nullopt, two_pages(), std::nullopt).ok());
  serving = false;
  EXPECT_TRUE(commands.run(ctx, "comment.attach").ok());
  EXPECT_EQ(ran, (std::vector<std::string>{"undo", "stand-in", "own"}));
}

TEST(CoreCommands, QueuedCommandsRunOnlyForTheDocumentTheyWereAskedFor) {
  App app{register_units};
  Ctx& ctx = app.ctx();
  CommandTable commands;
  std::vector<engine::DocumentId> ran_for;
  ASSERT_TRUE(commands.add("comment.attach", {[&](Ctx& c) { ran_for.push_back(c.tabs().active_view()->id); }, {}}));
  ASSERT_TRUE(test::open_pdf_bytes(app, "a.pdf", std::nullopt, two_pages(), std::nullopt).ok());
  ASSERT_TRUE(test::open_pdf_bytes(app, "b.pdf", std::nullopt, two_pages(), std::nullopt).ok());
  commands.queue(ctx, "comment.attach");
  app.ctx().tabs().activate(0);
  commands.queue(ctx, "comment.attach");
  commands.run_queued(ctx, true);
  EXPECT_EQ(ran_for, std::vector<engine::DocumentId>{app.documents()[0].id});
  commands.queue(ctx, "comment.attach");
  commands.run_queued(ctx, false);
  commands.run_queued(ctx, true);
  EXPECT_EQ(ran_for.size(), 1u);
}

struct AskName {
  static constexpr std::string_view kName = "AskName";
  std::string name;
};
struct AskPage {
  static constexpr std::string_view kName = "AskPage";
};

TEST(CoreRequests, OneAnswererEachAndTheUnansweredListed) {
  App app{register_units};
  Requests requests;
  requests.expect<AskName>();
  requests.expect<AskPage>();
  std::string heard;
  EXPECT_FALSE(requests.ask(app.ctx(), AskName{"early"}));
  EXPECT_TRUE(requests.answer<AskName>([&](Ctx&, AskName r) { heard = r.name; }));
  EXPECT_FALSE(requests.answer<AskName>([&](Ctx&, AskName) { heard = "second"; }));
  EXPECT_TRUE(requests.ask(app.ctx(), AskName{"two.pdf"}));
  EXPECT_EQ(heard, "two.pdf");
  EXPECT_EQ(requests.unanswered(), std::vector<std::string>{"AskPage"});
  EXPECT_EQ(requests.refused(), std::vector<std::string>{"AskName: answered twice"});
}

TEST(CoreInbox, ADeliveryForAChangedDocumentIsDroppedAndAFailingOneIsANotice) {
  App app{register_units};
  Ctx& ctx = app.ctx();
  ASSERT_TRUE(test::open_pdf_bytes(app, "two.pdf", std::nullopt, two_pages(), std::nullopt).ok());
  const engine::DocumentId id = app.documents()[0].id;
  Inbox inbox;
  int used = 0;
  int taken = 0;
  inbox.post({ctx.tabs().stamp_if(true, id), {}, [&](Ctx&) { ++used; }, [&] { ++taken; }});
  ASSERT_TRUE(app.ctx().edits().apply(id, engine::DeletePages{{1}}));
  inbox.post({std::nullopt, {}, [](Ctx&) { throw std::runtime_error("no pages"); }, [&] { ++taken; }});
  inbox.post({ctx.tabs().stamp_if(true, id), {}, [&](Ctx&) { ++used; }, [&] { ++taken; }});
  EXPECT_EQ(inbox.waiting(), 3u);
  inbox.drain(ctx);
  EXPECT_EQ(used, 1);  // the last one, stamped after the change
  EXPECT_EQ(taken, 3);
  EXPECT_EQ(inbox.waiting(), 0u);
  ASSERT_TRUE(app.notice());
  // Both notices were shown in turn; the failure's was the later one.
  EXPECT_EQ(app.notice()->text, "That didn't work: an internal error stopped it (no pages).");
}

Choice choice_for(int tag, bool waits, std::optional<DocStamp> stamp = std::nullopt) {
  return {.title = "Choose", .stamp = stamp, .about = tag, .waits = waits};
}

TEST(CorePickers, OneChoiceAtATimeWaitingOnesInTurnAndCancelRunsNothing) {
  App app{register_units};
  Ctx& ctx = app.ctx();
  Inbox inbox;
  Pickers pickers(ctx.notices(), inbox, nullptr);
  std::vector<std::string> heard;
  const auto note = [&heard](std::string who) {
    return [&heard, who](Ctx&, std::vector<std::filesystem::path> paths) { heard.push_back(who + paths[0].string()); };
  };
  ASSERT_TRUE(pickers.choose(choice_for(1, false), note("one:")));
  EXPECT_FALSE(pickers.choose(choice_for(2, false), note("two:")));
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Another file dialog is still open. Finish with it first.");
  ASSERT_TRUE(pickers.choose(choice_for(3, true), note("three:")));
  EXPECT_NE(pickers.asking<int>(), nullptr);
  pickers.answer<int>(ctx, {});  // Cancel of the first: nothing runs, the waiting one is next
  EXPECT_TRUE(heard.empty());
  ASSERT_TRUE(pickers.asking<int>());
  EXPECT_EQ(*pickers.asking<int>(), 3);
  pickers.answer<int>(ctx, {"/tmp/a.pdf"});
  EXPECT_EQ(heard, std::vector<std::string>{"three:/tmp/a.pdf"});
  EXPECT_FALSE(pickers.open());
}

// An answer for a document that changed meanwhile is dropped with a word;
// one for a document that is gone, without one.
TEST(CorePickers, AnAnswerForADocumentThatChangedOrClosedMeanwhileIsDropped) {
  const struct {
    const char* what;
    std::function<void(App&, engine::DocumentId)> meanwhile;
    const char* notice;
  } cases[] = {
      {"changed",
       [](App& app, engine::DocumentId id) { ASSERT_TRUE(app.ctx().edits().apply(id, engine::DeletePages{{1}})); },
       "The document changed while you were choosing a file, so nothing was changed."},
      {"closed", [](App& app, engine::DocumentId) { test::close_document_at(app, 0); }, "before"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    App app{register_units};
    Ctx& ctx = app.ctx();
    ASSERT_TRUE(test::open_pdf_bytes(app, "two.pdf", std::nullopt, two_pages(), std::nullopt).ok());
    const engine::DocumentId id = app.documents()[0].id;
    Inbox inbox;
    Pickers pickers(ctx.notices(), inbox, nullptr);
    bool ran = false;
    ASSERT_TRUE(pickers.choose(choice_for(1, false, ctx.tabs().stamp_if(true, id)), [&](Ctx&, auto) { ran = true; }));
    c.meanwhile(app, id);
    ctx.notices().show("before");
    pickers.answer<int>(ctx, {"/tmp/a.pdf"});
    EXPECT_FALSE(ran);
    ASSERT_TRUE(app.notice());
    EXPECT_EQ(app.notice()->text, c.notice);
    EXPECT_FALSE(pickers.open());
  }
}

TEST(CorePickers, AContinuationThatFailsIsANoticeAndTheNextChoiceOpens) {
  App app{register_units};
  Ctx& ctx = app.ctx();
  Inbox inbox;
  Pickers pickers(ctx.notices(), inbox, nullptr);
  ASSERT_TRUE(pickers.choose(choice_for(1, false), [](Ctx&, auto) { throw std::runtime_error("no pages"); }));
  std::vector<std::filesystem::path> heard;
  ASSERT_TRUE(pickers.choose(choice_for(2, true),
                             [&](Ctx&, std::vector<std::filesystem::path> paths) { heard = std::move(paths); }));
  pickers.answer<int>(ctx, {"/tmp/a.pdf"});
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "That didn't work: an internal error stopped it (no pages).");
  ASSERT_NE(pickers.asking<int>(), nullptr);
  EXPECT_EQ(*pickers.asking<int>(), 2);
  pickers.answer<int>(ctx, {"/tmp/b.pdf", "/tmp/c.pdf"});
  EXPECT_EQ(heard, (std::vector<std::filesystem::path>{"/tmp/b.pdf", "/tmp/c.pdf"}));
  // Without text of its own the failure is still named.
  ASSERT_TRUE(pickers.choose(choice_for(3, false), [](Ctx&, auto) { throw 7; }));
  pickers.answer<int>(ctx, {"/tmp/a.pdf"});
  EXPECT_EQ(app.notice()->text, "That didn't work: an internal error stopped it (unknown error).");
  EXPECT_FALSE(pickers.open());
}

TEST(CorePickers, AnAnswerThatNamesNoFileOfTheAskedKindIsRefusedAsOpeningWouldRefuseIt) {
  testkit::ScratchDir scratch;
  const std::filesystem::path file = scratch / "a.pdf";
  ASSERT_TRUE(testkit::write_file(file, *two_pages()));
  const std::filesystem::path fifo = scratch / "pipe.pdf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Past the size a document may have, without the disk space.
  const std::filesystem::path huge = scratch / "huge.pdf";
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, kMaxDocumentFileBytes + 1);
  const std::filesystem::path missing = scratch / "new.pdf";
  using Paths = std::vector<std::filesystem::path>;
  const struct {
    PickerKind kind;
    Paths paths;
    std::optional<std::string> refused;
  } cases[] = {
      {PickerKind::OpenOne, {file}, std::nullopt},
      {PickerKind::OpenOne, {missing}, std::nullopt},  // reading it says so, in the use's own words
      {PickerKind::OpenOne, {"a.pdf"}, "Couldn't read a.pdf: not a full path"},
      {PickerKind::OpenOne, {fifo}, "Couldn't read pipe.pdf: not a regular file"},
      {PickerKind::OpenOne, {"/dev/zero"}, "Couldn't read zero: not a regular file"},
      {PickerKind::OpenOne,
       {scratch.path()},
       "Couldn't read " + scratch.path().filename().string() + ": not a regular file"},
      {PickerKind::OpenOne, {huge}, "Couldn't read huge.pdf: the file is larger than 1024 MiB"},
      {PickerKind::OpenMany, {file, fifo, file}, "Couldn't read pipe.pdf: not a regular file"},
      {PickerKind::OpenMany, {file, missing}, std::nullopt},
      {PickerKind::SaveFile, {missing}, std::nullopt},
      {PickerKind::SaveFile, {file}, std::nullopt},
      {PickerKind::SaveFile, {"out/new.pdf"}, "Couldn't write new.pdf: not a full path"},
      {PickerKind::SaveFile, {fifo}, "Couldn't write pipe.pdf: not a regular file"},
      {PickerKind::SaveFile, {"/dev/zero"}, "Couldn't write zero: not a regular file"},
      {PickerKind::ChooseFolder, {scratch.path()}, std::nullopt},
      {PickerKind::ChooseFolder, {file}, "Couldn't write a.pdf: not a folder"},
      {PickerKind::ChooseFolder, {"out"}, "Couldn't write out: not a full path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    SCOPED_TRACE(c.paths.back().string());
    EXPECT_EQ(refused_answer(c.kind, c.paths), c.refused);
  }

  // The notice shows and nothing of the answer is used; the picker is free.
  App app{register_units};
  Inbox inbox;
  Pickers pickers(app.ctx().notices(), inbox, nullptr);
  bool ran = false;
  ASSERT_TRUE(pickers.choose(choice_for(1, false), [&](Ctx&, auto) { ran = true; }));
  pickers.answer<int>(app.ctx(), {file, "/dev/zero"});
  EXPECT_FALSE(ran);
  ASSERT_TRUE(app.notice());
  EXPECT_EQ(app.notice()->text, "Couldn't read zero: not a regular file");
  EXPECT_FALSE(pickers.open());
}

TEST(CorePickers, TheRequestBecomesTheSystemDialogsOwn) {
  const Choice save{.kind = PickerKind::SaveFile,
                    .title = "Save as",
                    .filters = {{"PDF", {"pdf"}}, {"Pictures", {"png", "jpg"}}},
                    .file_name = "-Scan.pdf",
                    .folder = "/home/me"};
  const platform::file_dialog::Request asked = dialog_request(save);
  EXPECT_EQ(platform::file_dialog::arguments(asked),
            (std::vector<std::string>{"--file-selection", "--title=Save as", "--save", "--confirm-overwrite",
                                      "--filename=/home/me/-Scan.pdf", "--file-filter=PDF | *.pdf",
                                      "--file-filter=Pictures | *.png *.jpg"}));
  const struct {
    PickerKind kind;
    std::vector<std::string> arguments;
  } kinds[] = {
      {PickerKind::OpenOne, {"--file-selection", "--title=T"}},
      {PickerKind::OpenMany, {"--file-selection", "--title=T", "--multiple", "--separator=\n"}},
      {PickerKind::ChooseFolder, {"--file-selection", "--title=T", "--directory"}},
      {PickerKind::SaveFile, {"--file-selection", "--title=T", "--save", "--confirm-overwrite"}},
  };
  for (const auto& c : kinds) {
    EXPECT_EQ(platform::file_dialog::arguments(dialog_request({.kind = c.kind, .title = "T"})), c.arguments);
  }
}

JobSpec spec(std::function<std::string(std::uint64_t, std::uint64_t)> progress = nullptr) {
  return {"combine", "vellarin-test", "combine", "Combining is already running", std::move(progress), {}, {}, {}};
}

TEST(CoreJobs, ASlotHoldsOneJobAndAWorkerThatThrowsStillDeliversAndFreesIt) {
  App app{register_units};
  Inbox inbox;
  Jobs jobs(inbox);
  std::latch release(1);
  std::optional<std::string> outcome;
  ASSERT_TRUE(jobs.start<int>(
                      spec(),
                      [&](JobProgress&) -> base::Result<int, std::string> {
                        release.wait();
                        throw std::runtime_error("out of paper");
                      },
                      [&](Ctx&, base::Result<int, std::string> r) { outcome = r.ok() ? "ok" : r.error(); })
                  .ok());
  EXPECT_TRUE(jobs.busy("combine"));
  const auto second = jobs.start<int>(
      spec(), [](JobProgress&) -> base::Result<int, std::string> { return 1; },
      [](Ctx&, base::Result<int, std::string>) {});
  EXPECT_EQ(second.error(), "Combining is already running");
  release.count_down();
  ASSERT_TRUE(jobs.settle(10));
  EXPECT_TRUE(jobs.busy("combine"));  // until its result is taken on the UI thread
  inbox.drain(app.ctx());
  EXPECT_EQ(outcome, "an internal error stopped it (out of paper)");
  EXPECT_FALSE(jobs.busy("combine"));
  EXPECT_FALSE(jobs.running());
}

TEST(CoreJobs, StoppingTheServiceStopsAWorkerThatChecksItsToken) {
  Inbox inbox;
  std::atomic<bool> saw_stop = false;
  {
    Jobs jobs(inbox);
    ASSERT_TRUE(jobs.start<int>(
                        spec(),
                        [&](JobProgress& progress) -> base::Result<int, std::string> {
                          // As a library doing the work sees it.
                          const base::Progress asked = progress.progress();
                          while (!asked.stop_requested()) std::this_thread::yield();
                          saw_stop = true;
                          return base::err(std::string("stopped"));
                        },
                        [](Ctx&, base::Result<int, std::string>) {})
                    .ok());
  }
  EXPECT_TRUE(saw_stop);
}

TEST_F(ControlFixture, StateReportsTheRunningJobsProgressAndItsNotice) {
  std::latch release(1);
  std::atomic<bool> counted = false;
  const auto progress = [](std::uint64_t done, std::uint64_t total) {
    return "Combining " + std::to_string(done) + " of " + std::to_string(total);
  };
  ASSERT_TRUE(app_.ctx()
                  .jobs()
                  .start<int>(
                      spec(progress),
                      [&](JobProgress& p) -> base::Result<int, std::string> {
                        // A step of the library doing the work.
                        p.progress().step(7, 20);
                        counted = true;
                        release.wait();
                        return 20;
                      },
                      [](Ctx& ctx, base::Result<int, std::string> r) {
                        ctx.notices().show("Combined " + std::to_string(r.value()));
                      })
                  .ok());
  while (!counted) std::this_thread::yield();
  Json state = ok("ui.state");
  EXPECT_EQ(state["progress"], (Json{{"name", "combine"}, {"done", 7}, {"total", 20}}));
  EXPECT_EQ(state["notice"], "Combining 7 of 20");
  release.count_down();
  ASSERT_TRUE(app_.ctx().jobs().settle(10));
  state = ok("ui.state");
  EXPECT_TRUE(state["progress"].is_null());
  EXPECT_EQ(state["notice"], "Combined 20");
}

TEST(CoreWaker, WakesTheFirstWindowAttachedOnly) {
  struct Counting : shell::Waker {
    int wakes = 0;
    void wake() override { ++wakes; }
  };
  LateWaker late;
  late.wake();  // no window yet: nothing to wake
  const auto first = std::make_shared<Counting>();
  const auto second = std::make_shared<Counting>();
  late.attach(first);
  late.attach(second);
  late.wake();
  EXPECT_EQ(first->wakes, 1);
  EXPECT_EQ(second->wakes, 0);
}

TEST(CoreSettingTable, EachNameHasOneOwnerAndAMemberTheRecordLacksReadsNull) {
  App app{register_units};
  SettingTable table;
  std::vector<Json> read;
  const auto member = [&read](Json saved) {
    return StoredMember{[saved] { return saved; }, [&read](const Json& value) { read.push_back(value); }};
  };
  EXPECT_TRUE(table.store("panel.a", "a_member", member(1)));
  EXPECT_TRUE(table.store("panel.b", "b_member", member("b")));
  EXPECT_FALSE(table.store("panel.b", "a_member", member(2)));
  const auto refusing = [](Ctx&, std::string_view value) -> base::Status<std::string> {
    return base::err("a-name must be on, not " + std::string(value));
  };
  EXPECT_TRUE(table.option("panel.a", "a-name", {refusing, true}));
  EXPECT_FALSE(table.option("panel.b", "a-name", {refusing, false}));
  EXPECT_EQ(table.refused(), (std::vector<std::string>{"a_member: stored twice", "--a-name: answered twice"}));

  Json record = {{"program", true}};
  table.save(record);
  EXPECT_EQ(record, (Json{{"program", true}, {"a_member", 1}, {"b_member", "b"}}));
  table.load(Json{{"b_member", "x"}});
  EXPECT_EQ(read, (std::vector<Json>{nullptr, "x"}));
  EXPECT_EQ(table.keys(), (std::vector<std::string_view>{"a_member", "b_member"}));

  EXPECT_EQ(table.set(app.ctx(), "a-name", "off")->error(), "a-name must be on, not off");
  EXPECT_FALSE(table.set(app.ctx(), "other", "on"));
  EXPECT_TRUE(table.changes_stored_setting("a-name"));
  EXPECT_FALSE(table.changes_stored_setting("other"));
}

}  // namespace
}  // namespace vl::desktop
