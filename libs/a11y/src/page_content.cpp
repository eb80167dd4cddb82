/*
 * Reads a page's Contents entry, a single stream or an array of streams, into one byte buffer. The
 * two public functions share one walk and differ only in the decode callback they pass: one
 * replaces a failure with empty bytes, the other hands the first failure up to the caller.
 */
#include "page_content.hpp"

#include <functional>

#include "cos/resolve.hpp"

namespace vl::a11y::detail {
namespace {

using Decode = std::function<base::Result<base::ByteVec, cos::Error>(const cos::Stream&)>;

base::Result<base::ByteVec, cos::Error> joined(const cos::Document& document, const cos::Dictionary& page,
                                               const Decode& decode) {
  const cos::Resolved<cos::Dictionary> dict(page);
  const cos::Resolved<cos::Object> contents = cos::resolve(document, dict, "Contents");
  // A lone stream is returned without an added line feed; a value that is neither stream nor array
  // gives an empty buffer.
  if (const cos::Stream* stream = contents->as_stream()) return decode(*stream);
  base::ByteVec out;
  if (const cos::Object::Array* parts = contents->as_array()) {
    for (const cos::Object& part : *parts) {
      const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(contents, &part));
      // Skipped in the strict walk too: only a decoding failure stops it.
      if (!stream) continue;
      VL_TRY(const base::ByteVec data, decode(*stream));
      out.insert(out.end(), data.begin(), data.end());
      out.push_back('\n');
    }
  }
  return out;
}

}  // namespace

base::ByteVec page_contents(const cos::Document& document, const cos::Dictionary& page) {
  // The callback never returns an error, so value() always finds a buffer.
  return joined(document, page,
                [](const cos::Stream& stream) -> base::Result<base::ByteVec, cos::Error> {
                  return stream.decoded_content().value_or(base::ByteVec{});
                })
      .value();
}

base::Result<base::ByteVec, cos::Error> page_contents_strict(const cos::Document& document,
                                                             const cos::Dictionary& page) {
  return joined(document, page, [](const cos::Stream& stream) { return stream.decode_default(); });
}

}  // namespace vl::a11y::detail
