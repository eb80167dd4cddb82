// Comment names and the text of the comment summary.
#include "engine/comment_summary.hpp"

#include <gtest/gtest.h>

#include "engine/comment_names.hpp"

namespace vl::engine {
namespace {

using K = annot::AnnotKind;
using Comment = render::inspect::AnnotationInfo;

TEST(CommentNames, KindsSubtypesAndIntents) {
  using E = annot::LineEnding;
  // The name can depend on a kind's fields. A line with an arrow at its second end alone is an
  // "arrow", but with arrows at both ends or at neither it is a "line". A polygon with its flag
  // set is a "cloud". Different kinds may share a name, as the stamps do.
  const struct {
    K kind;
    const char* name;
  } kinds[] = {
      {K::Note{}, "sticky note"},
      {K::TextMarkup{annot::TextMarkupKind::Squiggly, {}}, "squiggly underline"},
      {K::TextMarkup{annot::TextMarkupKind::Strikethrough, {}}, "strikethrough"},
      {K::Line{E::None, E::OpenArrow, {}, {}}, "arrow"},
      {K::Line{E::None, E::None, {}, {}}, "line"},
      {K::Line{E::OpenArrow, E::OpenArrow, {}, {}}, "line"},
      {K::Pencil{}, "drawing"},
      {K::Typewriter{}, "text"},
      {K::Mark{annot::FillSignMark::Line, {}}, "line"},
      {K::Signature{}, "signature"},
      {K::TypedSignature{}, "signature"},
      {K::DynamicStamp{}, "stamp"},
      {K::PictureStamp{}, "stamp"},
      {K::Redact{}, "redaction mark"},
      {K::Polygon{true, {}}, "cloud"},
      {K::PolyLine{}, "connected lines"},
      {K::InsertedText{}, "inserted text"},
      {K::FileAttachment{}, "file attachment"},
  };
  for (const auto& row : kinds) EXPECT_EQ(comment_kind_name(row.kind), row.name);

  // A subtype that has no display name comes back unchanged. The match is case-sensitive: "text"
  // stays as it is, while "Text" appears as "Sticky Note" in the summaries below.
  EXPECT_EQ(subtype_name("StrikeOut"), "Strikethrough");
  EXPECT_EQ(subtype_name("Caret"), "Inserted Text");
  EXPECT_EQ(subtype_name("Redact"), "Redaction");
  EXPECT_EQ(subtype_name("Widget"), "Widget");  // its own name
  EXPECT_EQ(subtype_name("text"), "text");      // exact
  // One comment is changed in place to show that the intent refines the subtype. A known intent
  // picks the narrower name, and an unknown one falls back to the name of the subtype.
  Comment callout;
  callout.subtype = "FreeText";
  EXPECT_EQ(comment_type_name(callout), "Text Box");
  callout.intent = "FreeTextCallout";
  EXPECT_EQ(comment_type_name(callout), "Callout");
  callout.intent = "Other";
  EXPECT_EQ(comment_type_name(callout), "Text Box");
}

// The last three arguments tie comments together: a comment's own name, the name of the one it
// answers, and a review state. Left out, they make a plain top-level comment.
Comment comment(std::size_t page, const char* subtype, std::optional<std::string> author,
                std::optional<std::string> date, std::optional<std::string> contents,
                std::optional<std::string> name = std::nullopt, std::optional<std::string> in_reply_to = std::nullopt,
                std::optional<std::string> state = std::nullopt) {
  Comment c;
  c.page = page;
  c.subtype = subtype;
  c.author = std::move(author);
  c.modified = std::move(date);
  c.contents = std::move(contents);
  c.name = std::move(name);
  c.in_reply_to = std::move(in_reply_to);
  c.state = std::move(state);
  return c;
}

TEST(CommentSummary, ByPageWithRepliesAndWithoutStates) {
  // Page index 1 has no comments, so the headings go from "Page: 1" to "Page: 3".
  const std::vector<Comment> list = {
      comment(0, "Text", "Bo", "2024-05-17 09:30", "Check this\nand that", "a"),
      comment(0, "Highlight", std::nullopt, std::nullopt, std::nullopt),
      comment(0, "Text", "Cy", "2024-05-18 10:00", "Done.\r\nSee page 3", "r1", "a"),             // a reply
      comment(0, "Text", "Cy", "2024-05-18 10:01", "Accepted set by Cy", "s1", "a", "Accepted"),  // a state
      comment(0, "Text", "Di", std::nullopt, "", "r2", "r1"),  // a reply to the reply
      comment(0, "Square", "Al", "2024-05-16 08:00", std::nullopt),
      comment(2, "FreeText", "Bo", "2024-05-19 11:00", "Boxed"),
  };
  // Numbers start again on each page and count top-level comments alone: the square is sixth in
  // the list but number 3. Replies are indented four spaces per level, on each line of their text,
  // and a CR LF ends a line like a plain LF. Empty text writes no line. A missing author leaves
  // its label in place, so three spaces stand before "Subject".
  EXPECT_EQ(comment_summary_text("report.pdf", list, SummaryOrder::Page),
            "Summary of Comments on report.pdf\n\n"
            "Page: 1\n"
            "Number: 1  Author: Bo  Subject: Sticky Note  Date: 2024-05-17 09:30\n"
            "Check this\nand that\n"
            "    Author: Cy  Subject: Reply  Date: 2024-05-18 10:00\n"
            "    Done.\n"
            "    See page 3\n"
            "        Author: Di  Subject: Reply  Date: \n"
            "\n"
            "Number: 2  Author:   Subject: Highlight  Date: \n"
            "\n"
            "Number: 3  Author: Al  Subject: Rectangle  Date: 2024-05-16 08:00\n"
            "\n"
            "Page: 3\n"
            "Number: 1  Author: Bo  Subject: Text Box  Date: 2024-05-19 11:00\n"
            "Boxed\n"
            "\n");
  // By author: no page headings, the page on each line; a comment without
  // an author first; numbers stay those of the page order.
  EXPECT_EQ(comment_summary_text("r", list, SummaryOrder::Author),
            "Summary of Comments on r\n\n"
            "Number: 2  Author:   Subject: Highlight  Page: 1  Date: \n\n"
            "Number: 3  Author: Al  Subject: Rectangle  Page: 1  Date: 2024-05-16 08:00\n\n"
            "Number: 1  Author: Bo  Subject: Sticky Note  Page: 1  Date: 2024-05-17 09:30\n"
            "Check this\nand that\n"
            "    Author: Cy  Subject: Reply  Date: 2024-05-18 10:00\n"
            "    Done.\n"
            "    See page 3\n"
            "        Author: Di  Subject: Reply  Date: \n\n"
            "Number: 1  Author: Bo  Subject: Text Box  Page: 3  Date: 2024-05-19 11:00\n"
            "Boxed\n\n");
  // Types sort by the name shown, not by the subtype in the file. "FreeText" would come before
  // "Highlight", but as "Text Box" it goes last.
  const std::string by_type = comment_summary_text("r", list, SummaryOrder::Type);
  EXPECT_LT(by_type.find("Highlight"), by_type.find("Rectangle"));
  EXPECT_LT(by_type.find("Rectangle"), by_type.find("Sticky Note"));
  EXPECT_LT(by_type.find("Sticky Note"), by_type.find("Text Box"));
  // 08:00 belongs to the earliest dated comment, so the undated highlight has to come before all
  // dated ones.
  const std::string by_date = comment_summary_text("r", list, SummaryOrder::Date);
  EXPECT_LT(by_date.find("Highlight"), by_date.find("08:00"));  // no date first
}

TEST(CommentSummary, NothingButRepliesAndStatesIsNoComment) {
  const std::string empty = "Summary of Comments on a.pdf\n\nThis document has no comments.\n";
  EXPECT_EQ(comment_summary_text("a.pdf", {}, SummaryOrder::Page), empty);
  // The reply names a parent that is not in the list. It is not lifted to the top level, so the
  // summary counts as empty.
  EXPECT_EQ(
      comment_summary_text("a.pdf", {comment(0, "Text", "A", std::nullopt, "x", "r", "gone")}, SummaryOrder::Type),
      empty);
}

TEST(CommentSummary, ReplyChainsStopAtDepth64) {
  // A chain of 71 comments: "0" is the top-level one, and "1" to "70" each answer the one before.
  std::vector<Comment> list = {comment(0, "Text", "A", std::nullopt, std::nullopt, "0")};
  for (int i = 1; i <= 70; ++i) {
    list.push_back(comment(0, "Text", "A", std::nullopt, std::nullopt, std::to_string(i), std::to_string(i - 1)));
  }
  const std::string text = comment_summary_text("a", list, SummaryOrder::Page);
  // Depths 0 to 64: 65 reply lines, the deepest indented 65 times.
  std::size_t replies = 0;
  for (std::size_t at = text.find("Subject: Reply"); at != std::string::npos;
       at = text.find("Subject: Reply", at + 1)) {
    ++replies;
  }
  // Replies "1" to "65" are written and "66" to "70" are left out.
  EXPECT_EQ(replies, 65u);
  // A reply at depth d is indented 4 * (d + 1) spaces, so the deepest, at depth 64, has 260. The
  // search would also match inside a longer run of spaces, so the next check rules out 264.
  EXPECT_NE(text.find(std::string(4 * 65, ' ') + "Author"), std::string::npos);
  EXPECT_EQ(text.find(std::string(4 * 66, ' ') + "Author"), std::string::npos);

  std::string out;
  // The name given is the parent's, so this writes the one reply to "69". The depth counts from
  // the value passed in, not from the top of the chain, so reply "70" appears here although the
  // full summary cuts it off.
  write_replies(out, list, "69", 0);
  EXPECT_EQ(out, "    Author: A  Subject: Reply  Date: \n");
}

}  // namespace
}  // namespace vl::engine
