/*
 * Tests how an annotation dictionary becomes a Comment and how comments are ordered. The reading
 * tests go through comment_of, which loads a small document from text, looks up object 10 and
 * passes it to comment_subtype and then read_comment. The sorting test fills in Comment values by
 * hand and needs no document.
 */
#include "model/comment.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cos/names.hpp"
#include "test_document.hpp"

namespace vl::model {
namespace {

using test::load_objects;
using test::obj;

// The comment object 10 holds, read as the comment lists read it (objects
// from 20 on are what it refers to).
std::optional<Comment> comment_of(const std::string& annotation, const std::string& others = "") {
  const cos::Document doc = load_objects(obj(1, "<< /Type /Catalog >>") + obj(10, annotation) + others);
  const ObjectLookup lookup = document_lookup(doc);
  const cos::Object* object = lookup(cos::ObjectId{10, 0});
  // Empty means that object 10 is no dictionary or that its subtype is not one of a comment; the
  // tests for /Link and the like rely on the latter.
  if (!object || !object->as_dict()) return std::nullopt;
  std::optional<std::string> subtype = comment_subtype(*object->as_dict(), lookup);
  if (!subtype) return std::nullopt;
  return read_comment(*object->as_dict(), std::move(*subtype), 0, 0, lookup);
}

TEST(Comment, ValuesAreFollowedThroughReferences) {
  // With object 21 as 40 the rectangle reads 10 40 5 2, so its corners also have to be put in
  // order to give 5 2 10 40. The reply target is expected as the parent's /NM text, not as its
  // object number.
  const std::optional<Comment> c = comment_of(
      "<< /Subtype 20 0 R /Rect [10 21 0 R 5 2] /C [1 0 22 0 R] /QuadPoints [1 2 3 4 5 6 7 21 0 R] "
      "/T 23 0 R /M (D:20240305) /F 128 /IRT 24 0 R >>",
      obj(20, "/Highlight") + obj(21, "40") + obj(22, "0.5") + obj(23, "(\\000  Ann \\000)") +
          obj(24, "<< /Subtype /Text /NM (parent) >>"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->subtype, "Highlight");
  EXPECT_EQ(c->rect, (std::array<float, 4>{5, 2, 10, 40}));
  EXPECT_EQ(c->colour, (std::array<float, 3>{1, 0, 0.5f}));
  // Fatal on a mismatch, because the next line indexes the first quad.
  ASSERT_EQ(c->quads.size(), 1u);
  EXPECT_EQ(c->quads[0][7], 40);
  EXPECT_EQ(c->author, "Ann");           // NULs, then white space, trimmed
  EXPECT_EQ(c->modified, "D:20240305");  // as written
  EXPECT_EQ(c->in_reply_to, "parent");
  EXPECT_TRUE(c->locked);
}

TEST(Comment, TextBoxColourAndWhatIsNoComment) {
  // A PDF number may carry a + sign.
  EXPECT_EQ(comment_of("<< /Subtype /FreeText /C [0 0 1] /DA (/Helv 12 Tf +1 0 .5 rg) >>")->colour,
            (std::array<float, 3>{1, 0, 0.5f}));
  EXPECT_EQ(comment_of("<< /Subtype /FreeText /C [0 0 1] /DA (/Helv 12 Tf) >>")->colour,
            (std::array<float, 3>{0, 0, 1}));
  // Two numbers make no colour, and three make no rectangle, which then stays all zeros.
  EXPECT_FALSE(comment_of("<< /Subtype /Square /Rect [0 0 1] /C [1 0] >>")->colour);
  EXPECT_EQ(comment_of("<< /Subtype /Square /Rect [0 0 1] >>")->rect, (std::array<float, 4>{}));
  // The last entry is a string that spells a valid subtype, but only a name counts.
  for (const char* other : {"/Link", "/Widget", "/Popup", "/Watermark", "(Text)"}) {
    EXPECT_FALSE(comment_of(std::string("<< /Subtype ") + other + " >>")) << other;
  }
  EXPECT_FALSE(comment_of("<< /Contents (no subtype) >>"));
}

TEST(Comment, SortedByPageThenTopEdgeDownNaNSafe) {
  // NaN compares false with every number, so a plain comparison of the tops would give std::sort
  // or its like no valid ordering.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Comment> comments(5);
  const std::uint64_t pages[] = {1, 0, 0, 0, 0};
  const float tops[] = {900, 100, nan, 500, 100};
  for (std::size_t i = 0; i < comments.size(); ++i) {
    comments[i].page = pages[i];
    comments[i].index = i;
    comments[i].rect[3] = tops[i];
  }
  sort_comments(comments);
  std::vector<std::uint64_t> order;
  for (const Comment& c : comments) order.push_back(c.index);
  // Page 0 comes first: the NaN top leads, then 500, then the two tops of 100 in index order, 1
  // before 4. The top of 900 is last because its page is 1.
  EXPECT_EQ(order, (std::vector<std::uint64_t>{2, 3, 1, 4, 0}));
}

}  // namespace
}  // namespace vl::model
