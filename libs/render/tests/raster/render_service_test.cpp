/*
 * Drives the render service with fake jobs whose behaviour is chosen per page, so that order,
 * sharing, cancelling, crashes and time limits can be checked without drawing anything. A
 * submitted list replaces the one before it; workers take requests from it, run them on a shared
 * parse, and the answers are fetched by polling. Gates hold parses and jobs at a known point, and
 * a test waits until the fakes report that point before its next step, since the workers run on
 * their own threads. A gate that was held is opened again before a test expects the stuck threads
 * to end.
 */
#include "render/raster/render_service.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>

#include "base/read_only_bytes.hpp"
#include "fake_page_jobs.hpp"
#include "inspect_test_support.hpp"
#include "interp/document.hpp"
#include "raster/answers.hpp"
#include "testkit/self_child.hpp"
#include "testkit/time_limit.hpp"

namespace vl::render::raster {
namespace {

using test::collect;
using test::eventually;
using test::FakeJobs;
using test::image;
using test::text_of;
using Behaviour = FakeJobs::Behaviour;

// Uses the regular job time limit. Tests about timing build their own setup with a shorter one,
// and tests about failing threads replace start_thread in the setup returned here.
ServiceSetup setup_with(const std::shared_ptr<FakeJobs>& jobs) { return ServiceSetup{jobs, kJobTimeLimit, nullptr}; }

// Keeps the order and any repeats of the answers, so comparing the result checks order and count
// together.
std::vector<std::uint64_t> pages_of(const std::vector<PageImage>& answers) {
  std::vector<std::uint64_t> pages;
  for (const PageImage& a : answers) pages.push_back(a.request.page);
  return pages;
}

// The answer to the request; a missing one fails the test and reads as
// an answer with that error, so that the checks after it fail rather than
// crash.
const PageImage& answer_for(const std::vector<PageImage>& answers, const RenderRequest& request) {
  for (const PageImage& a : answers) {
    // The whole request is compared, so two requests for the same page with different tags, or one
    // for the image and one for the text, find different answers.
    if (a.request == request) return a;
  }
  ADD_FAILURE() << "no answer for page " << request.page + 1 << " (tag " << request.tag << ")";
  // Static because a reference to it is returned. Every miss overwrites the same object, so a
  // reference from an earlier miss then shows the later request.
  static PageImage missing;
  missing.request = request;
  missing.error = "no answer";
  return missing;
}

// Image 0 is asked for twice in one list but runs once and is answered once: four requests, three
// runs, three answers.
TEST(RenderService, OneWorkerRunsAndAnswersInListOrder) {
  const auto jobs = std::make_shared<FakeJobs>();
  RenderService service(FakeJobs::pdf_bytes(), 1, {}, setup_with(jobs));
  EXPECT_FALSE(service.is_inline());
  service.submit({image(0), image(1), image(2), image(0)});
  const std::vector<PageImage> answers = collect(service, 3);
  EXPECT_EQ(pages_of(answers), (std::vector<std::uint64_t>{0, 1, 2}));
  std::vector<std::uint64_t> ran;
  for (const test::Run& run : jobs->runs()) ran.push_back(run.page);
  EXPECT_EQ(ran, (std::vector<std::uint64_t>{0, 1, 2}));
  for (const PageImage& a : answers) {
    EXPECT_TRUE(a.ok());
    // The fake paints a page with its own number, so page 2 reads {2, 2, 2, 2} and an answer
    // paired with the wrong request would show. Column 2 has no pixel and reads as no value.
    const auto byte = static_cast<std::uint8_t>(a.request.page);
    EXPECT_EQ(a.rgba(1, 0), (std::array<std::uint8_t, 4>{byte, byte, byte, byte}));
    EXPECT_FALSE(a.rgba(2, 0));
  }
}

TEST(RenderService, ReadyHookWakesTheCallerOncePerAnswer) {
  const auto jobs = std::make_shared<FakeJobs>();
  RenderService service(FakeJobs::pdf_bytes(), 2, {}, setup_with(jobs));
  std::mutex mutex;
  std::condition_variable woken;
  std::size_t calls = 0;
  // The hook has to be in place before the submit, or an answer could be finished with nobody to
  // tell. The caller is asleep while the workers finish, so the count is guarded by the mutex.
  service.set_ready_hook([&] {
    std::lock_guard lock(mutex);
    ++calls;
    woken.notify_all();
  });
  service.submit({image(0), image(1), image(2)});
  {
    // The caller sleeps until the hook says there is something to poll.
    std::unique_lock lock(mutex);
    // The predicate is checked before sleeping as well, so calls made before the wait began are
    // not lost. It asks for exactly 3, one for each answer.
    ASSERT_TRUE(woken.wait_for(lock, std::chrono::seconds(30), [&] { return calls == 3; }));
  }
  EXPECT_EQ(pages_of(collect(service, 3)), (std::vector<std::uint64_t>{0, 1, 2}));
}

// Jobs that take any parse the caller made as a parse of their own kind.
class AdoptingJobs : public FakeJobs {
 public:
  std::shared_ptr<const ParsedDocument> adopt(std::shared_ptr<const interp::Document> document) const override {
    // With no document there is nothing to take over. Otherwise the document's content is ignored
    // and a fake parse stands in for it, the kind the fake jobs work with.
    if (!document) return nullptr;
    return std::make_shared<test::FakeParse>();  // number 0: made by no parse
  }
};

// The service is given bytes and a finished parse of them. No parse may be started, and each run
// must carry number 0, which marks the adopted one.
TEST(RenderService, WorkersShareTheCallersParseWithoutParsing) {
  const auto parsed = interp::Document::parse(render::test::pdf(render::test::document("", 1)), std::nullopt);
  ASSERT_TRUE(parsed.ok());
  const auto jobs = std::make_shared<AdoptingJobs>();
  RenderService service(FakeJobs::pdf_bytes(), 2, {}, setup_with(jobs), parsed.value());
  service.submit({image(0), image(1), image(2)});
  EXPECT_EQ(collect(service, 3).size(), 3u);
  EXPECT_EQ(jobs->parses_started(), 0);
  for (const test::Run& run : jobs->runs()) EXPECT_EQ(run.parse, 0);
}

TEST(RenderService, DroppedRequestIsCancelledAndItsAnswerDiscarded) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(0, Behaviour::UntilCancelled);
  RenderService service(FakeJobs::pdf_bytes(), 2, {}, setup_with(jobs));
  service.submit({image(0), image(1)});
  // Both jobs must have started before the list changes. If page 0 were still waiting, it would be
  // dropped without running and would have no cancel to notice.
  ASSERT_TRUE(eventually([&] { return jobs->runs().size() == 2; }));
  // Page 1 is in both lists, so its run is kept and its answer still delivered; the count at the
  // end shows that it did not run a second time. Page 0 is missing from the new list, which
  // cancels it.
  service.submit({image(1), image(2)});
  const std::vector<PageImage> answers = collect(service, 2);
  EXPECT_EQ(pages_of(answers), (std::vector<std::uint64_t>{1, 2}));
  EXPECT_TRUE(eventually([&] { return jobs->saw_cancel(0); }));
  EXPECT_TRUE(eventually([&] { return jobs->running() == 0; }));
  EXPECT_FALSE(service.poll());  // the cancelled job's answer never comes
  const auto runs = jobs->runs();
  EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [](const test::Run& r) { return r.page == 1; }), 1);
}

