// The id set of walks over many objects: numbers held as bits for
// generation 0 and in a hash set otherwise must answer alike.
#include "cos/object_id_set.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vl::cos {
namespace {

TEST(ObjectIdSet, InsertsOnceWhateverTheNumberOrGeneration) {
  struct Case {
    ObjectId id;
    bool is_new;
  };
  const std::vector<Case> cases = {
      {{5, 0}, true},        {{5, 0}, false},         {{5, 1}, true},
      {{5, 1}, false},       {{0, 0}, true},          {{1'000'000, 0}, true},
      {{4, 0}, true},        {{1'000'000, 0}, false}, {{(1u << 26) - 1, 0}, true},
      {{1u << 26, 0}, true}, {{1u << 26, 0}, false},  {{4'294'967'295u, 65535}, true},
  };
  ObjectIdSet set;
  std::size_t size = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(set.contains(c.id), !c.is_new) << c.id.fmt();
    EXPECT_EQ(set.insert(c.id), c.is_new) << c.id.fmt();
    EXPECT_TRUE(set.contains(c.id)) << c.id.fmt();
    size += c.is_new ? 1 : 0;
    EXPECT_EQ(set.size(), size);
  }
  EXPECT_FALSE(set.contains({6, 0}));
  EXPECT_FALSE(set.contains({5, 2}));
  EXPECT_FALSE(set.contains({(1u << 26) + 1, 0}));
}

}  // namespace
}  // namespace vl::cos
