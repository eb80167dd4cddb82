// Deleting, locking and marking comments, replies and review states.
#include <gtest/gtest.h>

#include "annot/addressing.hpp"
#include "annot/comment_edits.hpp"
#include "cos/names.hpp"
#include "test_support.hpp"

namespace vl::annot {
namespace {

namespace names = cos::names;
using test::annotation_at;
using test::dict_at;
using test::document_of;
using test::object_of;

const EditStamp kStamp{"3b241101-e2bb-4255-8caf-4136c566a962", "D:20260105150700Z"};

// Page 3: a note (4) with its pop-up (5); a locked square (6); a reply (7)
// to the note with its pop-up (8); a reply (9) to that reply; a reply (10)
// to the square; a square written into Annots.
cos::Document thread(const char* annots = "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R << /Subtype /Square >>]") {
  // Calls address a comment by its zero-based position in Annots, pop-ups included, not by object
  // number: position 0 is object 4, 1 is pop-up 5, 2 is square 6, 3 is reply 7, 6 is reply 10 and
  // 7 is the square written in place. Adding or moving an entry here shifts the indexes used in
  // the tests below. The note's Rect is a reference so that a test can tell a copied reference
  // from copied numbers.
  return document_of({{1, "<< /Type /Pages /Kids [3 0 R] >>"},
                      {3, std::string("<< /Type /Page /Annots ") + annots + " >>"},
                      {4, "<< /Subtype /Text /Rect 11 0 R /Popup 5 0 R /C [1 1 0] /NM (note) >>"},
                      {5, "<< /Subtype /Popup /Parent 4 0 R >>"},
                      {6, "<< /Subtype /Square /F 132 >>"},
                      {7, "<< /Subtype /Text /IRT 4 0 R /Popup 8 0 R >>"},
                      {8, "<< /Subtype /Popup /Parent 7 0 R >>"},
                      {9, "<< /Subtype /Text /IRT 7 0 R >>"},
                      {10, "<< /Subtype /Text /IRT 6 0 R >>"},
                      {11, "[10 20 30 40]"}});
}

// Wrapped as an object so that the whole array, references and order included, compares in one
// step with text parsed by object_of.
cos::Object annots_of(const cos::Document& doc) { return cos::Object(page_annots(doc, {3, 0})); }

// Replies are found through IRT, over more than one step: 9 answers 7 and 7 answers 4, so deleting
// 4 also takes 7, 9 and the pop-ups 5 and 8. Object 10 answers the square and stays.
TEST(DeleteAnnotation, WithEverythingThatBelongsToIt) {
  const struct {
    const char* why;
    std::uint64_t index;
    std::string remaining;  // Annots after, or the error
  } rows[] = {
      {"a note, its pop-up, its reply with pop-up, and the reply's reply", 0, "[6 0 R 10 0 R << /Subtype /Square >>]"},
      {"a reply takes its own replies, not its parent", 3, "[4 0 R 5 0 R 6 0 R 10 0 R << /Subtype /Square >>]"},
      {"a locked comment stays", 2, "the comment is locked"},
      {"a reply of a locked comment goes", 6, "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R << /Subtype /Square >>]"},
      {"a direct entry: exactly that position", 7, "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R]"},
      {"one past the end", 8, "there is no comment 8 on page 1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row needs its own document, because a successful delete shifts the positions the later
    // rows rely on.
    cos::Document doc = thread();
    const cos::Object before = annots_of(doc);
    const auto deleted = delete_annotation(doc, 0, row.index);
    if (deleted.ok()) {
      EXPECT_EQ(annots_of(doc), object_of(row.remaining));
    } else {
      // A row meant to succeed also lands here if the delete is refused, and then the mismatch
      // prints the error text.
      EXPECT_EQ(deleted.error().fmt(), row.remaining);
      // A refusal has to come before the first change, so Annots is still whole.
      EXPECT_EQ(annots_of(doc), before);
    }
  }
  // The only comment of a page whose Annots is direct: the key goes.
  cos::Document single = thread("[6 0 R]");
  // Object 6 starts with F 132, which includes the locked bit 128, and a delete would be refused
  // until that bit is cleared.
  ASSERT_TRUE(set_locked(single, 0, 0, false).ok());
  ASSERT_TRUE(delete_annotation(single, 0, 0).ok());
  // The last entry takes the key with it; an empty array left behind would fail here.
  EXPECT_FALSE(dict_at(single, 3).contains_key(names::kAnnots));
  EXPECT_NE(single.object(6)->as_dict(), nullptr);  // the object itself stays
}

// Locked is the bit worth 128 and the 4 beside it is Print: 4 + 128 = 132, and clearing gives 4
// again. Unlocking an unlocked comment changes nothing, and a missing F counts as 0.
TEST(SetLocked, OnlyTheLockedBit) {
  const struct {
    const char* annotation;
    bool locked;
    std::int64_t flags;
  } rows[] = {
      {"<< /Subtype /Square /F 4 >>", true, 132},
      {"<< /Subtype /Square /F 132 >>", false, 4},
      {"<< /Subtype /Square /F 4 >>", false, 4},
      {"<< /Subtype /Square >>", true, 128},
  };
  for (const auto& row : rows) {
    cos::Document doc = document_of(
        {{1, "<< /Type /Pages /Kids [3 0 R] >>"}, {3, "<< /Type /Page /Annots [4 0 R] >>"}, {4, row.annotation}});
    ASSERT_TRUE(set_locked(doc, 0, 0, row.locked).ok());
    EXPECT_EQ(annotation_flags(doc, {4, 0}), row.flags) << row.annotation;
    EXPECT_FALSE(dict_at(doc, 4).contains_key(names::kM));  // no date
  }
}

TEST(SetMarked, HiddenCheckmarkReplies) {
  cos::Document doc = thread();
  // The result is the new reply's position: the page starts with eight entries, 0 to 7, so the
  // first one added is 8.
  const auto first = set_marked(doc, 0, 0, true, "", kStamp);
  ASSERT_TRUE(first.ok()) << first.error().fmt();
  EXPECT_EQ(*first, 8u);  // the last entry
  const cos::Dictionary reply = annotation_at(doc, 0, 8);
  // An empty author reads as "unknown" in the sentence only; T is left out instead of storing that
  // word.
  EXPECT_EQ(reply.get(names::kContents)->as_string()->to_text(), "Marked set by unknown");
  EXPECT_FALSE(reply.contains_key(names::kT));               // an empty author writes none
  EXPECT_EQ(*reply.get(names::kRect), object_of("11 0 R"));  // the comment's Rect as stored
  EXPECT_EQ(*reply.get(names::kIRT), object_of("4 0 R"));
  // 30 is Hidden 2 + Print 4 + NoZoom 8 + NoRotate 16. A plain reply has 28, the same without
  // Hidden.
  EXPECT_EQ(*reply.get(names::kF), object_of("30"));
  EXPECT_EQ(*reply.get(names::kState), object_of("(Marked)"));
  EXPECT_EQ(*reply.get(names::kStateModel), object_of("(Marked)"));
  EXPECT_FALSE(reply.contains_key(names::kAP));
  EXPECT_FALSE(reply.contains_key(names::kSubj));

  EXPECT_EQ(set_marked(doc, 0, 0, true, "Ann", kStamp).value(), 9u);  // every call adds one
  // Unmarking adds a reply of its own and removes none of the earlier ones, hence position 10
  // after 8 and 9.
  EXPECT_EQ(set_marked(doc, 0, 0, false, "Ann", kStamp).value(), 10u);
  EXPECT_EQ(annotation_at(doc, 0, 10).get(names::kContents)->as_string()->to_text(), "Unmarked set by Ann");
  EXPECT_EQ(*annotation_at(doc, 0, 10).get(names::kState), object_of("(Unmarked)"));
  // A locked comment can be marked; a pop-up cannot.
  EXPECT_TRUE(set_marked(doc, 0, 2, true, "Ann", kStamp).ok());
  // Counted after the successful mark on the locked square, so that only the refused call could
  // change it.
  const std::size_t size = test::annots_size(doc, 0);
  EXPECT_EQ(set_marked(doc, 0, 1, true, "Ann", kStamp).error().fmt(), "pop-ups can't be marked");
  EXPECT_EQ(test::annots_size(doc, 0), size);
}

TEST(Replies, PlainAndReview) {
  cos::Document doc = thread();
  // Read before the call, since replying uses up object numbers and the check below needs the
  // first one it takes.
  const std::uint32_t appearance_number = doc.next_object_number();
  const auto plain = reply(doc, 0, 0, "Agreed", "Bo", kStamp);
  ASSERT_TRUE(plain.ok()) << plain.error().fmt();
  EXPECT_EQ(*plain, 8u);
  const cos::Dictionary r = annotation_at(doc, 0, 8);
  std::vector<std::string> keys;
  for (const auto& [key, value] : r) keys.emplace_back(base::as_chars(key));
  // Comparing lists fixes the order of the keys as well as the set, so a key added, dropped or
  // moved in a plain reply fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"Type", "Subtype", "Rect", "Contents", "T", "M", "CreationDate", "NM", "P",
                                            "F", "IRT", "Name", "C", "AP"}));
  EXPECT_EQ(*r.get(names::kRect), object_of("11 0 R"));  // the parent's reference
  // The colour comes from the note being answered, whose C is [1 1 0].
  EXPECT_EQ(*r.get(names::kC), object_of("[1 1 0]"));
  EXPECT_EQ(*r.get(names::kF), object_of("28"));
  EXPECT_EQ(*r.get(names::kName), object_of("/Comment"));
  // The empty appearance is added first, so it has the lower number.
  const cos::ObjectId normal = *r.get_dict(names::kAP)->get_reference(names::kN);
  EXPECT_EQ(normal.number, appearance_number);
  EXPECT_TRUE(doc.object(normal.number)->as_stream()->data.empty());

