// Addressing comments: the page walk, Annots read and written back, direct
// annotations given objects of their own, the lock test and the base
// dictionary of new annotations.
#include "annot/addressing.hpp"

#include <gtest/gtest.h>

#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::dict_at;
using test::document_of;
using test::object_at;
using test::object_of;

std::vector<std::uint32_t> numbers_of(const base::Result<std::vector<cos::ObjectId>, Error>& ids) {
  std::vector<std::uint32_t> numbers;
  if (ids.ok()) {
    for (const cos::ObjectId id : *ids) numbers.push_back(id.number);
  }
  return numbers;
}

TEST(PageIds, TheSameListAsThePageModel) {
  const struct {
    const char* why;
    std::vector<std::pair<std::uint32_t, std::string>> objects;
    std::vector<std::uint32_t> pages;
  } rows[] = {
      // A /Pages node without /Kids is an empty branch, not a page: counting
      // it would put every later comment one page off.
      {"empty pages node",
       {{1, "<< /Type /Pages /Kids [3 0 R 4 0 R] >>"}, {3, "<< /Type /Pages >>"}, {4, "<< /Type /Page >>"}},
       {4}},
      {"kids leading back to an ancestor",
       {{1, "<< /Type /Pages /Kids [3 0 R] >>"},
        {3, "<< /Type /Pages /Kids [1 0 R 4 0 R] >>"},
        {4, "<< /Type /Page >>"}},
       {4}},
      {"a page with kids is a page",
       {{1, "<< /Type /Pages /Kids [3 0 R 5 0 R] >>"},
        {3, "<< /Type /Page /Kids [4 0 R] >>"},
        {4, "<< /Type /Page >>"},
        {5, "<< /Type /Page >>"}},
       {3, 5}},
      {"direct and numeric kids skipped",
       {{1, "<< /Type /Pages /Kids [<< /Type /Page >> 7 3 0 R 4 0 R] >>"},
        {3, "<< /Type /Page >>"},
        {4, "<< /Type /Page >>"}},
       {3, 4}},
      {"nested in document order",
       {{1, "<< /Type /Pages /Kids [3 0 R 6 0 R] >>"},
        {3, "<< /Type /Pages /Kids [4 0 R 5 0 R] >>"},
        {4, "<< /Type /Page >>"},
        {5, "<< /Type /Page >>"},
        {6, "<< /Type /Page >>"}},
       {4, 5, 6}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(numbers_of(page_ids(document_of(row.objects))), row.pages);
  }
}

TEST(PageIds, NoPageTreeAndPagesOutOfRange) {
  EXPECT_EQ(page_ids(document_of({{2, "<< /Type /Catalog /Pages << /Type /Pages /Kids [] >> >>"}})).error(),
            Error(Error::NoPageTree{}));  // a page tree written into the catalog
  cos::Document no_root = document_of({});
  no_root.trailer_mut().remove(names::kRoot);
  EXPECT_EQ(page_ids(no_root).error(), Error(Error::NoPageTree{}));
  const cos::Document one = document_of({{1, "<< /Type /Pages /Kids [3 0 R] >>"}, {3, "<< /Type /Page >>"}});
  EXPECT_EQ(page_id(one, 0).value(), (cos::ObjectId{3, 0}));
  EXPECT_EQ(page_id(one, 1).error().fmt(), "page 2 does not exist");
}

// Page 3 holds a link by reference, a number, a direct highlight and a
// reference to a name.
cos::Document mixed_page(const char* annots_value) {
  return document_of({{1, "<< /Type /Pages /Kids [3 0 R] >>"},
                      {3, std::string("<< /Type /Page /Annots ") + annots_value + " >>"},
                      {4, "<< /Subtype /Link >>"},
                      {5, "/NotAnAnnotation"},
                      {6, "[4 0 R 7 << /Subtype /Highlight /Contents (direct) >> 5 0 R]"}});
}

TEST(AnnotationId, DirectAnnotationsGetAnObjectOfTheirOwn) {
  for (const char* annots : {"[4 0 R 7 << /Subtype /Highlight /Contents (direct) >> 5 0 R]", "6 0 R"}) {
    SCOPED_TRACE(annots);
    cos::Document doc = mixed_page(annots);
    const auto first = annotation_id(doc, 0, 2);
    ASSERT_TRUE(first.ok()) << first.error().fmt();
    EXPECT_EQ(first->page, (cos::ObjectId{3, 0}));
    EXPECT_EQ(dict_at(doc, first->annotation.number).get(names::kContents)->as_string()->to_text(), "direct");
    const std::vector<cos::Object> after = page_annots(doc, {3, 0});
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], object_of("4 0 R"));  // other positions unchanged
    EXPECT_EQ(after[1], object_of("7"));
    EXPECT_EQ(after[2], cos::Object(first->annotation));
    // A second edit finds the same object.
    EXPECT_EQ(annotation_id(doc, 0, 2)->annotation, first->annotation);
    // Annots held by reference stays a reference; the array object changed.
    const cos::Object stored = *dict_at(doc, 3).get(names::kAnnots);
    if (std::string_view(annots) == "6 0 R") {
      EXPECT_EQ(stored, object_of("6 0 R"));
      EXPECT_EQ(object_at(doc, 6), cos::Object(after));
    } else {
      EXPECT_EQ(stored, cos::Object(after));
    }
  }
}

