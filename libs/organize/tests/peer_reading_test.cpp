// Bookmarks, page labels and page boxes as qpdf and mutool read them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "organize/boxes.hpp"
#include "organize/labels.hpp"
#include "organize/outline.hpp"
#include "organize/page_edits.hpp"
#include "peer_support.hpp"

namespace vl::organize {
namespace {

using Indices = std::vector<std::uint64_t>;

// Asks qpdf for a single top-level key and returns a copy of its value. Exit code 3 means warnings
// and still comes with usable output.
nlohmann::json qpdf_json(const test::fs::path& pdf, const std::string& key) {
  const testkit::ProcessResult json = test::run({"qpdf", "--json", "--json-key=" + key, pdf.string()});
  EXPECT_TRUE(json.exited_with(0) || json.exited_with(3)) << json.describe();
  return nlohmann::json::parse(json.out, nullptr, false)[key];
}

TEST(OutlineReadByQpdf, LoopingOutlineListsEveryBookmarkOnce) {
  VL_SKIP_WITHOUT_PEERS("qpdf");
  const test::fs::path file = test::corpus_file("qpdf__outlines-with-loop.pdf");
  // qpdf lists an item again where a chain loops back to it; each object
  // counts at its first place.
  std::vector<std::string> theirs;
  std::set<std::string> seen;
  // Holds pointers into the parsed JSON, which therefore has to outlive the loop and stay
  // unchanged.
  std::vector<const nlohmann::json*> stack;
  const nlohmann::json outlines = qpdf_json(file, "outlines");
  // Pushed in reverse so that the first bookmark is popped first. With the kids handled the same
  // way, the walk yields each item before its children, in reading order.
  for (auto it = outlines.rbegin(); it != outlines.rend(); ++it) stack.push_back(&*it);
  while (!stack.empty()) {
    const nlohmann::json& item = *stack.back();
    stack.pop_back();
    // The insertion succeeds the first time an object is met, so a later listing of the same
    // object adds no line.
    if (seen.insert(item["object"].get<std::string>()).second) {
      // qpdf counts destination pages from 1; the index on our side starts at 0.
      theirs.push_back(item["title"].get<std::string>() + " @" +
                       std::to_string(item["destpageposfrom1"].get<int>() - 1));
    }
    // The kids of a repeated item are pushed as well. The walk still ends, because the JSON is a
    // finite tree even where the outline loops.
    for (auto kid = item["kids"].rbegin(); kid != item["kids"].rend(); ++kid) stack.push_back(&*kid);
  }
  // Makes sure the walk found bookmarks, so the final comparison is not between two nearly empty
  // lists.
  ASSERT_GE(theirs.size(), 8u);

  const cos::Document doc = test::load_file(file);
  std::vector<std::string> ours;
  for (const outline::OutlineItem& item : outline::read_outline(doc, 1000, 0).items) {
    // A bookmark without a page gets a word that can't equal a number from qpdf.
    ours.push_back(item.title + " @" + (item.page ? std::to_string(*item.page) : "none"));
  }
  EXPECT_EQ(ours, theirs);
}

TEST(LabelsReadByQpdf, WrittenRangesReadBackTheSame) {
  VL_SKIP_WITHOUT_PEERS("qpdf");
  using S = labels::LabelStyle;
  cos::Document doc = cos::Document::new_document();
  // Each insertion index equals the current page count, so the pages are appended one after
  // another.
  for (std::uint64_t i = 0; i < 10; ++i) ASSERT_TRUE(insert_blank_page(doc, i, 612, 792).ok());
  ASSERT_TRUE(labels::set_page_labels(doc, 0, 2, S::LowerRoman, "", 1).ok());
  // Letter labels double up after Z: 27 is AA and 28 is BB, which gives App-AA and App-BB.
  ASSERT_TRUE(labels::set_page_labels(doc, 5, 6, S::UpperAlpha, "App-", 27).ok());
  ASSERT_TRUE(labels::set_page_labels(doc, 7, 7, S::None, "Cover", 1).ok());
  // The prefix is é in UTF-8, so the round trip also covers text outside ASCII.
  ASSERT_TRUE(labels::set_page_labels(doc, 9, 9, S::Decimal, "\xC3\xA9-", 4).ok());
  const auto ranges = labels::read_page_labels(doc);
  ASSERT_TRUE(ranges.ok());
  // i ii iii 4 5 App-AA App-BB Cover 9 é-4
  ASSERT_EQ(ranges->size(), 6u);

  const testkit::ScratchDir dir;
  ASSERT_TRUE(test::save_to(doc, dir / "labels.pdf"));
  test::expect_qpdf_check(dir / "labels.pdf");
  std::vector<labels::LabelRange> theirs;
  for (const nlohmann::json& entry : qpdf_json(dir / "labels.pdf", "pagelabels")) {
    const nlohmann::json& label = entry["label"];
    // Starts from the values that hold when a key is absent: no prefix, first number 1 and no
    // style. A label dictionary may leave out any of the three.
    labels::LabelRange range{"", entry["index"].get<std::uint64_t>(), 1, S::None};
    if (label.contains("/S")) {
      // Drops the slash that qpdf puts before a name.
      const std::string name = label["/S"].get<std::string>().substr(1);
      range.style = labels::style_from_name(base::as_bytes(name));
    }
    if (label.contains("/St")) range.first = label["/St"].get<std::uint32_t>();
    if (label.contains("/P")) range.prefix = label["/P"].get<std::string>().substr(2);  // "u:" text
    theirs.push_back(range);
  }
  EXPECT_EQ(theirs, *ranges);
}

// mutool pages: each page's boxes as "Kind l b r t".
std::map<int, std::set<std::string>> mutool_boxes(const test::fs::path& pdf) {
  const testkit::ProcessResult pages = test::run({"mutool", "pages", pdf.string()});
  EXPECT_TRUE(pages.ok()) << pages.describe() << "\n" << pages.err;
  std::map<int, std::set<std::string>> boxes;
  std::istringstream lines(pages.out);
  // Kept across lines: a page line sets it, and the box lines that follow are filed under that
  // number.
  int page = 0;
  for (std::string line; std::getline(lines, line);) {
    char kind[16] = {};
    double l = 0, b = 0, r = 0, t = 0;
    if (std::sscanf(line.c_str(), "<page pagenum=\"%d\"", &page) == 1) continue;
    // The width of 15 leaves room for the terminator in the 16-byte buffer. Only a line that
    // yields all five values is a box; <MediaBox l="0" b="0" r="612" t="792" becomes "MediaBox 0 0
    // 612 792".
    if (std::sscanf(line.c_str(), "<%15[A-Za-z] l=\"%lf\" b=\"%lf\" r=\"%lf\" t=\"%lf\"", kind, &l, &b, &r, &t) == 5) {
      char text[128];
      std::snprintf(text, sizeof text, "%s %g %g %g %g", kind, l, b, r, t);
      boxes[page].insert(text);
    }
  }
  return boxes;
}

std::string box_text(std::string_view kind, const cos::Rect& r) {
  char text[128];
  // Must use the same format as the mutool lines, since boxes are compared as text; %g prints
  // 100.5 as such and 612.0 as 612.
  std::snprintf(text, sizeof text, "%s %g %g %g %g", std::string(kind).c_str(), r.x0, r.y0, r.x1, r.y1);
  return text;
}

TEST(BoxesReadByMutool, SetBoxesReadBackTheSame) {
  VL_SKIP_WITHOUT_PEERS("mutool", "qpdf");
  using boxes::BoxChange;
  using boxes::BoxKind;
  cos::Document doc = test::load_file(test::corpus_file("qpdf__boxes.pdf"));
  ASSERT_TRUE(boxes::set_page_boxes(doc, Indices{0, 4}, BoxKind::CropBox, BoxChange::Margins{36, 18, 36, 18}).ok());
  // The corners are given upper right first; the box is expected back in order, as 100 100.5 500
  // 700.
  ASSERT_TRUE(boxes::set_page_boxes(doc, Indices{1}, BoxKind::TrimBox, BoxChange::Rect{500, 700, 100, 100.5}).ok());
  ASSERT_TRUE(boxes::set_page_boxes(doc, Indices{2, 3}, BoxKind::ArtBox, BoxChange::Rect{50, 60, 300, 400}).ok());
  ASSERT_TRUE(boxes::set_page_boxes(doc, Indices{5}, BoxKind::MediaBox, BoxChange::Rect{5, 10, 600, 780}).ok());
  ASSERT_TRUE(boxes::set_page_boxes(doc, Indices{6}, BoxKind::CropBox, BoxChange::Remove{}).ok());
  const testkit::ScratchDir dir;
  ASSERT_TRUE(test::save_to(doc, dir / "boxes.pdf"));
  test::expect_qpdf_check(dir / "boxes.pdf");

  const cos::Document saved = test::load_file(dir / "boxes.pdf");
  const auto ours = boxes::page_boxes(saved);
  ASSERT_TRUE(ours.ok());
  const std::map<int, std::set<std::string>> theirs = mutool_boxes(dir / "boxes.pdf");
  // The map gets a page when its first box is read, so equal sizes mean that mutool reported at
  // least one box for as many pages as ours.
  ASSERT_EQ(theirs.size(), ours->size());
  for (std::size_t i = 0; i < ours->size(); ++i) {
    const boxes::PageBoxes& b = (*ours)[i];
    // mutool lists the boxes a page has, as stored; each must read as ours
    // does (every box here lies inside its media box).
    const std::map<std::string, cos::Rect> by_kind{
        {"MediaBox", b.media}, {"CropBox", b.crop}, {"BleedBox", b.bleed}, {"TrimBox", b.trim}, {"ArtBox", b.art}};
    // mutool numbers pages from 1, and at() throws for a missing page instead of adding an empty
    // set that would pass unnoticed.
    const std::set<std::string>& listed = theirs.at(static_cast<int>(i + 1));
    for (const std::string& line : listed) {
      const std::string kind = line.substr(0, line.find(' '));
      ASSERT_TRUE(by_kind.contains(kind)) << line;
      EXPECT_EQ(line, box_text(kind, by_kind.at(kind))) << "page " << i + 1;
    }
  }
  // Fixed values check the edits themselves, as the loop above shows only that both readers agree.
  // Margins of 36 at the sides and 18 at top and bottom turn 0 0 612 792 into 36 18 576 774. The
  // keys are one higher than the indices passed to the edits.
  EXPECT_TRUE(theirs.at(1).contains("CropBox 36 18 576 774"));
  EXPECT_TRUE(theirs.at(2).contains("TrimBox 100 100.5 500 700"));
  EXPECT_TRUE(theirs.at(3).contains("ArtBox 50 60 300 400"));
  EXPECT_TRUE(theirs.at(6).contains("MediaBox 5 10 600 780"));
  EXPECT_TRUE(theirs.at(7).contains("CropBox -10 -20 642 832"));  // removed: the media box
}

}  // namespace
}  // namespace vl::organize
