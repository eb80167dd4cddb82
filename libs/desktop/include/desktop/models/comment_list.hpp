// The rules of the Comments tab's list: what a comment is called and how
// it is drawn (kind label, icon, colour key, initials), its replies,
// checkmark and review status, the search, the five exclusion filters and
// the sort modes with their group headings. Pure functions of the
// document's comment list, rebuilt every frame.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/inspect/annotation_info.hpp"

namespace vl::desktop::comments {

using render::inspect::AnnotationInfo;
using Colour = std::array<float, 3>;

enum class SortMode : std::uint8_t { Page, Author, Date, Type, Colour };
inline constexpr SortMode kSortModes[] = {SortMode::Page, SortMode::Author, SortMode::Date, SortMode::Type,
                                          SortMode::Colour};
// "Page", "Author", "Date", "Type", "Colour" (English source texts).
std::string_view sort_label(SortMode mode);

// The display kind: by the intent first (callout, cloud, typewriter),
// else by the subtype ("Note" for Text, "Text box" for FreeText, ...).
std::string_view kind_label(const AnnotationInfo& comment);
std::string_view subtype_label(std::string_view subtype);
// The icon of the subtype; a callout keeps its text box's icon.
std::string_view kind_icon(std::string_view subtype);

// RRGGBB, each channel 255 x value truncated and held to 0..255; empty
// without a colour.
std::string colour_key(const std::optional<Colour>& colour);
// The first characters of the first two words, upper-cased; "?" for none.
std::string initials(std::string_view name);

// The comment's replies: the entries of its page answering its name, in
// list order.
// Marking replies ("Marked", "Unmarked") and review replies carry a state;
// ordinary replies do not.
struct Thread {
  const AnnotationInfo* comment = nullptr;
  std::vector<const AnnotationInfo*> replies;
};
// Every top-level comment (no in_reply_to) in list order with its replies.
std::vector<Thread> threads(std::span<const AnnotationInfo> annotations);
// The replies of one comment.
std::vector<const AnnotationInfo*> replies_of(const AnnotationInfo& comment,
                                              std::span<const AnnotationInfo> annotations);

// Whether the newest marking reply is "Marked".
bool is_marked(std::span<const AnnotationInfo* const> replies);
// "Checked" or "Unchecked".
std::string_view checkmark_label(bool marked);
// The state of the newest review reply; "None" without one.
std::string_view review_status(std::span<const AnnotationInfo* const> replies);
// The review statuses the filter offers, in its order.
inline constexpr std::string_view kStatusFilterLabels[] = {"None", "Accepted", "Rejected", "Cancelled", "Completed"};

// The comment or one of its replies has the query in its author, text or
// kind label, compared in lower case.
bool matches_search(const AnnotationInfo& comment, std::string_view lowered_query);
bool matches_search(const Thread& thread, std::string_view lowered_query);

// Exclusions: a comment whose value is in a set is not listed. The empty
// text stands for a comment without an author or colour.
struct Filters {
  std::set<std::string, std::less<>> kinds;
  std::set<std::string, std::less<>> authors;
  std::set<std::string, std::less<>> statuses;
  std::set<std::string, std::less<>> colours;
  std::set<std::string, std::less<>> checkmarks;
  bool active() const;
  bool operator==(const Filters&) const = default;
};
bool is_listed(const Thread& thread, std::string_view lowered_query, const Filters& filters);

// The threads that pass the search (ignored when blank) and the filters,
// sorted stably: Page keeps list order, Author by the lower-cased author,
// Date newest first with undated last, Type by kind label, Colour by key.
std::vector<const Thread*> listed(std::span<const Thread> all, std::string_view query, const Filters& filters,
                                  SortMode sort);

// The heading a comment is grouped under: the author as spelt or "Unknown
// author", the kind label, "#RRGGBB" or "No colour"; none by Page (page
// headings instead) and by Date.
std::optional<std::string> group_label(const AnnotationInfo& comment, SortMode sort);

// The values the filter menu offers, from the top-level comments, each
// sorted and without duplicates; a colour key keeps its first colour.
struct Present {
  std::vector<std::string> kinds;
  std::vector<std::string> authors;
  std::vector<std::pair<std::string, std::optional<Colour>>> colours;
};
Present present(std::span<const Thread> all);

// Top-level comments on the page.
std::size_t comments_on_page(std::span<const Thread> all, std::size_t page);

}  // namespace vl::desktop::comments
