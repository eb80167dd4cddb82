// When two objects are identical for deduplication, and a hash that agrees:
// both read references through the merges made so far.
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"

namespace vl::organize::dedupe {

using Replacements = std::unordered_map<cos::ObjectId, cos::ObjectId>;

// Fonts, descriptors, graphics states, patterns, encodings, CMaps,
// halftones, shadings, functions, colour-space arrays and every stream but
// cross-reference and object streams.
bool is_resource_object(const cos::Object& object);

// The objects that resource dictionaries (a /Resources entry, and its
// /ExtGState, /ColorSpace, /Pattern, /Shading, /XObject and /Font
// dictionaries) refer to, the resource dictionary itself included.
void collect_resource_refs(const cos::Document& document, const cos::Object& object, std::vector<cos::ObjectId>& refs);

// Whether a reference inside (at any depth, stream dictionaries included)
// names a merged-away object; and every such reference pointed at the
// object it was merged into.
bool references_any(const cos::Object& object, const Replacements& replacements);
void rewrite_references(cos::Object& object, const Replacements& replacements);

// The id an id was merged into, through every merge; itself when none.
cos::ObjectId canonical_id(const Replacements& replacements, cos::ObjectId id);

// An object's hash in two parts: what no merge can change, and the
// references a merge can point elsewhere, each with a hash of its place (the
// keys and indices on the way to it). Hashing again after merges reads only
// the references, not the object.
struct HashParts {
  std::uint64_t fixed = 0;
  std::vector<std::pair<std::uint64_t, cos::ObjectId>> references;  // (place, as written)
};

// Hash and equality under the current merges. Keeps what it read of the
// document (scalar objects references stand for) for the whole run.
class ObjectIdentity {
 public:
  ObjectIdentity(const cos::Document& document, const Replacements& replacements)
      : document_(document), replacements_(replacements) {}

  // data_hash: the hash of a stream's raw bytes when already known.
  HashParts hash_parts(const cos::Object& object, std::uint64_t data_hash) const;
  // Equal objects hash alike, whatever has been merged since their parts
  // were taken.
  std::uint64_t hash(const HashParts& parts) const;
  static std::uint64_t data_hash(const cos::Stream& stream);
  bool equal(const cos::Object& a, const cos::Object& b) const;

 private:
  // The boolean, number, string or name a reference stands for.
  const cos::Object* scalar_target(const cos::Object& value) const;
  void add(std::uint64_t& h, const cos::Object& object, std::optional<std::uint64_t> data_hash, std::uint64_t place,
           HashParts& parts) const;

  const cos::Document& document_;
  const Replacements& replacements_;
  mutable std::unordered_map<std::uint32_t, cos::Document::ObjectPtr> scalars_;
};

}  // namespace vl::organize::dedupe
