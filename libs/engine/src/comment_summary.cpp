/*
 * Writes a plain-text summary of a comment list. Top-level comments are picked out and numbered
 * within their page, then sorted as asked, and printed with their replies nested below them.
 * Replies are found through an index from parent name to replies, built once per summary. The
 * index and the sorted entries point into the caller's list, which must stay unchanged meanwhile.
 */
#include "engine/comment_summary.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/comment_names.hpp"
#include "engine/limits.hpp"

namespace vl::engine {

namespace {

using Comment = render::inspect::AnnotationInfo;

// The number is fixed before sorting, so a comment keeps it in whichever order it is printed.
struct Numbered {
  const Comment* comment;
  std::size_t number;
};

// A comment without the text sorts before every one that has it.
bool text_before(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // Two missing texts give false both ways, so they count as equal, as a sort comparison requires.
  if (!a || !b) return !a && b;
  return *a < *b;
}

// The replies (review states left out) to each name, in list order; built
// once so that a summary reads the list once, not once per comment.
using ReplyIndex = std::unordered_map<std::string_view, std::vector<const Comment*>>;

// Keys are views of the comments' own strings and values are pointers to the comments, so the
// index must not outlive the vector.
ReplyIndex reply_index(const std::vector<Comment>& comments) {
  ReplyIndex index;
  for (const Comment& c : comments) {
    if (!c.state && c.in_reply_to) index[*c.in_reply_to].push_back(&c);
  }
  return index;
}

void write_indexed_replies(std::string& out, const ReplyIndex& index, std::string_view parent_name, std::size_t depth) {
  // Bounds the recursion, which would otherwise not end if two comments named each other as
  // parent.
  if (depth > kMaxSummaryReplyDepth) return;
  const auto replies = index.find(parent_name);
  if (replies == index.end()) return;
  // Direct replies, at depth 0, are indented by 4 spaces, their replies by 8.
  const std::string indent(4 * (depth + 1), ' ');
  for (const Comment* reply : replies->second) {
    out += indent + "Author: " + reply->author.value_or("") +
           "  Subject: Reply  Date: " + reply->modified.value_or("") + "\n";
    std::string_view text = reply->contents ? std::string_view(*reply->contents) : std::string_view();
    // Splits the text so that every line gets the indent: "a\r\nb" prints as "a" and "b". A final
    // newline adds no blank line, as the remaining text is then empty.
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      out += indent;
      out += line;
      out += '\n';
      // Has to come before the removal below: npos + 1 wraps to 0, so nothing would be removed and
      // the loop would not end.
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    if (reply->name) write_indexed_replies(out, index, *reply->name, depth + 1);
  }
}

}  // namespace

// Indexes the whole list on each call; the summary below builds the index itself and reuses it.
void write_replies(std::string& out, const std::vector<Comment>& comments, std::string_view parent_name,
                   std::size_t depth) {
  write_indexed_replies(out, reply_index(comments), parent_name, depth);
}

std::string comment_summary_text(std::string_view document_name, const std::vector<Comment>& comments,
                                 SummaryOrder order) {
  std::vector<Numbered> top;
  std::optional<std::size_t> page;
  std::size_t counter = 0;
  for (const Comment& c : comments) {
    if (c.in_reply_to || c.state) continue;
    // Numbering restarts when the page changes: comments on pages 0, 0, 1 get 1, 2, 1. This relies
    // on the list being grouped by page. Replies and review states are skipped above and use up no
    // number.
    if (page != c.page) counter = 0;
    page = c.page;
    top.push_back({&c, ++counter});
  }
  switch (order) {
    case SummaryOrder::Page: break;
    case SummaryOrder::Author:
      // Stable, so comments by the same author stay in list order.
      std::stable_sort(top.begin(), top.end(), [](const Numbered& a, const Numbered& b) {
        return text_before(a.comment->author, b.comment->author);
      });
      break;
    case SummaryOrder::Date:
      std::stable_sort(top.begin(), top.end(), [](const Numbered& a, const Numbered& b) {
        return text_before(a.comment->modified, b.comment->modified);
      });
      break;
    case SummaryOrder::Type:
      std::stable_sort(top.begin(), top.end(), [](const Numbered& a, const Numbered& b) {
        return comment_type_name(*a.comment) < comment_type_name(*b.comment);
      });
      break;
  }

  std::string out = "Summary of Comments on " + std::string(document_name) + "\n\n";
  if (top.empty()) return out + "This document has no comments.\n";
  const ReplyIndex replies = reply_index(comments);
  std::optional<std::size_t> heading;
  for (const Numbered& entry : top) {
    const Comment& c = *entry.comment;
    const std::string page_number = std::to_string(c.page + 1);
    // The unset heading differs from any page, so the first entry gets one too.
    if (order == SummaryOrder::Page && heading != c.page) {
      out += "Page: " + page_number + "\n";
      heading = c.page;
    }
    out += "Number: " + std::to_string(entry.number) + "  Author: " + c.author.value_or("") +
           "  Subject: " + comment_type_name(c);
    // Without page headings the number alone is ambiguous, so the page goes on the line.
    if (order != SummaryOrder::Page) out += "  Page: " + page_number;
    out += "  Date: " + c.modified.value_or("") + "\n";
    if (c.contents && !c.contents->empty()) out += *c.contents + "\n";
    if (c.name) write_indexed_replies(out, replies, *c.name, 0);
    out += "\n";
  }
  return out;
}

}  // namespace vl::engine
