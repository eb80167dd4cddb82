// A page's content read for the edits that find and change objects in it
// (image moves, group moves): every content stream decoded under bounds on
// their number, their sizes, their operations and the nesting of saved
// graphics states, so a hostile page fails with a message instead of
// taking the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "edit/error.hpp"

namespace vl::edit::objects {

inline constexpr std::size_t kMaxContentStreams = 10000;
inline constexpr std::uint64_t kMaxStreamBytes = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kMaxPageBytes = std::uint64_t{128} << 20;
inline constexpr std::size_t kMaxOperations = 100000;
inline constexpr std::size_t kMaxNesting = 1024;

// One entry of the page's Contents as stored (a reference stays one) with
// its decoded bytes.
struct PageStream {
  cos::Object entry;
  base::ByteVec bytes;
};

// NoSuchPage past the last page; "this page has too many content streams
// to select objects together" (over 10,000 entries), "a page content
// stream is missing", "the page content cannot be decoded within its size
// limit" (64 MiB a stream), "the page content is too large for group
// selection" (128 MiB a page), "this page has too many content operations
// for group selection" (100,000), "the page graphics state is nested too
// deeply" (1024 open q, counted across streams).
base::Result<std::vector<PageStream>, Error> group_content_streams(const cos::Document& document, std::size_t page);

}  // namespace vl::edit::objects
