// What a tab holds for the pieces above core: one value per type, made on
// first use (through a const tab too), kept when the tab moves, and
// destroyed once with the tab.
#include "desktop/core/tab_state.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "desktop/doc_view.hpp"

namespace vl::desktop {
namespace {

struct Counted {
  explicit Counted(int* alive = nullptr) : alive(alive) {}
  ~Counted() {
    if (alive) --*alive;
  }
  int* alive = nullptr;
  int value = 0;
};

struct Other {
  int value = 0;
};

TEST(TabState, EachTypeHasOneValueThatMovesWithTheTabAndGoesWithIt) {
  int alive = 0;
  {
    std::vector<DocView> tabs;
    tabs.emplace_back();
    DocView& first = tabs.back();
    Counted& counted = first.held.of<Counted>();
    counted.alive = &alive;
    ++alive;
    counted.value = 7;
    first.held.of<Other>().value = 3;
    const DocView& read = first;
    EXPECT_EQ(&read.held.of<Counted>(), &counted);
    // The vector's growth moves the tab: its values stay where they were.
    for (int i = 0; i < 16; ++i) tabs.emplace_back();
    EXPECT_EQ(&tabs.front().held.of<Counted>(), &counted);
    EXPECT_EQ(tabs.front().held.of<Counted>().value, 7);
    EXPECT_EQ(tabs.front().held.of<Other>().value, 3);
    // Another tab's values are its own, new until written.
    EXPECT_EQ(tabs.back().held.of<Other>().value, 0);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace vl::desktop
