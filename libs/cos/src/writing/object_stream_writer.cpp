/*
 * Collects serialised objects into an open stream, closes it when it is full, and compresses
 * closed streams in batches before appending them to the file. A member's cross-reference entry is
 * set as soon as it is added, but that of the stream itself only when its batch is written. The
 * caller therefore has to flush after the last object, before it uses the entries or the next free
 * number.
 */
#include "writing/object_stream_writer.hpp"

#include <algorithm>
#include <charconv>

#include "base/parallel_chunks.hpp"
#include "cos/limits.hpp"
#include "cos/names.hpp"
#include "cos/writer.hpp"
#include "writing/object_collection.hpp"
#include "writing/save_steps.hpp"

namespace vl::cos::detail {

namespace {

// Full streams kept to be compressed at once: enough for the threads of a
// large machine, and no more bytes than a few streams of large objects.
constexpr std::size_t kStreamsCompressedTogether = 32;
constexpr std::size_t kBytesCompressedTogether = std::size_t{32} << 20;

void append_decimal(std::uint64_t value, base::ByteVec& out) {
  char digits[24];
  const auto res = std::to_chars(digits, digits + sizeof digits, value);
  out.insert(out.end(), digits, res.ptr);
}

}  // namespace

base::Status<Error> ObjectStreamWriter::add(std::uint32_t number, base::ByteSpan text) {
  // The 1 is the newline after the text. An object too large for any stream still goes into an
  // empty one, which is then closed at once.
  if (count_ > 0 && body_.size() + text.size() + 1 > kObjectStreamBody) VL_CHECK(close_stream());
  append_decimal(number, header_);
  header_.push_back(' ');
  // Offsets count from the start of the body. Object 5 as "<<>>" and object 8 as "[1]" give the
  // header "5 0 8 5 ", whose length of 8 becomes /First.
  append_decimal(body_.size(), header_);
  header_.push_back(' ');
  body_.insert(body_.end(), text.begin(), text.end());
  body_.push_back('\n');
  // next_free_ is the number the open stream gets when it closes, so this must come after the
  // close above, which advances it and resets count_.
  entries_.set(number, XrefEntry::in_object_stream(next_free_, count_));
  ++count_;
  if (count_ >= kObjectStreamMembers || body_.size() >= kObjectStreamBody) VL_CHECK(close_stream());
  return base::Unit{};
}

base::Status<Error> ObjectStreamWriter::flush() {
  VL_CHECK(close_stream());
  write_full();
  return base::Unit{};
}

base::Status<Error> ObjectStreamWriter::close_stream() {
  if (count_ == 0) return base::Unit{};
  const std::uint32_t number = next_free_;
  VL_TRY(next_free_, next_object_number(number));
  // The braces evaluate from left to right, so the header's size is read before the header is
  // moved away.
  Full full{number, count_, static_cast<std::uint32_t>(header_.size()), std::move(header_)};
  full.data.insert(full.data.end(), body_.begin(), body_.end());
  full_bytes_ += full.data.size();
  full_.push_back(std::move(full));
  header_.clear();
  body_.clear();
  count_ = 0;
  if (full_.size() >= kStreamsCompressedTogether || full_bytes_ >= kBytesCompressedTogether) write_full();
  return base::Unit{};
}

void ObjectStreamWriter::write_full() {
  // The largest streams are compressed first, so that none is left to the
  // end to hold the others up; they are written in their order.
  std::vector<std::size_t> by_size(full_.size());
  for (std::size_t i = 0; i < by_size.size(); ++i) by_size[i] = i;
  std::stable_sort(by_size.begin(), by_size.end(),
                   [&](std::size_t a, std::size_t b) { return full_[a].data.size() > full_[b].data.size(); });
  std::vector<Object> streams(full_.size());
  // Each chunk fills only its own element of streams, so the threads share no output. File offsets
  // depend on the sizes of earlier streams, hence the sequential loop afterwards.
  base::for_each_chunk(full_.size(), threads_, [&](std::size_t chunk) {
    const std::size_t i = by_size[chunk];
    const Full& full = full_[i];
    Dictionary dict = Dictionary::from_iter({{names::kType, Object::name(names::kObjStm)},
                                             {names::kN, Object(static_cast<std::int64_t>(full.count))},
                                             {names::kFirst, Object(static_cast<std::int64_t>(full.first))}});
    streams[i] = Object(Stream::new_compressed(std::move(dict), full.data));
  });
  for (std::size_t i = 0; i < full_.size(); ++i) {
    const std::uint32_t number = full_[i].number;
    // The offset is the size of the output before the stream is appended, so the entry is set
    // first.
    entries_.set(number, XrefEntry::in_file(out_.size(), 0));
    writer::write_indirect(number, 0, encrypt_for_write(security_, std::nullopt, number, 0, std::move(streams[i])),
                           out_);
  }
  full_.clear();
  full_bytes_ = 0;
}

}  // namespace vl::cos::detail
