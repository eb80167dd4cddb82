// Every page of the corpus: parse, write, parse again; splice the page's
// streams back unchanged and with every operation rewritten.

#include <gtest/gtest.h>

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
#include "reference_reader.hpp"
#include "test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::content {
namespace {

// The faults found on one page, one line each; empty when it is sound.
std::string check_page(const test::QdfPage& page) {
  std::ostringstream faults;
  const auto fault = [&](std::string_view what) { faults << "page " << page.number << ": " << what << '\n'; };

  std::vector<base::ByteSpan> spans(page.streams.begin(), page.streams.end());
  const SourceMap map(spans);
  // The reader's fast paths read exactly what the object parser reads.
  if (const auto same = test::identical(map.text()); !same) fault(std::string("reader differs: ") + same.message());
  const auto r = test::round_trip(map.text());
  if (r.second_written != r.first_written) fault("second writing differs from the first");
  if (r.second.dropped != 0) fault("the written form drops " + std::to_string(r.second.dropped));
  if (r.second.operations.size() != r.first.operations.size()) fault("operation count changed");

  // Spans are ordered, inside the text, and end with their operator.
  std::size_t previous_end = 0;
  for (const OperationView op : r.first.operations) {
    if (op.start() < previous_end || op.end() < op.start() || op.end() > map.text().size()) {
      fault("bad span " + std::to_string(op.start()) + "-" + std::to_string(op.end()));
      break;
    }
    previous_end = op.end();
    const std::string_view text = base::as_chars(map.text());
    const std::string_view keyword = op.keyword();
    if (!op.inline_image() && text.substr(op.end() - keyword.size(), keyword.size()) != keyword) {
      fault("span does not end with its operator " + std::string(keyword));
      break;
    }
  }

  // Splicing nothing gives the streams back.
  const std::vector<base::ByteVec> same = map.splice({});
  if (same != page.streams) fault("splice without edits changed the streams");

  // Every operation replaced by its written form: the streams still hold
  // the same operations.
  std::vector<Replacement> edits;
  for (const OperationView op : r.first.operations) {
    base::ByteVec bytes;
    op.write(bytes);
    edits.push_back(Replacement{op.start(), op.end(), std::move(bytes)});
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

TEST(Corpus, EveryPageRoundTripsAndSplicesBack) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  std::string dir_template = (std::filesystem::temp_directory_path() / "content-corpus-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir_template.data()), nullptr);
  const std::string work_dir = dir_template;

  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  std::size_t pages = 0;
  std::size_t operations = 0;
  std::size_t skipped = 0;
  for (const testkit::CorpusFile& file : files) {
    // In a child with a time limit, so that a hang or a crash on one file
    // fails that file instead of the whole run.
    const testkit::ProcessResult r =
        testkit::run_in_child([&] { return check_file(file.path.string(), work_dir); }, {.seconds = 60});
    EXPECT_TRUE(r.ok()) << file.name << ": " << r.describe();
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      std::size_t p = 0;
      std::size_t o = 0;
      if (line == "skipped") {
        ++skipped;
      } else if (std::sscanf(line.c_str(), "pages %zu operations %zu", &p, &o) == 2) {
        pages += p;
        operations += o;
      } else {
        ADD_FAILURE() << file.name << ": " << line;
      }
    }
  }
  std::filesystem::remove_all(work_dir);
  std::cout << files.size() << " files, " << skipped << " rejected by qpdf, " << pages << " pages, " << operations
            << " operations\n";
  EXPECT_GE(pages, 500u) << "too few corpus pages were checked";
}

}  // namespace
}  // namespace vl::content
