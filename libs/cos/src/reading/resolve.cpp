/*
 * Reads typed values out of a document's objects, whether stored directly or behind indirect
 * references. Everything goes through the two resolve overloads, which turn a missing value into a
 * null object and hand the rest to follow. The typed readers then ask the resolved object for one
 * kind and report a mismatch as an empty result, not an error. Compound readers taking a
 * dictionary and key resolve the entry first and pass it to their value overload.
 */
#include "cos/resolve.hpp"

#include <array>
#include <cmath>

#include "cos/limits.hpp"

namespace vl::cos {

namespace {

// A function-local static, so the reference stays valid after the call and can stand in for a
// missing value.
const Object& null_object() {
  static const Object kNull;
  return kNull;
}

// The value itself when direct, else the end of its chain of references.
Resolved<Object> follow(const Document& document, Resolved<Object> value) {
  for (std::size_t links = 0;; ++links) {
    const std::optional<ObjectId> id = value->as_reference();
    if (!id) return value;
    // Ends cycles such as 5 to 6 to 5 as well as overlong chains: after kMaxReferenceChain
    // lookups, a value that is still a reference reads as null.
    if (links == kMaxReferenceChain) return Resolved<Object>(null_object());
    value = Resolved<Object>(document.object(id->number));
  }
}

}  // namespace

Resolved<Object> resolve(const Document& document, const Resolved<Object>& value) {
  // Must come before follow, which dereferences the value at once; the readers below likewise use
  // the result unchecked.
  if (!value) return Resolved<Object>(null_object());
  return follow(document, value);
}

// An empty dict, an absent key and a stored null all read as null, so callers cannot tell them
// apart.
Resolved<Object> resolve(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  const Object* value = dict ? dict->get(key) : nullptr;
  if (!value) return Resolved<Object>(null_object());
  return follow(document, Resolved<Object>(dict, value));
}

// The scalar is taken out before the temporary object goes away, so no owner has to travel with
// it.
std::optional<bool> boolean(const Document& document, const Resolved<Object>& value) {
  return resolve(document, value)->as_bool();
}

std::optional<bool> boolean(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return resolve(document, dict, key)->as_bool();
}

std::optional<double> number(const Document& document, const Resolved<Object>& value) {
  return resolve(document, value)->as_f64();
}

std::optional<double> number(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return resolve(document, dict, key)->as_f64();
}

std::optional<std::int64_t> integer(const Document& document, const Resolved<Object>& value) {
  return resolve(document, value)->as_i64();
}

std::optional<std::int64_t> integer(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return resolve(document, dict, key)->as_i64();
}

Resolved<base::ByteVec> name(const Document& document, const Resolved<Object>& value) {
  const Resolved<Object> object = resolve(document, value);
  // The pointer leads into the object, so the object is passed along with it.
  return Resolved<base::ByteVec>(object, object->as_name());
}

Resolved<base::ByteVec> name(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  // The second resolve inside name stops at its first check, since the first never returns a
  // reference.
  return name(document, resolve(document, dict, key));
}

Resolved<Object::Array> array(const Document& document, const Resolved<Object>& value) {
  const Resolved<Object> object = resolve(document, value);
  return Resolved<Object::Array>(object, object->as_array());
}

Resolved<Object::Array> array(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return array(document, resolve(document, dict, key));
}

// All or nothing: one element that is not a number rejects the whole array, while an empty array
// gives an empty vector.
std::optional<std::vector<double>> numbers(const Document& document, const Resolved<Object>& value) {
  const Resolved<Object::Array> items = array(document, value);
  if (!items) return std::nullopt;
  std::vector<double> out;
  out.reserve(items->size());
  for (const Object& element : *items) {
    const std::optional<double> n = number(document, element);
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<std::vector<double>> numbers(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return numbers(document, resolve(document, dict, key));
}

Resolved<Dictionary> dictionary(const Document& document, const Resolved<Object>& value) {
  const Resolved<Object> object = resolve(document, value);
  // Matches only a plain dictionary; a stream gives an empty result although it carries a
  // dictionary of its own.
  return Resolved<Dictionary>(object, std::get_if<Dictionary>(&object->value()));
}

Resolved<Dictionary> dictionary(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return dictionary(document, resolve(document, dict, key));
}

Resolved<Stream> stream(const Document& document, const Resolved<Object>& value) {
  const Resolved<Object> object = resolve(document, value);
  return Resolved<Stream>(object, object->as_stream());
}

Resolved<Stream> stream(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return stream(document, resolve(document, dict, key));
}

std::optional<Rect> rect(const Document& document, const Resolved<Object>& value) {
  const Resolved<Object::Array> items = array(document, value);
  if (!items) return std::nullopt;
  std::array<double, 4> numbers{};
  std::size_t count = 0;
  for (const Object& element : *items) {
    const std::optional<double> n = number(document, element);
    // Unlike numbers, skips what is not a number: [0 0 null 612 792] still yields 0, 0, 612, 792.
    if (!n) continue;
    // A fifth number rejects the array, and checking before the store keeps count inside the four
    // slots.
    if (count == numbers.size()) return std::nullopt;
    numbers[count++] = *n;
  }
  if (count != numbers.size()) return std::nullopt;
  for (const double n : numbers) {
    if (!std::isfinite(n)) return std::nullopt;
  }
  return Rect::from_numbers(numbers);
}

std::optional<Rect> rect(const Document& document, const Resolved<Dictionary>& dict, KeyView key) {
  return rect(document, resolve(document, dict, key));
}

}  // namespace vl::cos
