// A page's content as the filter reads it.
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "redact/apply.hpp"

namespace vl::redact {

// Fills streams and buffers in step, so that buffer i holds the decoded bytes of entry i. A page
// without /Contents gives both empty. The first unreadable entry fails the whole page, with its
// number counted from one.
base::Result<PageContent, RedactError> read_page_content(const cos::Document& document, const cos::Dictionary& page,
                                                         std::uint64_t index) {
  PageContent content;
  const cos::Object* contents = page.get(cos::names::kContents);
  if (contents == nullptr) return content;
  const cos::Resolved<cos::Object> resolved = cos::resolve(document, cos::Resolved<cos::Object>(*contents));
  if (const cos::Object::Array* entries = resolved->as_array();
      entries != nullptr && resolved->as_stream() == nullptr) {
    content.streams = *entries;
  } else {
    // The entry is kept as the page has it, so a reference stays a reference; array entries are
    // taken over the same way.
    content.streams.push_back(*contents);
  }
  for (const cos::Object& entry : content.streams) {
    const cos::Resolved<cos::Object> value = cos::resolve(document, cos::Resolved<cos::Object>(entry));
    if (value->is_null()) {
      // A null entry gets an empty buffer instead of being skipped, which would shift the buffers
      // after it.
      content.buffers.emplace_back();
      continue;
    }
    const cos::Stream* stream = value->as_stream();
    base::Result<base::ByteVec, cos::Error> decoded =
        stream != nullptr ? stream->decode_default() : base::Result<base::ByteVec, cos::Error>(base::ByteVec());
    if (stream == nullptr || !decoded) return base::err(RedactError(RedactError::UnreadableContent{index + 1}));
    content.buffers.push_back(std::move(decoded).value());
  }
  return content;
}

}  // namespace vl::redact
