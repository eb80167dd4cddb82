/*
 * Tells whether two PDF objects can stand for each other and hashes them to match, both as seen
 * through a Replacements map that is read afresh on each call. hash_parts walks an object once
 * through add, which folds its content into one number and sets its references aside; hash then
 * folds those in through canonical_id, so it can be repeated after a merge without another walk.
 * Whatever equal treats as the same, add has to hash the same, so the two must change together.
 * The free functions pick out candidate objects, gather references from resources and redirect
 * references to merged objects.
 */
#include "dedupe/object_identity.hpp"

#include <bit>
#include <cstring>
#include <functional>
#include <string_view>

#include "cos/names.hpp"
#include "cos/replace_references.hpp"
#include "cos/resolve.hpp"
#include "detail/pdf_names.hpp"

namespace vl::organize::dedupe {

namespace names = cos::names;
namespace pdf_names = detail::pdf_names;
using Kind = cos::Object::Kind;

namespace {

// One step of the running hash (the 64-bit finaliser of MurmurHash3).
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  // Without the added constant, h = 0 with v = 0 would stay 0 through every step below.
  h ^= v + 0x9E3779B97F4A7C15ULL;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

// std::hash promises the same result only within one run of the program, so these values must not
// be stored.
std::uint64_t bytes_hash(base::ByteSpan bytes) { return std::hash<std::string_view>{}(base::as_chars(bytes)); }

bool name_in(const base::ByteVec* name, std::initializer_list<std::string_view> list) {
  if (!name) return false;
  for (const std::string_view n : list) {
    if (base::as_chars(*name) == n) return true;
  }
  return false;
}

// Null is left out, so a reference to a null object goes on being treated as a reference.
bool is_scalar(const cos::Object& object) {
  switch (object.kind()) {
    case Kind::Boolean:
    case Kind::Integer:
    case Kind::Real:
    case Kind::String:
    case Kind::Name: return true;
    default: return false;
  }
}

}  // namespace

bool is_resource_object(const cos::Object& object) {
  switch (object.kind()) {
    case Kind::Array: {
      const cos::Object::Array& array = *object.as_array();
      return !array.empty() &&
             name_in(array.front().as_name(), {names::kICCBased, names::kIndexed, names::kSeparation, names::kDeviceN,
                                               names::kCalRGB, names::kCalGray, names::kLab, names::kPattern});
    }
    case Kind::Dictionary: {
      const cos::Dictionary& dict = *object.as_dict();
      // Shadings and functions carry no /Type in PDF, so they are known by the key that each must
      // have.
      return name_in(dict.get_name(names::kType),
                     {names::kFont, names::kFontDescriptor, names::kExtGState, names::kPattern, names::kEncoding,
                      pdf_names::kCMap, pdf_names::kHalftone}) ||
             dict.contains_key(names::kShadingType) || dict.contains_key(names::kFunctionType);
    }
    // A stream without a /Type passes too, since name_in returns false for a null name.
    case Kind::Stream: return !name_in(object.as_dict()->get_name(names::kType), {names::kXRef, names::kObjStm});
    default: return false;
  }
}

// References outside /Resources are not followed, so the recursion stays within the one object it
// was given. Ids are appended as met, so one used twice appears twice in refs.
void collect_resource_refs(const cos::Document& document, const cos::Object& object, std::vector<cos::ObjectId>& refs) {
  if (const cos::Object::Array* array = object.as_array()) {
    for (const cos::Object& element : *array) collect_resource_refs(document, element, refs);
    return;
  }
  const cos::Dictionary* dict = object.as_dict();
  if (!dict) return;
  for (const auto& [key, value] : *dict) {
    if (base::as_chars(key) != names::kResources) {
      if (value.as_array() || value.kind() == Kind::Dictionary) collect_resource_refs(document, value, refs);
      continue;
    }
    if (const std::optional<cos::ObjectId> id = value.as_reference()) refs.push_back(*id);
    const cos::Resolved<cos::Object> resources = cos::resolve(document, value);
    const cos::Dictionary* categories = resources->as_dict();
    if (!categories) continue;
    for (const std::string_view category :
         {names::kExtGState, names::kColorSpace, names::kPattern, names::kShading, names::kXObject, names::kFont}) {
      const cos::Resolved<cos::Object> members = cos::resolve(document, *categories, category);
      const cos::Dictionary* named = members->as_dict();
      if (!named) continue;
      for (const auto& [name, member] : *named) {
        if (const std::optional<cos::ObjectId> id = member.as_reference()) refs.push_back(*id);
      }
    }
  }
}

// With 7 merged into 5 and 5 into 2, an id of 7 goes to 5, then 2, and stops there because 2 has
// no entry. The map must hold no cycle, or the loop would not end.
cos::ObjectId canonical_id(const Replacements& replacements, cos::ObjectId id) {
  for (auto it = replacements.find(id); it != replacements.end(); it = replacements.find(id)) id = it->second;
  return id;
}

bool references_any(const cos::Object& object, const Replacements& replacements) {
  bool found = false;
  object.for_each_reference([&](cos::ObjectId id) { found = found || replacements.contains(id); });
  return found;
}

void rewrite_references(cos::Object& object, const Replacements& replacements) {
  // A reference that was not merged is assigned its own id again, so no test is needed first.
  cos::replace_references(
      object, [&](cos::Object& reference) { reference = canonical_id(replacements, *reference.as_reference()); });
}

const cos::Object* ObjectIdentity::scalar_target(const cos::Object& value) const {
  const std::optional<cos::ObjectId> id = value.as_reference();
  if (!id) return nullptr;
  const cos::ObjectId target = canonical_id(replacements_, *id);
  // Keyed by the number after merges, so ids merged together share one entry. Targets that are not
  // scalars are kept as well, which saves asking the document again just to turn them down. The
  // cache is filled from const methods, so threads sharing an instance would need a lock.
  auto [it, fresh] = scalars_.try_emplace(target.number);
  if (fresh) it->second = document_.object(target.number);
  return is_scalar(*it->second) ? it->second.get() : nullptr;
}

std::uint64_t ObjectIdentity::data_hash(const cos::Stream& stream) { return bytes_hash(stream.data.bytes()); }

// data_hash belongs to the outermost object and counts only if that is a stream; add passes
// nullopt for everything nested. It has to come from the static data_hash, which hashes the bytes
// the same way as add does by itself.
HashParts ObjectIdentity::hash_parts(const cos::Object& object, std::uint64_t data_hash) const {
  HashParts parts;
  add(parts.fixed, object, data_hash, 0, parts);
  return parts;
}

std::uint64_t ObjectIdentity::hash(const HashParts& parts) const {
  // Summed, as a dictionary's entries are, so that the order the
  // references were met in does not count.
  std::uint64_t sum = 0;
  // Each id is mixed with its place before summing, so swapping the ids under two keys changes the
  // result. If 9 was merged into 4, a reference to 9 adds the same term as one to 4 in that place.
  for (const auto& [place, reference] : parts.references) {
    const cos::ObjectId id = canonical_id(replacements_, reference);
    sum += mix(mix(place, id.number), id.generation);
  }
  return mix(parts.fixed, sum);
}

void ObjectIdentity::add(std::uint64_t& h, const cos::Object& object, std::optional<std::uint64_t> data_hash,
                         std::uint64_t place, HashParts& parts) const {
  // A reference to a scalar is hashed as the scalar: if object 8 is the integer 12, "8 0 R" and a
  // plain 12 hash alike, as equal requires. This recurses once at most, since a scalar is not a
  // reference.
  if (const cos::Object* scalar = scalar_target(object)) {
    add(h, *scalar, std::nullopt, place, parts);
    return;
  }
  h = mix(h, static_cast<std::uint64_t>(object.kind()));
  switch (object.kind()) {
    case Kind::Null: break;
    case Kind::Boolean: h = mix(h, *object.as_bool() ? 1 : 0); break;
    case Kind::Integer: h = mix(h, static_cast<std::uint64_t>(*object.as_i64())); break;
    // The bit pattern is hashed because equal compares bits too: 0.0 and -0.0 are different here.
    case Kind::Real: h = mix(h, std::bit_cast<std::uint64_t>(*object.as_f64())); break;
    case Kind::String: h = mix(mix(h, object.as_string()->bytes.size()), bytes_hash(object.as_string()->bytes)); break;
    case Kind::Name: h = mix(mix(h, object.as_name()->size()), bytes_hash(*object.as_name())); break;
    case Kind::Array: {
      const cos::Object::Array& array = *object.as_array();
      h = mix(h, array.size());
      // The index goes into the place because a reference adds only its kind to h. Without it, [3
      // 0 R 4 0 R] and [4 0 R 3 0 R] would hash alike.
      for (std::size_t i = 0; i < array.size(); ++i) add(h, array[i], std::nullopt, mix(place, i), parts);
      break;
    }
    case Kind::Dictionary:
    case Kind::Stream: {
      const cos::Dictionary& dict = *object.as_dict();
      if (object.kind() == Kind::Stream) h = mix(h, static_cast<std::uint64_t>(Kind::Dictionary));
      // Entries are summed so that their order does not count.
      std::uint64_t sum = 0;
      for (const auto& [key, value] : dict) {
        const std::uint64_t key_hash = bytes_hash(key);
        // Starting from the key's hash ties the value to its key, so swapping the values of two
        // keys changes the sum.
        std::uint64_t entry = key_hash;
        add(entry, value, std::nullopt, mix(place, key_hash), parts);
        sum += entry;
      }
      h = mix(mix(h, dict.len()), sum);
      if (const cos::Stream* stream = object.as_stream()) {
        h = mix(mix(h, stream->data.size()), data_hash ? *data_hash : bytes_hash(stream->data.bytes()));
      }
      break;
    }
    // Where a merge can lead it: in the second part.
    case Kind::Reference: parts.references.emplace_back(place, *object.as_reference()); break;
  }
}

// References are followed only as far as a scalar, so loops between objects cannot make this run
// forever. The price is that references to two alike but unmerged objects count as different; once
// those are merged, the objects that refer to them can become equal.
bool ObjectIdentity::equal(const cos::Object& a, const cos::Object& b) const {
  // Two references that lead to one object: equal without reading it.
  const std::optional<cos::ObjectId> ref_a = a.as_reference();
  const std::optional<cos::ObjectId> ref_b = b.as_reference();
  if (ref_a && ref_b && canonical_id(replacements_, *ref_a) == canonical_id(replacements_, *ref_b)) return true;
  const cos::Object* scalar_a = scalar_target(a);
  const cos::Object* scalar_b = scalar_target(b);
  const cos::Object& x = scalar_a ? *scalar_a : a;
  const cos::Object& y = scalar_b ? *scalar_b : b;
  if (x.kind() != y.kind()) return false;
  switch (x.kind()) {
    case Kind::Real: return std::bit_cast<std::uint64_t>(*x.as_f64()) == std::bit_cast<std::uint64_t>(*y.as_f64());
    case Kind::String: return x.as_string()->bytes == y.as_string()->bytes;
    case Kind::Array: {
      const cos::Object::Array& p = *x.as_array();
      const cos::Object::Array& q = *y.as_array();
      if (p.size() != q.size()) return false;
      for (std::size_t i = 0; i < p.size(); ++i) {
        if (!equal(p[i], q[i])) return false;
      }
      return true;
    }
    case Kind::Dictionary:
    case Kind::Stream: {
      // x and y have the same kind by now, so y is a stream whenever x is.
      if (const cos::Stream* s = x.as_stream(); s && !(s->data == y.as_stream()->data)) return false;
      const cos::Dictionary& p = *x.as_dict();
      const cos::Dictionary& q = *y.as_dict();
      // With equal lengths and unique keys, finding each key of p in q is enough; q needs no walk
      // of its own.
      if (p.len() != q.len()) return false;
      for (const auto& [key, value] : p) {
        const cos::Object* other = q.get(key);
        if (!other || !equal(value, *other)) return false;
      }
      return true;
    }
    case Kind::Reference:
      return canonical_id(replacements_, *x.as_reference()) == canonical_id(replacements_, *y.as_reference());
    default: return x == y;
  }
}

}  // namespace vl::organize::dedupe