  // Position 3 is object 7, itself a reply and one without C or a review state.
  const auto review = set_review_state(doc, 0, 3, ReviewState::Accepted, "", kStamp);
  const cos::Dictionary s = annotation_at(doc, 0, review.value());
  EXPECT_EQ(s.get(names::kContents)->as_string()->to_text(), "Accepted set by unknown");
  EXPECT_FALSE(s.contains_key(names::kT));
  EXPECT_EQ(*s.get(names::kState), object_of("(Accepted)"));
  EXPECT_EQ(*s.get(names::kStateModel), object_of("(Review)"));
  EXPECT_EQ(*s.get(names::kSubj), object_of("(Status)"));
  EXPECT_EQ(*s.get(names::kIRT), object_of("7 0 R"));  // a reply to a reply names the reply
  EXPECT_FALSE(s.contains_key(names::kC));             // its parent has none
  // The plain reply at 8 has no State: the review state is stored in its own reply.
  EXPECT_EQ(annotation_at(doc, 0, 8).get(names::kState), nullptr);

  // Taken after both replies were added, so the comparison covers only the refused call on the
  // pop-up at position 1.
  const cos::Object before = annots_of(doc);
  EXPECT_EQ(reply(doc, 0, 1, "x", "Bo", kStamp).error().fmt(), "pop-ups can't be replied to");
  EXPECT_EQ(annots_of(doc), before);
}

}  // namespace
}  // namespace vl::annot
