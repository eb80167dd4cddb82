/*
 * Checks how a flat list of annotations becomes the comment panel's cards: labels, icons, colours
 * and initials, then threading, sorting, search, filters and group headings. Nearly every test
 * feeds annotations from `make` to `threads`, which gives each top-level comment a Thread with its
 * replies. Threads point into the annotation vector, so that vector must stay alive and unchanged
 * while they are used. The fixture holds one such list and its threads, and its tests compare the
 * contents of the cards shown, in order.
 */
#include "desktop/models/comment_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/color_swatches.hpp"

namespace vl::desktop::comments {
namespace {

// The fields an annotation may be given, so that a test names just those it is about. Designated
// initialisers must follow declaration order, so moving a field here breaks the calls that name
// it.
struct Made {
  std::string subtype = "Text";
  std::optional<std::string> author = std::nullopt;
  std::optional<std::string> contents = std::nullopt;
  std::optional<std::string> modified = std::nullopt;
  std::optional<std::string> name = std::nullopt;
  std::optional<std::string> in_reply_to = std::nullopt;
  std::optional<std::string> state = std::nullopt;
  std::optional<std::string> intent = std::nullopt;
  std::optional<Colour> color = std::nullopt;
  std::size_t page = 0;
};

AnnotationInfo make(Made m) {
  // Counts on through the whole test run, so no two annotations share an index. The fixture is
  // built anew for each test, so an index does not tell a position in its list.
  static std::size_t next_index = 0;
  AnnotationInfo a;
  a.subtype = m.subtype;
  a.author = m.author;
  a.contents = m.contents;
  a.modified = m.modified;
  a.name = m.name;
  a.in_reply_to = m.in_reply_to;
  a.state = m.state;
  a.intent = m.intent;
  a.color = m.color;
  a.page = m.page;
  a.index = next_index++;
  return a;
}

// Reduces cards to their contents, so that an expected order reads as a list of words. A comment
// without contents would show as "-".
std::vector<std::string> texts(const std::vector<const Thread*>& shown) {
  std::vector<std::string> out;
  for (const Thread* t : shown) out.push_back(t->comment->contents.value_or("-"));
  return out;
}

// Label and icon are looked up separately: a Square with the PolygonCloud intent is labelled
// "Cloud" but keeps the square icon. A subtype without a label of its own, such as "Sound" or the
// lower-case "text", is shown as it stands with the note icon.
TEST(CommentKinds, TheIntentDecidesBeforeTheSubtypeAndTheIconFollowsTheSubtype) {
  struct Case {
    std::string subtype;
    std::optional<std::string> intent;
    std::string_view label;
    std::string_view icon;
  };
  const Case cases[] = {
      {"FreeText", "FreeTextCallout", "Callout", "type"},
      {"Polygon", "PolygonCloud", "Cloud", "pen-tool"},
      {"Square", "PolygonCloud", "Cloud", "square"},
      {"FreeText", "FreeTextTypeWriter", "Typewriter", "type"},
      {"FreeText", "FreeTextTypewriter", "Typewriter", "type"},
      {"FreeText", std::nullopt, "Text box", "type"},
      {"Text", std::nullopt, "Note", "message-square-text"},
      {"StrikeOut", std::nullopt, "Strikethrough", "strikethrough"},
      {"Highlight", std::nullopt, "Highlight", "highlighter"},
      {"Caret", std::nullopt, "Insert text", "text-select"},
      {"PolyLine", std::nullopt, "Polyline", "pen-tool"},
      {"Sound", std::nullopt, "Sound", "message-square-text"},
      {"text", std::nullopt, "text", "message-square-text"},  // compared exactly
  };
  for (const Case& c : cases) {
    const AnnotationInfo a = make({.subtype = c.subtype, .intent = c.intent});
    EXPECT_EQ(kind_label(a), c.label) << c.subtype;
    EXPECT_EQ(kind_icon(a.subtype), c.icon) << c.subtype;
  }
}

// A key multiplies each channel by 255 and drops the fraction: 0.5 gives 127.5, so 7F and not 80.
// Values outside 0 to 1 are clamped first, and a missing colour has the empty key. Names tolerate
// small differences that keys do not: green 0.95 still reads as Yellow, 0.97 has no name but still
// gets a key, FFF700.
TEST(CommentColours, KeysTruncateAndClampAndNamesAreWithinTwoHundredths) {
  const std::pair<std::optional<Colour>, std::string> keys[] = {
      {Colour{1.0f, 0.5f, 0.0f}, "FF7F00"},
      {Colour{2.0f, -1.0f, 0.0f}, "FF0000"},
      {Colour{0.0f, 0.0f, 0.74902f}, "0000BF"},
      {std::nullopt, ""},
  };
  for (const auto& [colour, key] : keys) EXPECT_EQ(colour_key(colour), key);
  EXPECT_EQ(colour_name({1.0, 0.95, 0.01}), "Yellow");
  EXPECT_EQ(colour_name({1.0, 0.97, 0.0}), std::nullopt);
  EXPECT_EQ(colour_key(Colour{1.0f, 0.97f, 0.0f}), "FFF700");
  EXPECT_EQ(colour_name({0.0, 0.0, 0.0}), "Black");
}

TEST(CommentInitials, FirstLettersOfTwoWordsUpperCased) {
  // Extra spaces are skipped and words after the second ignored. "stra\xc3\x9f" and "e" are two
  // literals because a hex escape takes in every hex digit that follows, and "e" is one.
  const std::pair<std::string, std::string> cases[] = {
      {"ada lovelace", "AL"},
      {"  \xc3\xa9mile  zola   extra ", "\xc3\x89Z"},
      {"", "?"},
      {"   ", "?"},
      {"stra\xc3\x9f"
       "e",
       "S"},
      {"\xc3\x9f x", "SSX"},  // one letter may become two
  };
  for (const auto& [name, letters] : cases) EXPECT_EQ(initials(name), letters) << name;
}

// Marks and review states share one reply list but are judged apart, each passing over what is not
// its own. In {"Unmarked", "Marked", "Accepted"} the last mark is "Marked" and the last review
// "Accepted", so both hold. A plain reply without a state changes neither. These replies have no
// dates, so their place in the list is their age.
TEST(CommentReplies, TheNewestMarkingReplyDecidesAndReviewsAreStatuses) {
  struct Case {
    std::vector<std::optional<std::string>> states;
    bool marked;
    std::string_view status;
  };
  const Case cases[] = {
      {{}, false, "None"},
      {{"Marked"}, true, "None"},
      {{"Marked", "Unmarked"}, false, "None"},
      {{"Unmarked", "Marked", "Accepted"}, true, "Accepted"},
      {{"Accepted", "Rejected", std::nullopt}, false, "Rejected"},
      {{std::nullopt}, false, "None"},
  };
  for (const Case& c : cases) {
    std::vector<AnnotationInfo> list{make({.contents = "note", .name = "n1"})};
    // All replies are added before `threads` runs, since a later push_back could move the vector
    // and leave the threads' pointers dangling.
    for (const auto& state : c.states) list.push_back(make({.in_reply_to = "n1", .state = state}));
    const std::vector<Thread> all = threads(list);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].replies.size(), c.states.size());
    EXPECT_EQ(is_marked(all[0].replies), c.marked) << c.states.size();
    EXPECT_EQ(review_status(all[0].replies), c.status) << c.states.size();
  }
}

