// Every page of the corpus: parse, write, parse again; splice the page's
// streams back unchanged and with every operation rewritten.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "content/source_map.hpp"
#include "qdf_pages.hpp"
#include "test_support.hpp"

namespace content {
namespace {


// The faults found on one page, one line each; empty when it is sound.
std::string check_page(const test::QdfPage& page) {
  std::ostringstream faults;
  const auto fault = [&](std::string_view what) { faults << "page " << page.number << ": " << what << '\n'; };

  std::vector<base::ByteSpan> spans(page.streams.begin(), page.streams.end());
  const SourceMap map(spans);
  const auto r = test::round_trip(map.text());
  if (r.second_written != r.first_written) fault("second writing differs from the first");
  if (r.second.dropped != 0) fault("the written form drops " + std::to_string(r.second.dropped));
  if (r.second.operations.size() != r.first.operations.size()) fault("operation count changed");

  // Spans are ordered, inside the text, and end with their operator.
  std::size_t previous_end = 0;
  for (const Operation& op : r.first.operations) {
    if (op.start < previous_end || op.end < op.start || op.end > map.text().size()) {
      fault("bad span " + std::to_string(op.start) + "-" + std::to_string(op.end));
      break;
    }
    previous_end = op.end;
    const std::string_view text = base::as_chars(map.text());
    if (!op.inline_image && text.substr(op.end - op.op.size(), op.op.size()) != op.op) {
      fault("span does not end with its operator " + op.op);
      break;
    }
  }

  // Splicing nothing gives the streams back.
  const std::vector<base::ByteVec> same = map.splice({});
  if (same != page.streams) fault("splice without edits changed the streams");

  // Every operation replaced by its written form: the streams still hold
  // the same operations.
  std::vector<Replacement> edits;
  for (const Operation& op : r.first.operations) {
    base::ByteVec bytes;
    op.write(bytes);
    edits.push_back(Replacement{op.start, op.end, std::move(bytes)});
  }
  const std::vector<base::ByteVec> rewritten = map.splice(edits);
  if (rewritten.size() != page.streams.size()) fault("splice changed the stream count");
  const SourceMap again = SourceMap::from_buffers(rewritten);
  if (test::written(parse(again.text())) != r.first_written) fault("rewritten streams parse differently");
  return faults.str();
}

// One corpus file, checked in this (child) process: a summary line
// "pages N operations M" or fault lines.
std::string check_file(const std::string& pdf, const std::string& work_dir) {
  const auto pages = test::corpus_pages(pdf, work_dir);
  if (!pages) return "skipped\n";
  std::size_t checked = 0;
  std::size_t operations = 0;
  std::string faults;
  for (const test::QdfPage& page : *pages) {
    if (!page.decoded) continue;
    faults += check_page(page);
    ++checked;
    std::vector<base::ByteSpan> spans(page.streams.begin(), page.streams.end());
    operations += parse(SourceMap(spans).text()).operations.size();
  }
  return faults + "pages " + std::to_string(checked) + " operations " + std::to_string(operations) + "\n";
}

struct ChildResult {
  bool finished = false;  // exited normally, within its time
  std::string output;
};

// Runs check_file in a forked child with a time limit, so that a hang or a
// crash on one file fails that file instead of the whole run.
ChildResult check_in_child(const std::string& pdf, const std::string& work_dir) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    close(fds[0]);
    alarm(60);
    const std::string out = check_file(pdf, work_dir);
    std::size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  ChildResult result;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  result.finished = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

TEST(Corpus, EveryPageRoundTripsAndSplicesBack) {
  if (test::run_limited({"qpdf", "--version"}, 10) != 0) GTEST_SKIP() << "qpdf is not installed";
  std::string dir_template = (std::filesystem::temp_directory_path() / "content-corpus-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
  const std::string work_dir = dir_template;

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VL_CORPUS_DIR)) {
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  std::size_t pages = 0;
  std::size_t operations = 0;
  std::size_t skipped = 0;
  for (const auto& file : files) {
    const ChildResult r = check_in_child(file.string(), work_dir);
    EXPECT_TRUE(r.finished) << file.filename() << ": crashed or ran out of time";
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
      std::size_t p = 0;
      std::size_t o = 0;
      if (line == "skipped") {
        ++skipped;
      } else if (std::sscanf(line.c_str(), "pages %zu operations %zu", &p, &o) == 2) {
        pages += p;
        operations += o;
      } else {
        ADD_FAILURE() << file.filename() << ": " << line;
      }
    }
  }
  std::filesystem::remove_all(work_dir);
  std::cout << files.size() << " files, " << skipped << " rejected by qpdf, " << pages
            << " pages, " << operations << " operations\n";
  EXPECT_GE(pages, 500u) << "too few corpus pages were checked";
}

}  // namespace
}  // namespace content
