/*
 * Rewrites page content in two stages. build_splice asks `decision` about each operation in order,
 * turns the answers into byte ranges with new bytes, and lets the source map apply them.
 * write_contents then pairs the resulting buffers with the page's streams by index, stores the
 * changed ones as new stream objects, and returns the value for the page's contents.
 */
#include "edit/text/splice.hpp"

#include "content/content.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"

namespace vl::edit::text {
namespace {

bool is_white(std::uint8_t b) {
  switch (static_cast<char>(b)) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ': return true;
    default: return false;
  }
}

}  // namespace

std::vector<base::ByteVec> build_splice(const content::SourceMap& map, const content::OperationList& operations,
                                        const SpliceDecision& decision) {
  const base::ByteVec& text = map.text();
  std::vector<content::Replacement> replacements;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    SpliceStep step = decision(i);
    if (step.insert.empty() && step.keep) continue;
    const content::OperationView op = operations[i];
    // The range is empty for a kept operation, so the new bytes go in front of it. For an
    // operation at bytes 10 to 15, keeping gives 10 to 10 and dropping gives 10 to 15.
    content::Replacement replacement{op.start(), step.keep ? op.start() : op.end(), {}};
    if (!step.insert.empty()) {
      // Without white space before them the new bytes would fuse with the previous token: ET and
      // BT would read ETBT.
      if (op.start() > 0 && op.start() <= text.size() && !is_white(text[op.start() - 1])) {
        replacement.bytes.push_back(static_cast<std::uint8_t>(0x0A));
      }
      const base::ByteVec written = content::serialize(step.insert);
      replacement.bytes.insert(replacement.bytes.end(), written.begin(), written.end());
    }
    replacements.push_back(std::move(replacement));
  }
  return map.splice(replacements);
}

base::Result<cos::Object, Error> write_contents(cos::Document& document, std::span<const objects::PageStream> streams,
                                                std::span<const base::ByteVec> buffers) {
  cos::Object::Array entries;
  entries.reserve(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const objects::PageStream& stream = streams[i];
    // A missing buffer counts as unchanged. An unchanged entry is reused as it is, but left out
    // when it does not resolve to a stream.
    if (i >= buffers.size() || buffers[i] == stream.bytes) {
      if (cos::stream(document, cos::Resolved<cos::Object>(stream.entry))) entries.push_back(stream.entry);
      continue;
    }
    const cos::Resolved<cos::Stream> old = cos::stream(document, cos::Resolved<cos::Object>(stream.entry));
    cos::Dictionary dict = old ? old->dict : cos::Dictionary();
    // The old length belongs to the old bytes, while the other entries carry over.
    dict.remove(cos::names::kLength);
    VL_TRY(const cos::ObjectId id,
           document.add_object(cos::Object(cos::Stream::new_compressed(std::move(dict), buffers[i]))));
    entries.push_back(cos::Object(id));
  }
  // One stream stands alone; none or several are returned as an array.
  if (entries.size() == 1) return std::move(entries.front());
  return cos::Object(std::move(entries));
}

}  // namespace vl::edit::text