// A reply naming "n1" from another page, or naming the unknown "n2", joins no thread and is not
// promoted to a card either.
TEST(CommentReplies, ARepliesOnlyToANamedCommentOfItsOwnPage) {
  const std::vector<AnnotationInfo> list{
      make({.contents = "named", .name = "n1"}),      make({.contents = "unnamed"}),
      make({.in_reply_to = "n1", .state = "Marked"}), make({.in_reply_to = "n1", .state = "Marked", .page = 1}),
      make({.in_reply_to = "n2", .state = "Marked"}),
  };
  const std::vector<Thread> all = threads(list);
  ASSERT_EQ(all.size(), 2u);  // replies get no card of their own
  // Compares addresses, not values: the thread must refer to the caller's own element.
  EXPECT_EQ(all[0].replies, std::vector<const AnnotationInfo*>{&list[2]});
  EXPECT_TRUE(all[1].replies.empty());
  EXPECT_EQ(replies_of(list[0], list), all[0].replies);
  EXPECT_TRUE(replies_of(list[1], list).empty());
}

// Four comments on two pages, then two replies to "first". Authors differ by case or are missing,
// and one date and two colours are absent, so each sort and filter meets a gap.
class CommentListing : public testing::Test {
 protected:
  std::vector<AnnotationInfo> list_{
      make({.author = "Ann",
            .contents = "first",
            .modified = "2024-01-02 10:00",
            .name = "a",
            .color = Colour{1, 0, 0}}),
      make({.subtype = "Highlight", .author = "bob", .contents = "second", .modified = "2025-03-01 09:00"}),
      make({.author = "ann", .contents = "third", .page = 1}),
      make({.subtype = "Ink",
            .contents = "fourth",
            .modified = "2023-12-31 23:59",
            .color = Colour{1, 0.94f, 0},
            .page = 1}),
      make({.author = "Zed", .contents = "a reply", .in_reply_to = "a"}),
      make({.in_reply_to = "a", .state = "Rejected"}),
  };
  // Must stay below `list_`: members are initialised in declaration order, and the threads point
  // into that list.
  std::vector<Thread> all_ = threads(list_);
};

// Ties keep list order, as "first" and "third" do under Type. Type sorts by the label shown:
// "fourth" is an Ink, labelled "Drawing", and so precedes "Highlight". A missing author or colour
// sorts as empty, ahead of the rest, while a missing date goes last.
TEST_F(CommentListing, SortModesAreStableAndDateIsNewestFirstWithUndatedLast) {
  const std::pair<SortMode, std::vector<std::string>> cases[] = {
      {SortMode::Page, {"first", "second", "third", "fourth"}},
      {SortMode::Author, {"fourth", "first", "third", "second"}},
      {SortMode::Date, {"second", "first", "fourth", "third"}},
      {SortMode::Type, {"fourth", "second", "first", "third"}},
      {SortMode::Colour, {"second", "third", "first", "fourth"}},
  };
  for (const auto& [mode, order] : cases) {
    EXPECT_EQ(texts(listed(all_, "", {}, mode)), order) << sort_label(mode);
  }
}