// The single worker is held by page 0, so page 1 is certainly still waiting when the empty list
// arrives. The running job is cancelled and the waiting one removed, and neither leaves an answer.
TEST(RenderService, EmptyListDropsEverything) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(0, Behaviour::UntilCancelled);
  RenderService service(FakeJobs::pdf_bytes(), 1, {}, setup_with(jobs));
  service.submit({image(0), image(1)});
  ASSERT_TRUE(eventually([&] { return jobs->running() == 1; }));
  service.submit({});
  ASSERT_TRUE(eventually([&] { return jobs->running() == 0; }));
  EXPECT_FALSE(service.poll());
  EXPECT_EQ(jobs->runs().size(), 1u);  // page 1 never started
}

TEST(RenderWorkers, ShareOneParse) {
  const auto jobs = std::make_shared<FakeJobs>();
  test::Gate& parse_gate = jobs->hold_parses();
  // Hanging jobs make the overlap certain: quick ones could finish one after another and the count
  // would not reach 4 at any one moment.
  for (std::uint64_t page = 0; page < 4; ++page) jobs->set(page, Behaviour::Hang);
  RenderService service(FakeJobs::pdf_bytes(), 4, {}, setup_with(jobs));
  service.submit({image(0), image(1), image(2), image(3)});
  // The gate holds the first parse so that the other workers arrive while it is unfinished. The
  // final count of 1 shows that they waited for it instead of starting their own.
  ASSERT_TRUE(eventually([&] { return jobs->parses_started() == 1; }));
  parse_gate.open();
  ASSERT_TRUE(eventually([&] { return jobs->running() == 4; }));  // all four at once, on one parse
  jobs->hang_gate().open();
  EXPECT_EQ(collect(service, 4).size(), 4u);
  EXPECT_EQ(jobs->parses_started(), 1);
  std::set<std::string> threads;
  for (const test::Run& run : jobs->runs()) {
    EXPECT_EQ(run.parse, 1);
    threads.insert(run.thread);
  }
  EXPECT_EQ(threads, (std::set<std::string>{"vellarin-render-0", "vellarin-render-1", "vellarin-render-2",
                                            "vellarin-render-3"}));
}

