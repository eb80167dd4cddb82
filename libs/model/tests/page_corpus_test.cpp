// Page count, boxes and rotation of corpus files against poppler's pdfinfo,
// for the files that qpdf checks clean.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "model/page.hpp"
#include "model/page_geometry.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::model {
namespace {

constexpr unsigned kSecondsPerFile = 30;

struct PageFacts {
  cos::Rect media;
  cos::Rect crop;
  int rotation = 0;
};

std::string rect_text(const cos::Rect& r) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f %.2f", r.x0, r.y0, r.x1, r.y1);
  return buf;
}

// "count N" and one line "page i media crop rotation" per page.
std::string our_report(const std::filesystem::path& path) {
  auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(path)));
  if (!loaded.ok()) return "error " + loaded.error().fmt() + "\n";
  const cos::Document& doc = loaded.value();
  const std::vector<Page> list = pages(doc);
  std::string out = "count " + std::to_string(list.size()) + "\n";
  for (std::size_t i = 0; i < list.size(); ++i) {
    const cos::Dictionary& d = list[i].dictionary;
    const cos::Rect media = cos::rect(doc, d, "MediaBox").value_or(kDefaultMediaBox);
    out += "page " + std::to_string(i + 1) + " " + rect_text(media) + " " + rect_text(crop_box(d, doc)) + " " +
           std::to_string(rotation(d, doc)) + "\n";
  }
  return out;
}

// The same facts from pdfinfo -box.
std::map<int, PageFacts> poppler_facts(const std::filesystem::path& path, int count) {
  std::map<int, PageFacts> facts;
  const testkit::ProcessResult pdfinfo = testkit::run_tool(
      {"pdfinfo", "-box", "-f", "1", "-l", std::to_string(count), path.string()}, {.seconds = kSecondsPerFile});
  if (!pdfinfo.ok()) return facts;
  std::istringstream lines(pdfinfo.out);
  for (std::string line; std::getline(lines, line);) {
    int page = 0;
    char what[32] = {};
    cos::Rect r;
    int rot = 0;
    if (std::sscanf(line.c_str(), "Page %d %31[A-Za-z]: %lf %lf %lf %lf", &page, what, &r.x0, &r.y0, &r.x1, &r.y1) ==
        6) {
      if (std::string(what) == "MediaBox") facts[page].media = r;
      if (std::string(what) == "CropBox") facts[page].crop = r;
    } else if (std::sscanf(line.c_str(), "Page %d rot: %d", &page, &rot) == 2) {
      facts[page].rotation = rot;
    }
  }
  return facts;
}

bool near(const cos::Rect& a, const cos::Rect& b) {
  constexpr double kTolerance = 0.011;  // pdfinfo prints two decimals
  return std::abs(a.x0 - b.x0) < kTolerance && std::abs(a.y0 - b.y0) < kTolerance &&
         std::abs(a.x1 - b.x1) < kTolerance && std::abs(a.y1 - b.y1) < kTolerance;
}

// Files whose page tree poppler reads differently by design.
const std::set<std::string> kCountedByPoppler = {
    // /Count says 0 while /Kids holds a page; the walk does not read /Count.
    "qpdf__many-nulls.pdf",
};

bool has_area(const cos::Rect& r) { return r.x1 > r.x0 && r.y1 > r.y0; }

TEST(PagesCorpus, CountBoxesAndRotationAgreeWithPoppler) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  int compared = 0;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (file.qpdf_check != 0 || file.has_kind("needs-password") || kCountedByPoppler.contains(file.name)) {
      continue;
    }
    if (!file.pages) continue;
    const int expected = static_cast<int>(*file.pages);
    SCOPED_TRACE(file.name);

    const auto outcome = testkit::run_in_child([&] { return our_report(file.path); }, {.seconds = kSecondsPerFile});
    ASSERT_TRUE(outcome.ok()) << outcome.describe();
    std::istringstream report(outcome.out);
    std::string word;
    int count = -1;
    report >> word >> count;
    // Files the loader refuses are the loader's tests' concern.
    if (word == "error") {
      std::cout << "[ skipped  ] " << file.name << ": " << outcome.out;
      continue;
    }
    ASSERT_EQ(word, "count") << outcome.out;
    EXPECT_EQ(count, expected);

    const std::map<int, PageFacts> theirs = poppler_facts(file.path, expected);
    for (int i = 0; i < count; ++i) {
      int page = 0;
      PageFacts ours;
      report >> word >> page >> ours.media.x0 >> ours.media.y0 >> ours.media.x1 >> ours.media.y1 >> ours.crop.x0 >>
          ours.crop.y0 >> ours.crop.x1 >> ours.crop.y1 >> ours.rotation;
      const auto found = theirs.find(page);
      if (found == theirs.end()) continue;
      // Poppler replaces a media box without area by US Letter and keeps a
      // crop box that meets the media box only along an edge; the model
      // keeps any four finite numbers as the media box and falls back to it
      // for such a crop box. Boxes without area are not compared.
      if (has_area(ours.media) && has_area(found->second.media)) {
        EXPECT_TRUE(near(ours.media, found->second.media))
            << "page " << page << " media " << rect_text(ours.media) << " vs " << rect_text(found->second.media);
      }
      if (has_area(ours.crop) && has_area(found->second.crop)) {
        EXPECT_TRUE(near(ours.crop, found->second.crop))
            << "page " << page << " crop " << rect_text(ours.crop) << " vs " << rect_text(found->second.crop);
      }
      EXPECT_EQ(ours.rotation, found->second.rotation) << "page " << page;
      ++compared;
    }
  }
  std::cout << "[ compared ] " << compared << "\n";
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace vl::model
