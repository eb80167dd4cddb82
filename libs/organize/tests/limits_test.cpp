// The bounds a hostile file meets, as promised to users. Most are also
// shown at their edge by the tests of the readers; a page tree of a million
// nodes is too large to build in a unit test, so its bound is pinned here.
#include "organize/limits.hpp"

#include <gtest/gtest.h>

#include "cos/limits.hpp"
#include "model/limits.hpp"

namespace vl::organize {
namespace {

TEST(Limits, PromisedBounds) {
  struct Row {
    const char* what;
    double value;
    double promised;
  };
  const Row rows[] = {
      {"page-tree nodes one walk visits", static_cast<double>(model::kMaxPageTreeNodes), 1'000'000},
      {"name-tree levels below the root", static_cast<double>(kMaxNameTreeDepth), 32},
      {"steps from a bookmark to its page", static_cast<double>(kMaxDestinationDepth), 8},
      {"work units of one number-tree read", static_cast<double>(model::kNumberTreeBudget), 200'000},
      {"deepest number-tree node with kids", static_cast<double>(model::kMaxNumberTreeDepth), 32},
      {"references in one number-tree chain", static_cast<double>(cos::kMaxReferenceChain), 32},
      {"bytes of a page label", static_cast<double>(kMaxLabelBytes), 1024},
      {"raw bytes of a label prefix", static_cast<double>(model::kMaxRawLabelPrefix), 2050},
      {"label ranges written (exclusive)", static_cast<double>(kMaxLabelRanges), 200'000},
      {"largest label start page", static_cast<double>(kMaxLabelStart), 9223372036854775807.0},
      {"steps from a copied link to its page", static_cast<double>(kMaxCopiedDestinationDepth) + 1, 5},
      {"levels of a copied outline below its source item", static_cast<double>(kMaxCopiedOutlineDepth) + 1, 33},
      {"bookmarks copied from one source", static_cast<double>(kCopiedOutlineBudget), 10'000},
      {"levels of forms pruning reads", static_cast<double>(kMaxPruneFormDepth), 8},
      {"deduplication passes", static_cast<double>(kMaxDedupePasses), 16},
      {"bytes a PDF/X profile or packet decodes to", static_cast<double>(kPdfxDecodeLimit), 67'108'864},
      {"smallest page box side (points)", kMinBoxSize, 1},
      {"smallest opening zoom", kMinOpenZoom, 0.01},
      {"largest opening zoom", kMaxOpenZoom, 64},
  };
  for (const Row& row : rows) EXPECT_EQ(row.value, row.promised) << row.what;
}

}  // namespace
}  // namespace vl::organize
