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
#include "content/content.hpp"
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

// What is left of one page's bounds while its streams, and the forms
// they draw, are read.
class ContentBudget {
 public:
  // The stream's decoded bytes, taken from what is left: "the page content
  // cannot be decoded within its size limit", "the page content is too
  // large for group selection".
  base::Result<base::ByteVec, Error> decode(const cos::Stream& stream);
  // Counts the operations and the q nesting (depth carries the open q of
  // the content before): "this page has too many content operations for
  // group selection", "the page graphics state is nested too deeply".
  base::Status<Error> count(const content::Content& parsed, std::size_t& depth);

 private:
  std::uint64_t bytes_left_ = kMaxPageBytes;
  std::size_t operations_ = 0;
};

// What a Contents entry that is not a stream gives: a refusal ("a page
// content stream is missing"), or empty content, for the readers that pass
// over it and the text edits that keep its entry as it stands.
enum class MissingStream : std::uint8_t { Refuse, Empty };

// NoSuchPage past the last page; "this page has too many content streams
// to select objects together" (over 10,000 entries), "a page content
// stream is missing", "the page content cannot be decoded within its size
// limit" (64 MiB a stream), "the page content is too large for group
// selection" (128 MiB a page), "this page has too many content operations
// for group selection" (100,000), "the page graphics state is nested too
// deeply" (1024 open q, counted across streams).
base::Result<std::vector<PageStream>, Error> group_content_streams(const cos::Document& document, std::size_t page,
                                                                   MissingStream missing = MissingStream::Refuse);
// The same for a page dictionary already found, spending budget, which the
// forms the page draws may go on spending.
base::Result<std::vector<PageStream>, Error> read_content_streams(const cos::Document& document,
                                                                  const cos::Dictionary& page, MissingStream missing,
                                                                  ContentBudget& budget);

}  // namespace vl::edit::objects
