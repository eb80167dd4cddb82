// render::structure::StructureSource: the one interface through which the
// document inspection reads a document's structure, whichever reader holds
// it, as the file layer's objects. Everything handed out is borrowed from the
// source and lives as long as it does; the inspection never changes a source.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/object.hpp"
#include "model/page_index.hpp"
#include "murrelet/error.hpp"

namespace vl::render::structure {

// Page number (from 1, in page-tree order) to the page's object id.
using PageMap = std::map<std::uint32_t, cos::ObjectId>;
// Font resource name to font dictionary.
using FontMap = std::map<base::ByteVec, const cos::Dictionary*>;
// Pages' own /Annots entries, unresolved, by page index (from 0), for the
// pages that have one.
using PageAnnotationEntries = std::vector<std::pair<std::size_t, const cos::Object*>>;
// A document's pages as a walk of its page tree found them: their objects in
// page order, and the /Annots entries the walk took on its way (which must
// outlive every source given them).
struct WalkedPages {
  std::vector<cos::ObjectId> ids;
  const std::vector<model::PageAnnotations>* annotations = nullptr;
};
// The id of the last reference followed (absent when the value was not a
// reference) and the object reached.
using Dereferenced = std::pair<std::optional<cos::ObjectId>, const cos::Object*>;

class StructureSource {
 public:
  virtual ~StructureSource() = default;

  virtual const cos::Dictionary& trailer() const = 0;
  virtual murrelet::Result<const cos::Object*> get_object(cos::ObjectId id) const = 0;
  virtual bool is_encrypted() const = 0;

  // Shared by every source, over trailer and get_object.
  // Follows references, at most kMaxReferenceSteps steps in all.
  murrelet::Result<Dereferenced> dereference(const cos::Object& object) const;
  // A Dictionary object (not a stream's), after references.
  murrelet::Result<const cos::Dictionary*> get_dictionary(cos::ObjectId id) const;
  // The entries under keys of the Dictionary get_dictionary reads, copied:
  // for walks that read a key or two of every page. A source may read them
  // without building the rest of the object.
  virtual murrelet::Result<cos::Dictionary> get_entries(cos::ObjectId id, std::span<const std::string_view> keys) const;
  // Called with the position in keys of an entry and its value.
  using EntryFound = std::function<void(std::size_t key, cos::Object value)>;
  // The same entries handed to found one at a time, for a walk that keeps
  // none of the keys; a key may come more than once, the last value being
  // the entry's. False where get_entries fails (what found was given then
  // counts for nothing).
  virtual bool each_entry(cos::ObjectId id, std::span<const std::string_view> keys, const EntryFound& found) const;
  // The trailer's /Root, which must be a reference to a dictionary.
  murrelet::Result<const cos::Dictionary*> catalog() const;

  // Never fails: bad nodes are skipped.
  virtual PageMap get_pages() const = 0;
  // get_pages' pages in page order, when a walk listed them already (each
  // page's number is its place in the list from 1); null otherwise. Saves
  // a reader of every page the map.
  virtual const std::vector<cos::ObjectId>* walked_pages() const { return nullptr; }
  // The /Annots entries of get_pages' pages when the walk that listed them
  // read those already (as get_entries reads them); null when a reader
  // reads each page's /Annots itself.
  virtual const PageAnnotationEntries* walked_annotations() const { return nullptr; }
  virtual murrelet::Result<FontMap> get_page_fonts(cos::ObjectId page) const = 0;
  // For a walk over every page of a large mapped file: the file's pages read
  // so far stop counting to the process (a later read takes them again from
  // the system's file cache). Nothing for a source that holds no mapping.
  virtual void release_read_pages() const {}
};

// The Dictionary an object is, not a stream's; nullptr for any other kind.
inline const cos::Dictionary* plain_dictionary(const cos::Object& object) {
  return std::get_if<cos::Dictionary>(&object.value());
}

// The Integer an object is (a Real is not one); nullptr for any other kind.
inline const std::int64_t* integer_of(const cos::Object& object) { return std::get_if<std::int64_t>(&object.value()); }

// The id as the error type spells it.
inline murrelet::ObjectId error_id(cos::ObjectId id) { return murrelet::ObjectId{id.number, id.generation}; }
// ObjectType naming the kind expected and the kind found.
murrelet::Error wrong_kind(std::string expected, const cos::Object& found);

// The reference an object is; nullptr for any other kind.
inline const cos::ObjectId* reference_of(const cos::Object& object) {
  return std::get_if<cos::ObjectId>(&object.value());
}

}  // namespace vl::render::structure
