// base::ReadOnlyBytes: bytes that never change once made, owned as a vector
// or borrowed from something a keeper holds alive (a mapped file). Shared
// as SharedBytes between the libraries that read a document, so that a
// file is held once whatever reads it.
//
// Reads like a const ByteVec (data, size, iteration, a ByteSpan from it);
// neither copied nor moved, so that a view into its own vector stays put.
// Thread-safety: immutable; any number of threads may read it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "base/bytes.hpp"

namespace vl::base {

class ReadOnlyBytes {
 public:
  ReadOnlyBytes() = default;
  // The vector's bytes, owned.
  ReadOnlyBytes(ByteVec bytes) : owned_(std::move(bytes)), view_(owned_) {}  // NOLINT(google-explicit-constructor)
  template <typename Iterator>
  ReadOnlyBytes(Iterator first, Iterator last) : ReadOnlyBytes(ByteVec(first, last)) {}
  ReadOnlyBytes(std::initializer_list<std::uint8_t> bytes) : ReadOnlyBytes(ByteVec(bytes)) {}
  // view, valid as long as keeper lives; the keeper goes with the last
  // holder of these bytes. release, when given, is what
  // release_read_pages does for the view.
  ReadOnlyBytes(ByteSpan view, std::shared_ptr<const void> keeper, void (*release)(ByteSpan) = nullptr)
      : view_(view), keeper_(std::move(keeper)), release_(release) {}

  ReadOnlyBytes(const ReadOnlyBytes&) = delete;
  ReadOnlyBytes& operator=(const ReadOnlyBytes&) = delete;

  const std::uint8_t* data() const { return view_.data(); }
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }
  const std::uint8_t* begin() const { return view_.data(); }
  const std::uint8_t* end() const { return view_.data() + view_.size(); }
  std::uint8_t operator[](std::size_t i) const { return view_[i]; }
  std::uint8_t front() const { return view_.front(); }
  std::uint8_t back() const { return view_.back(); }
  ByteSpan span() const { return view_; }
  // A copy, for the few that must own or change the bytes.
  ByteVec to_vec() const { return ByteVec(begin(), end()); }
  // For one pass over a large mapped file: lets go of the pages read so
  // far, so that they stop counting to the process, and a later read takes
  // them again from the system's file cache. The bytes read the same;
  // nothing happens to bytes held in a vector.
  void release_read_pages() const {
    if (release_ != nullptr) release_(view_);
  }

  friend bool operator==(const ReadOnlyBytes& a, const ReadOnlyBytes& b) { return std::ranges::equal(a, b); }
  friend bool operator==(const ReadOnlyBytes& a, const ByteVec& b) { return std::ranges::equal(a, b); }

 private:
  ByteVec owned_;
  ByteSpan view_;
  std::shared_ptr<const void> keeper_;
  void (*release_)(ByteSpan) = nullptr;
};

using SharedBytes = std::shared_ptr<const ReadOnlyBytes>;

}  // namespace vl::base