// A crash and a thrown exception are treated alike: the request is answered with an error, the
// page's image is not tried again, and the parse in use at that moment is given up because its
// state can no longer be relied on.
TEST(RenderWorkers, CrashRetiresTheSharedParseAndSkipsThePage) {
  for (const Behaviour crash : {Behaviour::Crash, Behaviour::Throw}) {
    const auto jobs = std::make_shared<FakeJobs>();
    jobs->set(4, crash);
    RenderService service(FakeJobs::pdf_bytes(), 2, {}, setup_with(jobs));
    service.submit({image(4)});
    const std::vector<PageImage> first = collect(service, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].error,
              crash == Behaviour::Crash ? "renderer crashed on page 5: boom" : "renderer crashed on page 5: thrown");
    RenderRequest again = image(4);
    // A new tag makes this a different request from the one already answered, so an answer to it
    // must come from the skip rule and not from the earlier result.
    again.tag = 1;
    service.submit({again, text_of(4), image(5)});
    const std::vector<PageImage> later = collect(service, 3);
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(answer_for(later, again).error, "page 5 was skipped earlier because rendering failed or took too long");
    ASSERT_NE(answer_for(later, text_of(4)).text, nullptr);  // text of that page still runs
    EXPECT_EQ(answer_for(later, text_of(4)).text->text(), "p4");
    EXPECT_TRUE(answer_for(later, image(5)).ok());
    for (const test::Run& run : jobs->runs()) {
      // Leaves out the image run that crashed, which had the first parse. The runs that followed,
      // the text of the same page among them, must have a later one.
      if (run.page != 4 || run.text_only) {
        EXPECT_GT(run.parse, 1) << "after the crash every worker parses";
      }
    }
  }
}

// A failed parse is shared like a successful one: three workers and three requests lead to one
// attempt, and each request gets the same error.
TEST(RenderWorkers, UnparseableBytesAreParsedOnce) {
  const auto jobs = std::make_shared<FakeJobs>();
  RenderService service(std::make_shared<const base::ReadOnlyBytes>(base::to_vec("not a pdf")), 3, {},
                        setup_with(jobs));
  service.submit({image(0), image(1), text_of(2)});
  const std::vector<PageImage> answers = collect(service, 3);
  ASSERT_EQ(answers.size(), 3u);
  for (const PageImage& a : answers) EXPECT_EQ(a.error, "the document could not be parsed");
  EXPECT_EQ(jobs->parses_started(), 1);
}

