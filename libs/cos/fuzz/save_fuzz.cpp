// Loads arbitrary bytes with the ordinary decode limit (so the document can
// be saved), edits it (a new object the catalog names), saves it in full
// with and without object streams and as an incremental update, and loads
// what was saved. A full save of a document with a catalog writes a
// self-contained file, so it must load. (Loading may repair its way to a
// document without one; a file saved from that need not load.)
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/document_snapshot.hpp"

namespace vl::cos {

namespace {

// Loads saved bytes and reads every object; true when they loaded.
bool reload(base::ByteVec bytes) {
  auto doc = Document::load(std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)));
  if (!doc.ok()) return false;
  auto all = doc->read_all_objects();
  while (auto item = all.next()) (void)doc->try_object(item->first.number);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto doc = Document::load(std::make_shared<const base::ReadOnlyBytes>(data, data + size));
  if (!doc.ok() || doc->is_read_only()) return 0;
  const bool had_catalog = doc->has_catalog();
  const auto added = doc->add_object(Dictionary::from_iter({{"Edited", Object(true)}}));
  if (!added.ok()) return 0;
  if (const std::optional<ObjectId> root = doc->root_id()) {
    const Document::ObjectPtr catalog = doc->object(root->number);
    if (catalog && catalog->as_dict()) {
      Dictionary edited = *catalog->as_dict();
      edited.set("Edited", Object(added.value()));
      doc->set_object(root->number, root->generation, Object(std::move(edited)));
    }
  }
  SaveOptions options;
  for (const bool object_streams : {true, false}) {
    options.object_streams = object_streams;
    auto saved = doc->save(options);
    if (saved.ok() && !reload(std::move(saved.value().bytes)) && had_catalog) std::abort();
  }
  // An update appends to the bytes as loaded, damage and all: it need not load.
  auto update = doc->save_incremental(options);
  if (update.ok()) (void)reload(std::move(update.value().bytes));
  return 0;
}

}  // namespace vl::cos
