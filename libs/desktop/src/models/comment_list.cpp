/*
 * Groups a document's annotations into comments with their replies, and filters, sorts and labels
 * them for a list. threads builds the groups once; listed then picks and orders them using
 * is_listed, and group_label and present supply headings and filter choices. Threads and reply
 * lists hold pointers into the caller's annotations, which must therefore stay alive and in place.
 * Replies keep the order of the annotations, and the last one that sets a state decides it.
 */
#include "desktop/models/comment_list.hpp"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "base/utf8.hpp"
#include "desktop/models/command_search.hpp"

namespace vl::desktop::comments {
namespace {

struct KindRow {
  std::string_view subtype;
  std::string_view label;  // empty: the subtype itself
  std::string_view icon;
};
constexpr KindRow kKinds[] = {
    {"Text", "Note", "message-square-text"},
    {"Highlight", "", "highlighter"},
    {"Underline", "", "underline"},
    {"StrikeOut", "Strikethrough", "strikethrough"},
    {"Squiggly", "", "spline"},
    {"FreeText", "Text box", "type"},
    {"Ink", "Drawing", "pencil"},
    {"Square", "Rectangle", "square"},
    {"Circle", "Oval", "circle"},
    {"Line", "", "move-right"},
    {"Polygon", "", "pen-tool"},
    {"PolyLine", "Polyline", "pen-tool"},
    {"Stamp", "", "stamp"},
    {"FileAttachment", "Attachment", "paperclip"},
    {"Caret", "Insert text", "text-select"},
    {"Redact", "", "rectangle-horizontal"},
};
constexpr std::string_view kDefaultIcon = "message-square-text";

// Compares the subtype exactly, case included; null for one that is not in the table.
const KindRow* kind_row(std::string_view subtype) {
  for (const KindRow& row : kKinds) {
    if (row.subtype == subtype) return &row;
  }
  return nullptr;
}

// Separates replies that set the checkmark from those that set a review status; both carry a
// state.
bool is_marking(const AnnotationInfo& reply) { return reply.state && reply.is_marked_state(); }

// Missing text does not match, not even an empty query. The query must already be lowered.
bool contains_lowered(const std::optional<std::string>& text, std::string_view lowered_query) {
  return text && search::lower(*text).find(lowered_query) != std::string::npos;
}

}  // namespace

std::string_view sort_label(SortMode mode) {
  constexpr std::string_view kLabels[] = {"Page", "Author", "Date", "Type", "Colour"};
  // Indexed by the enum's value, so the labels must follow the order of SortMode.
  return kLabels[static_cast<std::size_t>(mode)];
}

std::string_view subtype_label(std::string_view subtype) {
  const KindRow* row = kind_row(subtype);
  // May return the argument itself, so the result lives no longer than the subtype's text.
  return row && !row->label.empty() ? row->label : subtype;
}

std::string_view kind_label(const AnnotationInfo& comment) {
  // The intent is tested before the subtype, as it names the kind more closely: a FreeText with a
  // callout intent reads "Callout", not "Text box".
  if (comment.intent == "FreeTextCallout") return "Callout";
  if (comment.intent == "PolygonCloud") return "Cloud";
  // Files written by some programs spell the typewriter's intent with a
  // small w.
  if (comment.intent == "FreeTextTypeWriter" || comment.intent == "FreeTextTypewriter") return "Typewriter";
  return subtype_label(comment.subtype);
}

std::string_view kind_icon(std::string_view subtype) {
  const KindRow* row = kind_row(subtype);
  return row ? row->icon : kDefaultIcon;
}

std::string colour_key(const std::optional<Colour>& colour) {
  // The empty key stands for "no colour", which sets it apart from black, "000000".
  if (!colour) return {};
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string key;
  for (const float channel : *colour) {
    // NaN holds to 0 like any value below the range.
    const float scaled = std::isnan(channel) ? 0.0f : std::clamp(channel * 255.0f, 0.0f, 255.0f);
    // The fraction is cut, not rounded: a channel of 0.5 gives 127.5, then 127, written "7F".
    const auto byte = static_cast<unsigned>(scaled);
    key += kHex[byte >> 4];
    key += kHex[byte & 15];
  }
  return key;
}

std::string initials(std::string_view name) {
  std::string letters;
  std::size_t words = 0;
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
  icu::UnicodeString taken;
  bool in_word = false;
  // Steps by whole code points, so a character outside the basic plane is not split. Stops once
  // two words have given a letter: "anna maria lee" becomes "AM".
  for (std::int32_t at = 0; at < text.length() && words < 2; at = text.moveIndex32(at, 1)) {
    const UChar32 c = text.char32At(at);
    const bool space = u_isUWhiteSpace(c);
    if (!space && !in_word) {
      taken.append(c);
      ++words;
    }
    // Only the step from space to non-space begins a word, so runs of spaces do not count.
    in_word = !space;
  }
  // Covers both an empty name and one made of spaces.
  if (words == 0) return "?";
  taken.toUpper().toUTF8String(letters);
  return letters;
}

std::vector<Thread> threads(std::span<const AnnotationInfo> annotations) {
  // By page and name: a reply answers a comment of its own page.
  std::map<std::pair<std::size_t, std::string_view>, std::vector<const AnnotationInfo*>> answers;
  // All replies are collected first, since one may come before the comment it answers.
  for (const AnnotationInfo& entry : annotations) {
    if (entry.in_reply_to) answers[{entry.page, *entry.in_reply_to}].push_back(&entry);
  }
  std::vector<Thread> all;
  for (const AnnotationInfo& entry : annotations) {
    // Replies do not open a thread; they show up only under the comment whose page and name they
    // give.
    if (entry.in_reply_to) continue;
    Thread thread{&entry, {}};
    if (entry.name) {
      if (const auto found = answers.find({entry.page, *entry.name}); found != answers.end()) {
        // Copied rather than moved: two comments of one page may share a name, and both then get
        // the replies.
        thread.replies = found->second;
      }
    }
    all.push_back(std::move(thread));
  }
  return all;
}

std::vector<const AnnotationInfo*> replies_of(const AnnotationInfo& comment,
                                              std::span<const AnnotationInfo> annotations) {
  std::vector<const AnnotationInfo*> replies;
  // Needed because two empty optionals compare equal: without it, a nameless comment would collect
  // each entry of its page that answers nothing.
  if (!comment.name) return replies;
  for (const AnnotationInfo& entry : annotations) {
    if (entry.page == comment.page && entry.in_reply_to == comment.name) replies.push_back(&entry);
  }
  return replies;
}

bool is_marked(std::span<const AnnotationInfo* const> replies) {
  // Walks backwards so that the latest mark counts: "Marked" followed by an unmarking reply gives
  // false. Review replies in between are passed over.
  for (auto reply = replies.rbegin(); reply != replies.rend(); ++reply) {
    if (is_marking(**reply)) return (*reply)->state == "Marked";
  }
  return false;
}

std::string_view checkmark_label(bool marked) { return marked ? "Checked" : "Unchecked"; }

// The latest review state, skipping checkmark replies. The view points into that reply's state.
std::string_view review_status(std::span<const AnnotationInfo* const> replies) {
  for (auto reply = replies.rbegin(); reply != replies.rend(); ++reply) {
    if ((*reply)->state && !is_marking(**reply)) return *(*reply)->state;
  }
  return "None";
}

bool matches_search(const AnnotationInfo& comment, std::string_view lowered_query) {
  return contains_lowered(comment.author, lowered_query) || contains_lowered(comment.contents, lowered_query) ||
         search::lower(kind_label(comment)).find(lowered_query) != std::string::npos;
}

// A match in any reply keeps the whole thread in the list.
bool matches_search(const Thread& thread, std::string_view lowered_query) {
  if (matches_search(*thread.comment, lowered_query)) return true;
  return std::any_of(thread.replies.begin(), thread.replies.end(),
                     [&](const AnnotationInfo* reply) { return matches_search(*reply, lowered_query); });
}

bool Filters::active() const {
  return !kinds.empty() || !authors.empty() || !statuses.empty() || !colours.empty() || !checkmarks.empty();
}

bool is_listed(const Thread& thread, std::string_view lowered_query, const Filters& filters) {
  const AnnotationInfo& comment = *thread.comment;
  if (comment.in_reply_to) return false;
  if (!lowered_query.empty() && !matches_search(thread, lowered_query)) return false;
  if (!filters.active()) return true;
  // The sets name what is hidden, so a value that is in none of them stays visible. A comment
  // without an author is filtered under the empty name, the same one present lists.
  return !filters.kinds.contains(kind_label(comment)) && !filters.authors.contains(comment.author.value_or("")) &&
         !filters.statuses.contains(review_status(thread.replies)) &&
         !filters.colours.contains(colour_key(comment.color)) &&
         !filters.checkmarks.contains(checkmark_label(is_marked(thread.replies)));
}

std::vector<const Thread*> listed(std::span<const Thread> all, std::string_view query, const Filters& filters,
                                  SortMode sort) {
  // A blank search shows everything; any other is matched as typed.
  const std::string lowered = base::utf8::trim(query).empty() ? std::string() : search::lower(query);
  std::vector<const Thread*> shown;
  for (const Thread& thread : all) {
    if (is_listed(thread, lowered, filters)) shown.push_back(&thread);
  }
  // Nothing to sort: the order of the given threads is taken as page order.
  if (sort == SortMode::Page) return shown;
  // The keys once per comment, not once per comparison.
  std::vector<std::pair<std::string, const Thread*>> keyed;
  keyed.reserve(shown.size());
  for (const Thread* thread : shown) {
    const AnnotationInfo& c = *thread->comment;
    std::string key;
    switch (sort) {
      case SortMode::Author: key = search::lower(c.author.value_or("")); break;
      case SortMode::Date: key = c.modified.value_or(""); break;
      case SortMode::Type: key = kind_label(c); break;
      case SortMode::Colour: key = colour_key(c.color); break;
      case SortMode::Page: break;
    }
    keyed.emplace_back(std::move(key), thread);
  }
  // Stable, so threads with equal keys stay in their given order.
  std::stable_sort(keyed.begin(), keyed.end(), [sort](const auto& a, const auto& b) {
    if (sort != SortMode::Date) return a.first < b.first;
    const bool a_dated = a.second->comment->modified.has_value(), b_dated = b.second->comment->modified.has_value();
    // Dated comments come before undated ones. Without this test an undated one would be mixed up
    // with an empty date.
    if (a_dated != b_dated) return a_dated;
    // Reversed for dates: the greatest text comes first.
    return a.first > b.first;
  });
  // The keyed list holds the same threads as shown, so each slot is overwritten exactly once.
  for (std::size_t i = 0; i < keyed.size(); ++i) shown[i] = keyed[i].second;
  return shown;
}

// Headings exist for author, type and colour; sorting by page or date yields none.
std::optional<std::string> group_label(const AnnotationInfo& comment, SortMode sort) {
  switch (sort) {
    case SortMode::Author: return comment.author.value_or("Unknown author");
    case SortMode::Type: return std::string(kind_label(comment));
    case SortMode::Colour: return comment.color ? "#" + colour_key(comment.color) : std::string("No colour");
    case SortMode::Page:
    case SortMode::Date: break;
  }
  return std::nullopt;
}

Present present(std::span<const Thread> all) {
  Present values;
  for (const Thread& thread : all) {
    const AnnotationInfo& c = *thread.comment;
    values.kinds.emplace_back(kind_label(c));
    values.authors.push_back(c.author.value_or(""));
    values.colours.emplace_back(colour_key(c.color), c.color);
  }
  // Sorts by key and keeps the first of each run of equals. For colours the key is the hex text,
  // so channels of 0.5 and 0.499, both "7F", merge into one choice that keeps the colour met
  // first.
  const auto tidy = [](auto& list, auto key) {
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    list.erase(std::unique(list.begin(), list.end(), [&](const auto& a, const auto& b) { return key(a) == key(b); }),
               list.end());
  };
  // Returns a reference, so comparing does not copy the strings.
  const auto itself = [](const std::string& text) -> const std::string& { return text; };
  tidy(values.kinds, itself);
  tidy(values.authors, itself);
  tidy(values.colours, [](const auto& entry) -> const std::string& { return entry.first; });
  return values;
}

// Counts threads, so replies do not add to a page's number.
std::size_t comments_on_page(std::span<const Thread> all, std::size_t page) {
  return static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [page](const Thread& t) { return t.comment->page == page; }));
}

}  // namespace vl::desktop::comments
