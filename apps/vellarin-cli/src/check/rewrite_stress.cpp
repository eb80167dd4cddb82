/*
 * Puts one file through loading, decoding, an edit, three saves and a reload of each result,
 * dropping whatever those steps return. A file that does not load ends the run at once; after
 * that, a failed object or save is passed over and the rest still runs.
 */
#include "check/rewrite_stress.hpp"

#include <algorithm>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"

namespace vl::cli::check {
namespace {

// Objects whose streams are decoded; enough to reach every kind of stream
// in real files while bounding the time a huge file takes.
constexpr std::size_t kDecodedObjects = 20000;

void decode_streams(const cos::Document& doc) {
  const std::vector<std::uint32_t> numbers = doc.object_numbers();
  const std::size_t count = std::min(numbers.size(), kDecodedObjects);
  for (std::size_t i = 0; i < count; ++i) {
    const auto object = doc.try_object(numbers[i]);
    if (!object.ok()) continue;
    // The decoded bytes are discarded, since running the decoder is the whole purpose.
    if (const cos::Stream* stream = object.value()->as_stream()) (void)stream->decoded_content();
  }
}

void reload(const cos::SavedFile& saved) {
  const auto again = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(saved.bytes));
  if (!again.ok()) return;
  if (const auto root = again.value().root_id()) (void)again.value().object(root->number);
}

}  // namespace

void rewrite_stress(const base::SharedBytes& bytes) {
  auto loaded = cos::Document::load(bytes);
  if (!loaded.ok()) return;
  cos::Document& doc = loaded.value();
  decode_streams(doc);
  // The edit comes before the saves, so they work on a changed document. Without a root the saves
  // still run, on the document as loaded.
  if (const auto root = doc.root_id()) {
    (void)doc.update_dictionary(root->number, root->generation,
                                [](cos::Dictionary& catalog) { catalog.set("VellarinFuzz", cos::Object(true)); });
  }
  // Differs from the defaults only in object streams.
  cos::SaveOptions plain = cos::SaveOptions::defaults();
  plain.object_streams = false;
  const base::Result<cos::SavedFile, cos::Error> outputs[] = {
      doc.save_incremental(cos::SaveOptions::defaults()),
      doc.save(cos::SaveOptions::defaults()),
      doc.save(plain),
  };
  for (const auto& output : outputs) {
    if (output.ok()) reload(output.value());
  }
}

}  // namespace vl::cli::check
