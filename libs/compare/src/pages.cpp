#include "compare/pages.hpp"

#include <algorithm>
#include <string>

#include "compare/words.hpp"

namespace vl::compare {
namespace {

// One key per page: its words' texts, each ended by a line feed (no word
// holds one), so pages match when their words do. Words on pages past the
// count are left out.
std::vector<std::uint64_t> page_keys(std::span<const Word> words, std::size_t pages) {
  std::vector<std::string> texts(pages);
  for (const Word& word : words) {
    if (word.page >= pages) continue;
    texts[word.page].append(word.text).push_back('\n');
  }
  std::vector<std::uint64_t> keys;
  keys.reserve(pages);
  for (const std::string& text : texts) keys.push_back(word_key(text));
  return keys;
}

}  // namespace

PageChanges compare_pages(std::span<const Word> old_words, std::size_t old_pages, std::span<const Word> new_words,
                          std::size_t new_pages) {
  const std::vector<DiffOp> script = diff(page_keys(old_words, old_pages), page_keys(new_words, new_pages));
  PageChanges out;
  std::uint64_t i = 0;
  std::uint64_t j = 0;
  for (std::size_t at = 0; at < script.size();) {
    if (script[at] == DiffOp::Equal) {
      out.pairs.emplace_back(i++, j++);
      ++at;
      continue;
    }
    std::vector<std::uint64_t> deleted;
    std::vector<std::uint64_t> inserted;
    for (; at < script.size() && script[at] != DiffOp::Equal; ++at) {
      if (script[at] == DiffOp::Delete) {
        deleted.push_back(i++);
      } else {
        inserted.push_back(j++);
      }
    }
    for (std::size_t k = 0; k < std::min(deleted.size(), inserted.size()); ++k) {
      out.pairs.emplace_back(deleted[k], inserted[k]);
    }
    if (inserted.size() > deleted.size()) {
      out.added.insert(out.added.end(), inserted.begin() + static_cast<std::ptrdiff_t>(deleted.size()), inserted.end());
    } else {
      out.removed.insert(out.removed.end(), deleted.begin() + static_cast<std::ptrdiff_t>(inserted.size()),
                         deleted.end());
    }
  }
  return out;
}

}  // namespace vl::compare
