// Page labels stay with their pages through every edit that reorders,
// removes, adds or copies pages, and through extracting and splitting: the
// saved files read the same labels in qpdf as in our own reader.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "engine_test_support.hpp"
#include "organize/labels.hpp"
#include "organize/pages.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::engine {
namespace {

using organize::labels::LabelRange;
using organize::labels::LabelStyle;
using test::Opened;
using Labels = std::vector<std::string>;

// Five pages labelled i, ii, 1, 2, A-1.
FileBytes labelled_pages() {
  Opened o;
  test::open(o, test::numbered_pages(5));
  EXPECT_EQ(o.apply(NumberPages{"", 0, 1, 1, LabelStyle::LowerRoman}), "ok");
  EXPECT_EQ(o.apply(NumberPages{"", 2, 3, 1, LabelStyle::Decimal}), "ok");
  EXPECT_EQ(o.apply(NumberPages{"A-", 4, 4, 1, LabelStyle::Decimal}), "ok");
  return o.engine.save_full_bytes(o.id).value();
}

// Each page's label under the ranges.
Labels labels_of(const std::vector<LabelRange>& ranges, std::uint64_t pages) {
  Labels labels;
  std::size_t at = 0;
  for (std::uint64_t page = 0; page < pages; ++page) {
    while (at + 1 < ranges.size() && ranges[at + 1].start <= page) ++at;
    if (ranges.empty() || ranges[at].start > page) {
      labels.push_back(std::to_string(page + 1));
      continue;
    }
    auto label = organize::labels::label_of_page(ranges[at], page);
    labels.push_back(label.ok() ? label.value() : "?");
  }
  return labels;
}

// The labels our reader finds in the file.
Labels our_labels(const FileBytes& bytes) {
  auto document = cos::Document::load(bytes);
  if (!document.ok()) return {"unreadable"};
  auto ranges = organize::labels::read_page_labels(*document);
  auto pages = organize::page_count(*document);
  if (!ranges.ok() || !pages.ok()) return {"no labels"};
  return labels_of(*ranges, *pages);
}

// The labels qpdf finds in the file, from its JSON "pagelabels".
Labels qpdf_labels(const FileBytes& bytes) {
  const testkit::ScratchDir dir;
  const std::string path = (dir / "labels.pdf").string();
  testkit::write_file(path, *bytes);
  const testkit::ProcessResult ran = testkit::run_tool({"qpdf", "--json", path});
  EXPECT_TRUE(ran.exited_with(0)) << ran.describe() << ran.err;
  const nlohmann::json json = nlohmann::json::parse(ran.out, nullptr, false);
  std::vector<LabelRange> ranges;
  for (const nlohmann::json& entry : json["pagelabels"]) {
    const nlohmann::json& label = entry["label"];
    LabelRange range{"", entry["index"].get<std::uint64_t>(), 1, LabelStyle::None};
    if (label.contains("/S")) {
      const std::string name = label["/S"].get<std::string>().substr(1);
      range.style = organize::labels::style_from_name(base::as_bytes(name));
    }
    if (label.contains("/St")) range.first = label["/St"].get<std::uint32_t>();
    if (label.contains("/P")) range.prefix = label["/P"].get<std::string>().substr(2);  // "u:" text
    ranges.push_back(range);
  }
  return labels_of(ranges, json["pages"].size());
}

// One edit applied and saved as the command line saves it.
std::function<std::vector<FileBytes>(Opened&)> edited(Edit edit) {
  return [edit](Opened& o) -> std::vector<FileBytes> {
    EXPECT_EQ(o.apply(edit), "ok");
    return {o.engine.save_incremental_bytes(o.id).value()};
  };
}

TEST(LabelsFollowPages, EveryPageEditExtractAndSplit) {
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const FileBytes source = labelled_pages();
  ASSERT_EQ(our_labels(source), (Labels{"i", "ii", "1", "2", "A-1"}));
  const struct {
    const char* name;
    std::function<std::vector<FileBytes>(Opened&)> make;
    std::vector<Labels> labels;  // of each file made
  } rows[] = {
      {"delete page 2", edited(DeletePages{{1}}), {{"i", "1", "2", "A-1"}}},
      // A blank page carries on a range that ends before it, and otherwise
      // shows its position.
      {"insert blank after a range", edited(InsertBlankPage{2, 612, 792}), {{"i", "ii", "iii", "1", "2", "A-1"}}},
      {"insert blank inside a range", edited(InsertBlankPage{1, 612, 792}), {{"i", "2", "ii", "1", "2", "A-1"}}},
      {"insert blank first", edited(InsertBlankPage{0, 612, 792}), {{"1", "i", "ii", "1", "2", "A-1"}}},
      {"insert blank last", edited(InsertBlankPage{5, 612, 792}), {{"i", "ii", "1", "2", "A-1", "A-2"}}},
      // Pages of another file are new pages too; a run of them never repeats
      // a number an old page after it shows.
      {"insert pages of another file after a range",
       edited(InsertPagesFrom{"b.pdf", std::nullopt, test::numbered_pages(2), 2}),
       {{"i", "ii", "iii", "iv", "1", "2", "A-1"}}},
      {"insert pages of another file inside a range",
       edited(InsertPagesFrom{"b.pdf", std::nullopt, test::numbered_pages(2), 1}),
       {{"i", "2", "3", "ii", "1", "2", "A-1"}}},
      {"move page 5 first", edited(MovePages{{4}, 0}), {{"A-1", "i", "ii", "1", "2"}}},
      {"move pages 1 and 3 last", edited(MovePages{{0, 2}, 3}), {{"ii", "2", "A-1", "i", "1"}}},
      {"duplicate pages 2 and 3", edited(DuplicatePages{{1, 2}}), {{"i", "ii", "1", "ii", "1", "2", "A-1"}}},
      {"extract pages 5 and 2",
       [](Opened& o) -> std::vector<FileBytes> {
         return {o.engine.extract_pages(o.id, PageList{4, 1}).value()};
       },
       {{"A-1", "ii"}}},
      {"split before page 3",
       [](Opened& o) {
         const std::vector<SplitPiece> pieces = o.engine.split(o.id, SplitBefore{{2}}).value();
         std::vector<FileBytes> parts;
         for (const SplitPiece& piece : pieces) parts.push_back(piece.bytes);
         return parts;
       },
       {{"i", "ii"}, {"1", "2", "A-1"}}},
  };
  for (const auto& row : rows) {
    Opened o;
    test::open(o, source);
    const std::vector<FileBytes> files = row.make(o);
    ASSERT_EQ(files.size(), row.labels.size()) << row.name;
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(our_labels(files[i]), row.labels[i]) << row.name;
      EXPECT_EQ(qpdf_labels(files[i]), row.labels[i]) << row.name;
    }
  }
  // A document without labels gains none.
  Opened plain;
  test::open(plain, test::numbered_pages(3));
  ASSERT_EQ(plain.apply(MovePages{{0}, 3}), "ok");
  auto saved = cos::Document::load(plain.engine.save_incremental_bytes(plain.id).value());
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE(organize::labels::read_page_labels(*saved).value().empty());
}

}  // namespace
}  // namespace vl::engine
