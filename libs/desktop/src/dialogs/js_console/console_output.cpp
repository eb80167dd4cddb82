#include "console_output.hpp"

#include <utility>

namespace vl::desktop {
namespace {

// The last `budget` bytes of the text, not starting inside a UTF-8 sequence.
std::string keep_end(std::string text, std::size_t budget) {
  std::size_t from = text.size() - budget;
  while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
  return text.substr(from);
}

}  // namespace

void ConsoleOutput::append(std::string line) {
  bytes_ += line.size();
  lines_.push_back(std::move(line));
  if (lines_.size() <= kMaxLines && bytes_ <= kMaxBytes) return;
  if (!trimmed_) {
    trimmed_ = true;
    lines_.emplace_front(kRemoved);
    bytes_ += kRemoved.size();
  }
  // The top line stays; the oldest line below it goes, all but the newest.
  while (lines_.size() > 2 && (lines_.size() > kMaxLines || bytes_ > kMaxBytes)) {
    bytes_ -= lines_[1].size();
    lines_.erase(lines_.begin() + 1);
  }
  if (bytes_ > kMaxBytes) {
    std::string& newest = lines_.back();
    bytes_ -= newest.size();
    newest = keep_end(std::move(newest), kMaxBytes - kRemoved.size());
    bytes_ += newest.size();
  }
}

void ConsoleOutput::clear() {
  lines_.clear();
  bytes_ = 0;
  trimmed_ = false;
}

}  // namespace vl::desktop
