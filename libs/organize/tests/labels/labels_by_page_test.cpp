// Page edits on labelled documents, the cases the edit table of the engine
// does not reach: labels without numbers, numbers at their limit, label
// trees that can't be read and edits that leave every label in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "organize/labels.hpp"
#include "organize/page_edits.hpp"
#include "test_document.hpp"

namespace vl::organize {
namespace {

using test::entry;
using test::obj;
using Indices = std::vector<std::uint64_t>;

// Each page's label as our reader gives it.
std::vector<std::string> labels_of(const cos::Document& document) {
  std::vector<std::string> out;
  const auto ranges = labels::read_page_labels(document);
  const auto count = page_count(document);
  if (!ranges.ok() || !count.ok()) return {"unreadable"};
  for (std::uint64_t page = 0; page < *count; ++page) {
    const labels::LabelRange* range = nullptr;
    for (const labels::LabelRange& r : *ranges) {
      if (r.start <= page) range = &r;
    }
    out.push_back(range ? labels::label_of_page(*range, page).value_or("?") : std::to_string(page + 1));
  }
  return out;
}

TEST(LabelsByPage, EditsOfLabelledDocuments) {
  struct Case {
    const char* name;
    std::string nums;  // the /Nums array of a three-page document
    std::function<base::Status<Error>(cos::Document&)> edit;
    std::vector<std::string> labels;  // none: /PageLabels left as it was
  };
  const auto blank_at = [](std::uint64_t position) {
    return [position](cos::Document& d) -> base::Status<Error> {
      VL_CHECK(insert_blank_page(d, position, 612, 792));
      return base::ok_status<Error>();
    };
  };
  const Case cases[] = {
      // A page without a number continues a range of them that ends there.
      {"blank after a cover", "0 << /P (Cover) >> 1 << /S /D >>", blank_at(1), {"Cover", "Cover", "1", "2"}},
      // The largest first number a file may state; beyond it the range
      // starts at 1.
      {"blank after the largest first number",
       "0 << /S /D /St 2147483647 >> 1 << /S /r >>",
       blank_at(1),
       {"2147483647", "2147483648", "i", "ii"}},
      {"blank after a first number read as 1",
       "0 << /S /D /St 2147483648 >> 1 << /S /r >>",
       blank_at(1),
       {"1", "2", "i", "ii"}},
      {"blank inside a range", "0 << /S /D /St 7 >>", blank_at(1), {"7", "2", "8", "9"}},
      // Pages before the first range keep the numbers they showed.
      {"delete before the first range",
       "2 << /S /A >>",
       [](cos::Document& d) { return delete_pages(d, Indices{0}); },
       {"2", "A"}},
      // Every page keeps its place, so the ranges stay as stored.
      {"delete the last page", "0 << /S /r >>", [](cos::Document& d) { return delete_pages(d, Indices{2}); }, {}},
      {"move a page onto itself",
       "0 << /S /r >> 1 << /S /D >>",
       [](cos::Document& d) { return move_pages(d, Indices{1}, 1); },
       {}},
      {"replace a page",
       "0 << /S /r >> 1 << /S /D >>",
       [](cos::Document& d) { return replace_pages(d, Indices{1}, test::pages_document(1), Indices{0}); },
       {}},
      // A tree that can't be read stays as it is and the edit goes on.
      {"a cyclic tree",
       "0 << /S /r >> ] /Kids [ 20 0 R",
       [](cos::Document& d) { return delete_pages(d, Indices{0}); },
       {}},
  };
  for (const Case& c : cases) {
    cos::Document doc = test::pages_document(3, obj(20, "<< /Nums [" + c.nums + "] >>"), "/PageLabels 20 0 R");
    ASSERT_TRUE(c.edit(doc).ok()) << c.name;
    if (c.labels.empty()) {
      EXPECT_EQ(entry(doc, 1, "PageLabels"), "20 0 R") << c.name;
    } else {
      EXPECT_EQ(labels_of(doc), c.labels) << c.name;
    }
  }
}

}  // namespace
}  // namespace vl::organize