// A hit in a reply brings up the comment it answers, not the reply. Only an all-blank query counts
// as empty; otherwise spaces are kept, so " th" misses "third" and "fourth".
TEST_F(CommentListing, SearchMatchesAuthorTextKindOrAReplyAndIgnoresBlank) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"NOTE", {"first", "third"}},  // the kind label of sticky notes
      {"zed", {"first"}},            // a reply's author
      {"REPLY", {"first"}},          // a reply's text
      {"   ", {"first", "second", "third", "fourth"}},
      {" th", {}},  // a leading space is part of the query
      {"ANN", {"first", "third"}},
  };
  for (const auto& [query, shown] : cases) EXPECT_EQ(texts(listed(all_, query, {}, SortMode::Page)), shown) << query;
}

// Each set lists what to hide, so empty filters show everything. The empty string stands for a
// missing author or colour. "first" alone has a review status, Rejected, and no comment is marked,
// so hiding "Unchecked" empties the list.
TEST_F(CommentListing, FiltersExcludeTheirValues) {
  // Builds a Filters from one change, so that each row of the table is a single expression.
  const auto with = [](auto set) {
    Filters f;
    set(f);
    return f;
  };
  const std::pair<Filters, std::vector<std::string>> cases[] = {
      {{}, {"first", "second", "third", "fourth"}},
      {with([](Filters& f) { f.kinds.insert("Note"); }), {"second", "fourth"}},
      {with([](Filters& f) { f.authors.insert(""); }), {"first", "second", "third"}},
      {with([](Filters& f) { f.authors.insert("Ann"); }), {"second", "third", "fourth"}},  // exact spelling
      {with([](Filters& f) { f.statuses.insert("None"); }), {"first"}},
      {with([](Filters& f) { f.statuses.insert("Rejected"); }), {"second", "third", "fourth"}},
      {with([](Filters& f) { f.colours.insert(""); }), {"first", "fourth"}},
      {with([](Filters& f) { f.colours.insert("FF0000"); }), {"second", "third", "fourth"}},
      {with([](Filters& f) { f.checkmarks.insert("Unchecked"); }), {}},
      {with([](Filters& f) { f.checkmarks.insert("Checked"); }), {"first", "second", "third", "fourth"}},
  };
  for (const auto& [filters, shown] : cases) {
    EXPECT_EQ(texts(listed(all_, "", filters, SortMode::Page)), shown);
    // Filters count as active once a value is set, even if it hides nothing here, as "Checked"
    // does.
    EXPECT_EQ(filters.active(), filters != Filters{});
  }
}

// Labels are listed in the order of the fixture's comments, not in sorted order. Date and Page
// have no headings. Green 0.94 is 239.7 of 255, cut to 239, hence "#FFEF00".
TEST_F(CommentListing, HeadingsGroupByExactSpellingAndPageCountsIgnoreFilters) {
  const std::pair<SortMode, std::vector<std::optional<std::string>>> cases[] = {
      {SortMode::Author, {"Ann", "bob", "ann", "Unknown author"}},
      {SortMode::Type, {"Note", "Highlight", "Note", "Drawing"}},
      {SortMode::Colour, {"#FF0000", "No colour", "No colour", "#FFEF00"}},
      {SortMode::Date, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {SortMode::Page, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& [mode, labels] : cases) {
    for (std::size_t i = 0; i < all_.size(); ++i) {
      EXPECT_EQ(group_label(*all_[i].comment, mode), labels[i]) << sort_label(mode) << " " << i;
    }
  }
  // Page 0 also holds the two replies, which are not counted.
  EXPECT_EQ(comments_on_page(all_, 0), 2u);
  EXPECT_EQ(comments_on_page(all_, 1), 2u);
  EXPECT_EQ(comments_on_page(all_, 7), 0u);
}

// Values come from the cards alone: "Zed", who only replied, is not offered although a search
// finds him. The empty entry lets comments without an author or colour be filtered.
TEST_F(CommentListing, TheFilterMenuOffersEachValueOnceInByteOrder) {
  const Present values = present(all_);
  EXPECT_EQ(values.kinds, (std::vector<std::string>{"Drawing", "Highlight", "Note"}));
  EXPECT_EQ(values.authors, (std::vector<std::string>{"", "Ann", "ann", "bob"}));
  ASSERT_EQ(values.colours.size(), 3u);
  EXPECT_EQ(values.colours[0].first, "");
  EXPECT_EQ(values.colours[1].first, "FF0000");
  EXPECT_EQ(values.colours[2].first, "FFEF00");
}

}  // namespace
}  // namespace vl::desktop::comments