// The constructor survives a thread that fails to start and carries on with the others. Two jobs
// hanging at the same time prove that both remaining workers take requests.
TEST(RenderWorkers, WorkerThatCannotStartIsLeftOut) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(0, Behaviour::Hang);
  jobs->set(1, Behaviour::Hang);
  ServiceSetup setup = setup_with(jobs);
  setup.start_thread = [](std::size_t index, std::function<void()> body) {
    if (index == 1) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
  RenderService service(FakeJobs::pdf_bytes(), 3, {}, setup);
  EXPECT_FALSE(service.is_inline());
  EXPECT_EQ(service.running_workers(), 2u);
  service.submit({image(0), image(1)});
  ASSERT_TRUE(eventually([&] { return jobs->running() == 2; }));
  jobs->hang_gate().open();
  EXPECT_EQ(collect(service, 2).size(), 2u);
  std::set<std::string> threads;
  for (const test::Run& run : jobs->runs()) threads.insert(run.thread);
  // Workers keep the number of their place: after the failure at index 1 the last one is still
  // called 2.
  EXPECT_EQ(threads, (std::set<std::string>{"vellarin-render-0", "vellarin-render-2"}));
}

// With no thread at all the service works on the caller's: submit only stores the list, and each
// poll runs one request before it returns. A poll can therefore take as long as a whole job here.
TEST(RenderService, WithoutAnyWorkerPollRendersOneRequest) {
  const auto jobs = std::make_shared<FakeJobs>();
  ServiceSetup setup = setup_with(jobs);
  setup.start_thread = [](std::size_t, std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  RenderService service(FakeJobs::pdf_bytes(), 2, {}, setup);
  EXPECT_TRUE(service.is_inline());
  service.submit({image(0), text_of(1)});
  EXPECT_TRUE(jobs->runs().empty());
  const auto first = service.poll();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->request, image(0));
  EXPECT_EQ(jobs->runs().size(), 1u);  // rendered by that poll, on this thread
  // The empty name is that of the test's own thread; a worker would have reported its render name.
  EXPECT_EQ(jobs->runs()[0].thread, "");
  const auto second = service.poll();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text->text(), "p1");
  EXPECT_FALSE(service.poll());
}

// Shutdown hands the threads over to the caller and does not wait for them. prune_finished removes
// the handles of those that have ended and returns how many are left, so it is polled until none
// are.
TEST(RenderService, ShutdownEndsIdleWorkers) {
  const auto jobs = std::make_shared<FakeJobs>();
  RenderService service(FakeJobs::pdf_bytes(), 3, {}, setup_with(jobs));
  service.submit({image(0)});
  EXPECT_EQ(collect(service, 1).size(), 1u);
  std::vector<WorkerHandle> handles = service.shutdown();
  EXPECT_EQ(handles.size(), 3u);
  EXPECT_TRUE(eventually([&] { return prune_finished(handles) == 0; }));
}

// Its owner waits for the workers of a service it shut down: those whose
// jobs return are joined, with nothing of theirs still running after.
TEST(RenderService, JoinWithinJoinsWorkersWhoseJobsReturn) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(0, Behaviour::UntilCancelled);
  jobs->set(1, Behaviour::UntilCancelled);
  RenderService service(FakeJobs::pdf_bytes(), 3, {}, setup_with(jobs));
  service.submit({image(0), image(1)});
  ASSERT_TRUE(eventually([&] { return jobs->running() == 2; }));
  // The limit only guards against a hang: it returns once all have ended.
  EXPECT_EQ(join_within(service.shutdown(), std::chrono::seconds(testkit::scaled_seconds(120))), 0u);
  EXPECT_EQ(jobs->running(), 0);
  EXPECT_TRUE(jobs->saw_cancel(0));
  EXPECT_TRUE(jobs->saw_cancel(1));
}

// ... and one whose job never returns is left running once the limit has
// passed, so that it cannot keep its owner from going.
TEST(RenderService, JoinWithinLeavesAWorkerWhoseJobNeverReturns) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(0, Behaviour::Hang);
  RenderService service(FakeJobs::pdf_bytes(), 1, {}, setup_with(jobs));
  service.submit({image(0)});
  ASSERT_TRUE(eventually([&] { return jobs->running() == 1; }));
  std::vector<WorkerHandle> handles = service.shutdown();
  ASSERT_EQ(handles.size(), 1u);
  // A limit of zero does not wait at all, and the one worker is counted as left behind. Its job is
  // still running afterwards, which shows that it was let go and not stopped.
  EXPECT_EQ(join_within(std::move(handles), std::chrono::milliseconds(0)), 1u);
  EXPECT_EQ(jobs->running(), 1);
  jobs->hang_gate().open();  // the detached worker ends on its own
}

