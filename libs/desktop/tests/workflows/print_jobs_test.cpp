// The printing jobs as the UI thread takes them: a job's result, or its end
// without one, is reported once and frees its slot; a listing that ends
// without printers ends the waiting all the same.
#include "workflows/print/print_jobs.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"

namespace vl::desktop::print_ui {
namespace {

// Waits for the jobs and takes what they delivered, on this thread.
void settle(Jobs& jobs, Inbox& inbox, App& app) {
  // Fails unless the jobs end within the limit of 10. Draining comes after that, because reports
  // reach their callbacks here and not on the job's thread.
  ASSERT_TRUE(jobs.settle(10));
  inbox.drain(app.ctx());
}

// Three jobs cover the three ways to end: a value, an error and an exception. All are started
// before any is settled, so each start has to be accepted without waiting for the earlier reports.
TEST(PrintJobs, EachJobReportsOnceEvenWhenItsThreadEndsWithoutAResult) {
  // The title is looked at before the bytes: "c" throws although it has a byte to print, while "b"
  // passes the title check and is refused for its empty pdf.
  const Spooler spooler = [](base::ByteVec pdf, print::PrintJob job) -> base::Result<std::string, std::string> {
    if (job.title == "throws") throw std::runtime_error("lost");
    if (pdf.empty()) return base::err(std::string("refused"));
    return std::string("spooled");
  };
  App app{register_units};
  Inbox inbox;
  Jobs jobs(inbox);
  PrintJobs printing([] { return std::vector<print::Printer>{}; }, spooler);
  print::PrintJob good, broken;
  broken.title = "throws";
  std::map<std::string, std::string> reports;
  const auto report = [&](Ctx&, FinishedJob job) {
    // emplace refuses a key that is already there, so a second report for a printer fails here
    // instead of silently replacing the first.
    EXPECT_TRUE(reports.emplace(job.printer, job.result.ok() ? job.result.value() : job.result.error()).second)
        << job.printer << " reported twice";
  };
  ASSERT_TRUE(printing.start(jobs, "a", base::ByteVec{1}, good, report).ok());
  ASSERT_TRUE(printing.start(jobs, "b", base::ByteVec{}, good, report).ok());
  ASSERT_TRUE(printing.start(jobs, "c", base::ByteVec{1}, broken, report).ok());
  settle(jobs, inbox, app);
  EXPECT_FALSE(jobs.running());
  // Comparing the whole map also catches a missing report. For "c" the text is kJobStopped, not
  // the "lost" carried by the exception.
  EXPECT_EQ(reports, (std::map<std::string, std::string>{{"a", "spooled"}, {"b", "refused"}, {"c", kJobStopped}}));
}

TEST(PrintJobs, AListingEndsWithItsPrintersOrWithoutAny) {
  int calls = 0;
  App app{register_units};
  Inbox inbox;
  Jobs jobs(inbox);
  PrintJobs printing(
      [&calls]() -> std::vector<print::Printer> {
        // Only the first call returns a printer. A needless second listing would therefore throw,
        // and the test would notice it.
        if (calls++ > 0) throw std::runtime_error("no spooler");
        return {{"office", true}};
      },
      nullptr);
  EXPECT_FALSE(PrintJobs::listing(jobs)) << "none started";
  std::vector<std::optional<std::vector<print::Printer>>> heard;
  const auto listed = [&](Ctx&, std::optional<std::vector<print::Printer>> printers) {
    heard.push_back(std::move(printers));
  };
  ASSERT_TRUE(printing.list_printers(jobs, listed).ok());
  EXPECT_TRUE(PrintJobs::listing(jobs));
  // Accepted while the first listing is pending, yet it adds no answer of its own: one settle
  // later heard holds one entry, not two.
  ASSERT_TRUE(printing.list_printers(jobs, listed).ok()) << "the running listing answers";
  settle(jobs, inbox, app);
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_TRUE(heard[0]);
  EXPECT_EQ(heard[0]->size(), 1u);
  EXPECT_FALSE(PrintJobs::listing(jobs));

  ASSERT_TRUE(printing.list_printers(jobs, listed).ok());
  settle(jobs, inbox, app);
  ASSERT_EQ(heard.size(), 2u);
  // A listing that threw is heard as an empty optional, which differs from a list with no printers
  // in it.
  EXPECT_FALSE(heard[1]);
  EXPECT_FALSE(PrintJobs::listing(jobs)) << "a new listing may start";
}

}  // namespace
}  // namespace vl::desktop::print_ui
