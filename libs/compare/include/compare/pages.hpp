// The pages one document has and the other lacks: the two documents' pages
// lined up by their words. Pure functions; nothing fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace vl::compare {

struct Word;

struct PageChanges {
  std::vector<std::uint64_t> added;    // 0-based pages of the new document
  std::vector<std::uint64_t> removed;  // 0-based pages of the old document
  // Every other page of each as (old, new), 0-based and ascending: the
  // pages that stand for each other, alike or changed.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> pairs;

  bool is_empty() const { return added.empty() && removed.empty(); }
};

// Each page is one item, keyed by its words in order (a page without words
// has the key of no words), and the old pages are diffed against the new
// ones. In a run of differing pages, as many pages as both sides have are
// changed pages; the pages past them on the longer side are added or
// removed; the rest are paired in order. Documents whose page counts
// differ always give some added or removed.
PageChanges compare_pages(std::span<const Word> old_words, std::size_t old_pages, std::span<const Word> new_words,
                          std::size_t new_pages);

}  // namespace vl::compare