TEST(AnnotationId, EntriesThatAreNoComment) {
  cos::Document doc = mixed_page("6 0 R");
  EXPECT_EQ(annotation_id(doc, 0, 0)->annotation, (cos::ObjectId{4, 0}));
  EXPECT_EQ(annotation_id(doc, 0, 1).error().fmt(), "there is no comment 1 on page 1");  // a number
  EXPECT_EQ(annotation_id(doc, 0, 3).error().fmt(), "there is no comment 3 on page 1");  // a name object
  EXPECT_EQ(annotation_id(doc, 0, 4).error().fmt(), "there is no comment 4 on page 1");  // past the end
  EXPECT_EQ(annotation_id(doc, 2, 0).error().fmt(), "page 3 does not exist");
}

TEST(StorePageAnnots, EmptyListsByWhereAnnotsLives) {
  cos::Document direct = mixed_page("[4 0 R]");
  ASSERT_TRUE(store_page_annots(direct, {3, 0}, {}).ok());
  EXPECT_FALSE(dict_at(direct, 3).contains_key(names::kAnnots));  // the key goes
  cos::Document indirect = mixed_page("6 0 R");
  ASSERT_TRUE(store_page_annots(indirect, {3, 0}, {}).ok());
  EXPECT_EQ(*dict_at(indirect, 3).get(names::kAnnots), object_of("6 0 R"));  // the reference stays
  EXPECT_EQ(object_at(indirect, 6), object_of("[]"));                        // with an empty array
  // A page without a dictionary cannot be written.
  EXPECT_FALSE(store_page_annots(indirect, {5, 0}, {object_of("4 0 R")}).ok());
}

TEST(EnsureUnlocked, TheLockedBit) {
  const cos::Document doc = document_of(
      {{3, "<< /F 132 >>"}, {4, "<< /F 4 >>"}, {5, "<< /F 9 0 R >>"}, {6, "<< /F 4.0 >>"}, {7, "[1]"}, {9, "128"}});
  EXPECT_EQ(ensure_unlocked(doc, {3, 0}).error().fmt(), "the comment is locked");  // Print and Locked
  EXPECT_TRUE(ensure_unlocked(doc, {4, 0}).ok());
  EXPECT_FALSE(ensure_unlocked(doc, {5, 0}).ok());  // F held by reference
  EXPECT_EQ(annotation_flags(doc, {6, 0}), 4);      // a whole real
  EXPECT_EQ(annotation_flags(doc, {7, 0}), 0);      // no dictionary
}

TEST(NewAnnotationDict, KeysInOrderAndOnlyWhatIsGiven) {
  const cos::Dictionary full =
      new_annotation_dict("Text", {1, 2, 3, 4}, {3, 0}, "Hé", "Ann", {"0f1e2d3c-0000-4000-8000-000000000000", "D:1"});
  std::vector<std::string> keys;
  for (const auto& [key, value] : full) keys.emplace_back(base::as_chars(key));
  EXPECT_EQ(keys, (std::vector<std::string>{"Type", "Subtype", "Rect", "Contents", "T", "M", "CreationDate", "NM", "P",
                                            "F"}));
  EXPECT_EQ(*full.get(names::kF), cos::Object(4));
  EXPECT_EQ(full.get(names::kRect)->as_array()->front().kind(), cos::Object::Kind::Real);
  EXPECT_EQ(full.get(names::kContents)->as_string()->to_text(), "Hé");  // a text string

  const cos::Dictionary bare = new_annotation_dict("Text", {}, {3, 0}, "", "", {});
  EXPECT_FALSE(bare.contains_key(names::kT));
  EXPECT_FALSE(bare.contains_key(names::kM));
  EXPECT_FALSE(bare.contains_key(names::kCreationDate));
  EXPECT_FALSE(bare.contains_key(names::kNM));
  EXPECT_TRUE(bare.contains_key(names::kContents));  // also when empty
  EXPECT_TRUE(bare.contains_key(names::kP));

  cos::Dictionary dated = test::dict_of("<< /M (old) /Z 1 >>");
  touch_modified(dated, {"", "D:20240101"});
  EXPECT_EQ(dated.iter().front().first, base::to_vec("M"));  // replaced in place
  EXPECT_EQ(*dated.get(names::kM), object_of("(D:20240101)"));
  touch_modified(dated, {});
  EXPECT_EQ(*dated.get(names::kM), object_of("(D:20240101)"));  // no date: unchanged
}

}  // namespace
}  // namespace vl::annot