TEST(RenderService, WorkersWaitingForTheSharedParseEndWhenTheServiceGoes) {
  const auto jobs = std::make_shared<FakeJobs>();
  test::Gate& parse_gate = jobs->hold_parses();
  // Declared outside the block so that the handles outlive the service. The workers go on ending
  // after it has been destroyed and may not depend on it.
  std::vector<WorkerHandle> handles;
  {
    RenderService service(FakeJobs::pdf_bytes(), 3, {}, setup_with(jobs));
    service.submit({image(0), image(1), image(2)});
    ASSERT_TRUE(eventually([&] { return jobs->parses_started() == 1; }));
    handles = service.shutdown();
  }
  // The two waiting workers end; the one parsing ends once its parse returns.
  EXPECT_TRUE(eventually([&] { return prune_finished(handles) == 1; }));
  parse_gate.open();
  // Joining cannot hang here, because the open gate lets the last parse return. That no job ran
  // shows that the worker noticed the shutdown after its parse and did not start on the submitted
  // list.
  for (WorkerHandle& handle : handles) handle.join();
  EXPECT_TRUE(jobs->runs().empty());
}

// The child side: drops a service whose only job never returns, then ends
// the process.
TEST(RenderServiceChild, DropWithAStuckJob) {
  // The variable is set by the parent test below. In an ordinary run the test is skipped, since it
  // leaves a thread that is stuck for good.
  if (!std::getenv("VL_RENDER_STUCK_CHILD")) GTEST_SKIP() << "only run as a child of the service tests";
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(0, Behaviour::Hang);
  RenderService service(FakeJobs::pdf_bytes(), 1, {}, setup_with(jobs));
  service.submit({image(0)});
  // The service is destroyed on return with its job still hanging and the gate closed. A
  // destructor that joined the worker would block here, and the parent would see the child fail to
  // finish.
  ASSERT_TRUE(eventually([&] { return jobs->running() == 1; }));
}

TEST(RenderService, AStuckWorkerDoesNotKeepTheProcessFromEnding) {
  const testkit::ProcessResult child =
      testkit::run_test_in_child("RenderServiceChild.DropWithAStuckJob", {"VL_RENDER_STUCK_CHILD=1"}, 120);
  EXPECT_TRUE(child.ok()) << child.describe() << ": " << child.err;
  // A clean exit is not enough, because a skipped test exits cleanly too. Only a test that really
  // ran is counted in this line; after a skip it would say 0 tests.
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test."), std::string::npos) << child.out;
}

// Time limits, with a limit short enough for a test and long enough that a
// job that does not hang never reaches it, even on a slow or sanitized build.
const std::chrono::milliseconds kShortLimit{1000 * testkit::time_limit_scale()};

