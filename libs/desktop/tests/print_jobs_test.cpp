// The printing threads as the UI thread polls them: a job's result, or
// its end without one, is reported once and the job leaves the list; a
// listing that ends without printers ends the waiting all the same.
#include "desktop/print_ui/print_jobs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <thread>

namespace vl::desktop::print_ui {
namespace {

// Polls until every job has ended (the threads finish at once).
std::vector<FinishedJob> finished(PrintJobs& jobs) {
  std::vector<FinishedJob> all;
  for (int attempt = 0; attempt < 500 && jobs.running() > 0; ++attempt) {
    for (FinishedJob& job : jobs.take_finished()) all.push_back(std::move(job));
    if (jobs.running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return all;
}

std::optional<PrintJobs::ListingEnd> listed(PrintJobs& jobs) {
  for (int attempt = 0; attempt < 500; ++attempt) {
    if (std::optional<PrintJobs::ListingEnd> end = jobs.take_listing()) return end;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

TEST(PrintJobs, EachJobReportsOnceEvenWhenItsThreadEndsWithoutAResult) {
  const Spooler spooler = [](base::ByteVec pdf, print::PrintJob job) -> base::Result<std::string, std::string> {
    if (job.title == "throws") throw std::runtime_error("lost");
    if (pdf.empty()) return base::err(std::string("refused"));
    return std::string("spooled");
  };
  PrintJobs jobs([] { return std::vector<print::Printer>{}; }, spooler);
  print::PrintJob good, broken;
  broken.title = "throws";
  jobs.start("a", base::ByteVec{1}, good, nullptr);
  jobs.start("b", base::ByteVec{}, good, nullptr);
  jobs.start("c", base::ByteVec{1}, broken, nullptr);
  std::map<std::string, std::string> reports;
  for (const FinishedJob& job : finished(jobs)) {
    EXPECT_TRUE(reports.emplace(job.printer, job.result.ok() ? job.result.value() : job.result.error()).second)
        << job.printer << " reported twice";
  }
  EXPECT_EQ(jobs.running(), 0u);
  EXPECT_EQ(reports, (std::map<std::string, std::string>{{"a", "spooled"}, {"b", "refused"}, {"c", kJobStopped}}));
}

TEST(PrintJobs, AListingEndsWithItsPrintersOrWithoutAny) {
  int calls = 0;
  PrintJobs jobs(
      [&calls]() -> std::vector<print::Printer> {
        if (calls++ > 0) throw std::runtime_error("no spooler");
        return {{"office", true}};
      },
      nullptr);
  EXPECT_FALSE(jobs.take_listing()) << "none started";
  jobs.list_printers(nullptr);
  std::optional<PrintJobs::ListingEnd> first = listed(jobs);
  ASSERT_TRUE(first && first->printers);
  EXPECT_EQ(first->printers->size(), 1u);
  EXPECT_FALSE(jobs.listing());

  jobs.list_printers(nullptr);
  std::optional<PrintJobs::ListingEnd> second = listed(jobs);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->printers);
  EXPECT_FALSE(jobs.listing()) << "a new listing may start";
}

}  // namespace
}  // namespace vl::desktop::print_ui
