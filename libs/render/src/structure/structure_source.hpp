// render::structure::StructureSource: the one interface through which the
// document inspection reads a document's structure, whichever reader holds
// it. Everything handed out is borrowed from the source and lives as long as
// it does; the inspection never changes a source.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "base/bytes.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object.hpp"
#include "murrelet/object_id.hpp"

namespace vl::render::structure {

// Page number (from 1, in page-tree order) to the page's object id.
using PageMap = std::map<std::uint32_t, murrelet::ObjectId>;
// Font resource name to font dictionary.
using FontMap = std::map<base::ByteVec, const murrelet::Dictionary*>;
// The id of the last reference followed (absent when the value was not a
// reference) and the object reached.
using Dereferenced = std::pair<std::optional<murrelet::ObjectId>, const murrelet::Object*>;

class StructureSource {
 public:
  virtual ~StructureSource() = default;

  virtual const murrelet::Dictionary& trailer() const = 0;
  virtual murrelet::Result<const murrelet::Object*> get_object(murrelet::ObjectId id) const = 0;
  virtual bool is_encrypted() const = 0;

  // Shared by every source, over trailer and get_object.
  // Follows references, at most kMaxReferenceSteps steps in all.
  murrelet::Result<Dereferenced> dereference(const murrelet::Object& object) const;
  murrelet::Result<const murrelet::Dictionary*> get_dictionary(murrelet::ObjectId id) const;
  // The trailer's /Root, which must be a reference to a dictionary.
  murrelet::Result<const murrelet::Dictionary*> catalog() const;

  // Never fails: bad nodes are skipped.
  virtual PageMap get_pages() const = 0;
  virtual murrelet::Result<FontMap> get_page_fonts(murrelet::ObjectId page) const = 0;
};

}  // namespace vl::render::structure