// Page 1 uses up two workers, one on the shared parse and one on a fresh parse, and each is
// replaced so that pages 0, 2 and 3 still come through.
TEST(RenderTimeLimits, StuckPageIsAnsweredWhileTheRestRenders) {
  const auto jobs = std::make_shared<FakeJobs>();
  jobs->set(1, Behaviour::Hang);
  RenderService service(FakeJobs::pdf_bytes(), 2, {}, ServiceSetup{jobs, kShortLimit, nullptr});
  service.submit({image(0), image(1), image(2), image(3)});
  const std::vector<PageImage> answers = collect(service, 4);
  ASSERT_EQ(answers.size(), 4u);
  for (const std::uint64_t page : {0, 2, 3}) EXPECT_TRUE(answer_for(answers, image(page)).ok()) << page;
  // Abandoned on the shared parse, run once more on a fresh parse, then answered.
  EXPECT_EQ(answer_for(answers, image(1)).error, message::took_too_long(image(1), kShortLimit));
  // Collects the parse numbers in the order of the runs, so the first entry is the shared parse
  // and the second the private one made for the retry.
  std::vector<int> parses_of_page_1;
  for (const test::Run& run : jobs->runs()) {
    if (run.page == 1) parses_of_page_1.push_back(run.parse);
  }
  ASSERT_EQ(parses_of_page_1.size(), 2u);
  EXPECT_EQ(parses_of_page_1[0], 1);
  EXPECT_GT(parses_of_page_1[1], 1);

  // Later image requests for that page are skipped; its text still comes.
  RenderRequest again = image(1);
  again.tag = 9;
  service.submit({again, text_of(1)});
  const std::vector<PageImage> later = collect(service, 2);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(answer_for(later, again).error, "page 2 was skipped earlier because rendering failed or took too long");
  ASSERT_NE(answer_for(later, text_of(1)).text, nullptr) << answer_for(later, text_of(1)).error.value_or("");
  EXPECT_EQ(answer_for(later, text_of(1)).text->text(), "p1");

  // Two stuck threads and two replacements; the stuck ones end without
  // handing anything in once their jobs return.
  EXPECT_EQ(service.running_workers(), 4u);
  jobs->hang_gate().open();
  // The count falls from 4 to the 2 replacements. The poll after it shows that the late results of
  // the abandoned jobs were thrown away; page 1 had already been answered.
  EXPECT_TRUE(eventually([&] { return service.running_workers() == 2; }));
  EXPECT_FALSE(service.poll());
}

TEST(RenderTimeLimits, WaitingForTheParseIsNotTimed) {
  const auto jobs = std::make_shared<FakeJobs>();
  test::Gate& parse_gate = jobs->hold_parses();
  RenderService service(FakeJobs::pdf_bytes(), 1, {}, ServiceSetup{jobs, kShortLimit, nullptr});
  service.submit({image(0)});
  // The parse is held past the limit: only the job itself is timed.
  const auto until = std::chrono::steady_clock::now() + 2 * kShortLimit;
  while (std::chrono::steady_clock::now() < until) {
    EXPECT_FALSE(service.poll());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  parse_gate.open();
  const std::vector<PageImage> answers = collect(service, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].ok());
  EXPECT_EQ(service.running_workers(), 1u);  // never abandoned, never replaced
}

// The replacements are limited. Pages 0 and 1 hang on the shared parse, then again on fresh ones,
// which makes 4 runs and 4 abandoned threads. Pages 2 to 5 never start and get the error that asks
// for the document to be reopened, so the caller is not left waiting for answers.
TEST(RenderTimeLimits, WhenEveryWorkerTimedOutEachPollAnswersOneRequest) {
  const auto jobs = std::make_shared<FakeJobs>();
  for (std::uint64_t page = 0; page < 6; ++page) jobs->set(page, Behaviour::Hang);
  RenderService service(FakeJobs::pdf_bytes(), 2, {}, ServiceSetup{jobs, kShortLimit, nullptr});
  service.submit({image(0), image(1), image(2), image(3), image(4), image(5)});
  const std::vector<PageImage> answers = collect(service, 6);
  ASSERT_EQ(answers.size(), 6u);
  std::size_t too_long = 0;
  std::size_t exhausted = 0;
  for (const PageImage& a : answers) {
    ASSERT_TRUE(a.error);
    if (a.error->find("took longer than") != std::string::npos) ++too_long;
    if (*a.error == "all render workers exceeded their time limits; close and reopen the document to try again") {
      ++exhausted;
    }
  }
  EXPECT_EQ(too_long, 2u);   // the first two pages, each tried on the shared and on a private parse
  EXPECT_EQ(exhausted, 4u);  // 2 workers + 2 replacements abandoned: the rest is answered at once
  EXPECT_EQ(jobs->runs().size(), 4u);
  jobs->hang_gate().open();
  // Unlike the case with one stuck page, the count falls to 0: no further replacements were
  // started once the allowance was used up.
  EXPECT_TRUE(eventually([&] { return service.running_workers() == 0; }));
}

}  // namespace
}  // namespace vl::render::raster
