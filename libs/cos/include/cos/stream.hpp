// cos::Stream and cos::StreamData: a stream dictionary with its stored
// (still encoded) bytes, held as a view of a shared immutable buffer.
//
// Part of the object model; including this header brings in cos/object.hpp.
#ifndef VL_COS_OBJECT_MODEL
#include "cos/object.hpp"
#elif !defined(VL_COS_STREAM_HPP)
#define VL_COS_STREAM_HPP

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "base/result.hpp"
#include "cos/error.hpp"
#include "filters/filter.hpp"

namespace vl::cos {

// A byte range of a shared buffer (the loaded file or the stream's own
// bytes). The buffer never changes once shared and its reference count is
// atomic, so views may live on several threads.
class StreamData {
 public:
  using Buffer = base::SharedBytes;

  StreamData() = default;  // empty, no buffer
  static StreamData from_vec(base::ByteVec bytes);
  // start..end of buffer without copying; none when start > end or end is
  // past the buffer.
  static std::optional<StreamData> view(Buffer buffer, std::size_t start, std::size_t end);

  base::ByteSpan bytes() const;
  std::size_t size() const { return end_ - start_; }
  bool empty() const { return start_ == end_; }
  const Buffer& buffer() const { return buffer_; }
  std::size_t start() const { return start_; }
  std::size_t end() const { return end_; }

  // Same buffer and range, or equal bytes.
  bool eq(const StreamData& other) const;
  bool operator==(const StreamData& other) const { return eq(other); }

 private:
  StreamData(Buffer buffer, std::size_t start, std::size_t end)
      : buffer_(std::move(buffer)), start_(start), end_(end) {}
  Buffer buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

// /Length in dict is not kept in step with data: the parser sets it when it
// reads a stream and the writer writes the real length.
struct Stream {
  Dictionary dict;
  StreamData data;
  // Ciphertext whose key was not given (an embedded file of a document
  // opened without the password that protects only those): decoding it
  // fails with PasswordRequired, saving writes it as stored.
  bool sealed = false;

  Stream() = default;
  // dict is used unchanged (no /Length is added).
  Stream(Dictionary dict, base::ByteVec bytes);
  Stream(Dictionary dict, StreamData data);

  // Flate-compresses bytes; /Filter becomes /FlateDecode (in place) and
  // /DecodeParms is dropped. No /Length is added.
  static Stream new_compressed(Dictionary dict, base::ByteSpan bytes);

  // The filters to decode data with, from /Filter and /DecodeParms; Crypt
  // is left to the security layer.
  filters::Chain filter_chain() const;

  // Every limit is lowered to kDecodeLimit. Failures are Error::Decode.
  base::Result<base::ByteVec, Error> raw_content_limited(std::uint64_t limit) const;
  // Tolerant decoding: corrupt data yields what was decoded so far.
  base::Result<base::ByteVec, Error> decoded_content_limited(std::uint64_t limit) const;
  base::Result<base::ByteVec, Error> decoded_content() const;
  // Strict decoding: any corrupt data fails.
  base::Result<base::ByteVec, Error> decoded_content_strict(std::uint64_t limit) const;
  // decoded_content_strict under kDecodeLimit.
  base::Result<base::ByteVec, Error> decode_default() const;

  bool operator==(const Stream& other) const;
};

namespace object {

// /Predictor, /Colors, /BitsPerComponent, /Columns, /EarlyChange with their
// defaults (1, 1, 8, 1, 1); no range check here.
filters::DecodeParams decode_params(const Dictionary* parms);

}  // namespace object

}  // namespace vl::cos

#endif
