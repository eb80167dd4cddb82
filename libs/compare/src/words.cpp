// Grouping the edit script into changes, with their texts, pages, merged
// boxes and anchors.
#include "compare/words.hpp"

#include <algorithm>
#include <cmath>

namespace vl::compare {
namespace {

// A word joins the last box when it stands on the same line, not far to
// its right and not left of it.
bool joins(const Box& box, const Box& word) {
  // The new word's height sets the tolerances: at h = 10 the tops must be less than 5 apart and
  // the gap less than 20. The lower limits of 1 and 4 keep very flat boxes from getting tolerances
  // near zero.
  const double h = word[3] - word[1];
  return std::abs(box[1] - word[1]) < 0.5 * std::max(h, 1.0) && word[0] - box[2] < 2 * std::max(h, 4.0) &&
         word[0] >= box[0] - 1;
}

// Boxes of one page only: a line's place says nothing across a page break.
void merge_boxes(const std::vector<const Word*>& words, ChangeSide& side) {
  // Only the last box is tried, so word order matters: words on pages 0, 1, 0 give three boxes
  // even at the same spot.
  for (const Word* word : words) {
    if (!side.boxes.empty() && side.box_pages.back() == word->page && joins(side.boxes.back(), word->rect)) {
      Box& box = side.boxes.back();
      box = {std::min(box[0], word->rect[0]), std::min(box[1], word->rect[1]), std::max(box[2], word->rect[2]),
             std::max(box[3], word->rect[3])};
    } else {
      // Both lists grow together, so box_pages[n] is the page of boxes[n].
      side.boxes.push_back(word->rect);
      side.box_pages.push_back(word->page);
    }
  }
}

// Builds one side of a change. The anchor is used only when the side has no words; otherwise the
// page is the first word's, even if the run goes on over later pages.
ChangeSide make_side(const std::vector<const Word*>& words, const Word* anchor) {
  ChangeSide side;
  for (const Word* word : words) {
    if (!side.text.empty()) side.text += ' ';
    side.text += word->text;
  }
  merge_boxes(words, side);
  if (!words.empty()) {
    side.page = words.front()->page;
  } else if (anchor != nullptr) {
    side.page = anchor->page;
    side.anchor = anchor->rect;
  }
  return side;
}

// The word at index, the last one past the end, none in an empty list.
const Word* anchor_word(std::span<const Word> words, std::size_t index) {
  if (words.empty()) return nullptr;
  // For a list of two words, index 2 gives word 1.
  return &words[std::min(index, words.size() - 1)];
}

// One key per word at the same index, so each step of the script can be traced back to its word.
std::vector<std::uint64_t> keys_of(std::span<const Word> words) {
  std::vector<std::uint64_t> keys;
  keys.reserve(words.size());
  for (const Word& word : words) keys.push_back(word_key(word.text));
  return keys;
}

}  // namespace

std::string_view kind_name(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Inserted: return "Inserted";
    case ChangeKind::Deleted: return "Deleted";
    case ChangeKind::Replaced: break;
  }
  return "Replaced";
}

std::size_t Comparison::count(ChangeKind kind) const {
  return static_cast<std::size_t>(
      std::count_if(changes.begin(), changes.end(), [&](const Change& c) { return c.kind == kind; }));
}

// Walks the script with i and j at the next unread old and new word. The word pointers collected
// on the way point into the spans and are used only during the call.
Comparison compare_words(std::span<const Word> old_words, std::span<const Word> new_words) {
  const std::vector<DiffOp> script = diff(keys_of(old_words), keys_of(new_words));
  Comparison out;
  out.old_words = old_words.size();
  out.new_words = new_words.size();
  std::size_t i = 0;
  std::size_t j = 0;
  // Both branches below advance `at`, so the loop header does not.
  for (std::size_t at = 0; at < script.size();) {
    if (script[at] == DiffOp::Equal) {
      ++i, ++j, ++at;
      continue;
    }
    std::vector<const Word*> deleted;
    std::vector<const Word*> inserted;
    // Takes the whole run up to the next Equal, whatever the order of its deletions and
    // insertions, so each run becomes one change.
    for (; at < script.size() && script[at] != DiffOp::Equal; ++at) {
      if (script[at] == DiffOp::Delete) {
        deleted.push_back(&old_words[i++]);
      } else {
        inserted.push_back(&new_words[j++]);
      }
    }
    Change change;
    // A run holds at least one step, so the two lists are never both empty here.
    change.kind = deleted.empty()    ? ChangeKind::Inserted
                  : inserted.empty() ? ChangeKind::Deleted
                                     : ChangeKind::Replaced;
    // By now i and j stand past the run, so an empty side anchors to the word that follows the
    // change, or to the last word at the end of its list.
    change.old_side = make_side(deleted, anchor_word(old_words, i));
    change.new_side = make_side(inserted, anchor_word(new_words, j));
    out.changes.push_back(std::move(change));
  }
  return out;
}

Comparison compare_words(std::span<const Word> old_words, std::size_t old_pages, std::span<const Word> new_words,
                         std::size_t new_pages) {
  // Words and pages are compared separately: the word changes do not depend on the page counts.
  Comparison out = compare_words(old_words, new_words);
  out.pages = compare_pages(old_words, old_pages, new_words, new_pages);
  return out;
}

}  // namespace vl::compare
