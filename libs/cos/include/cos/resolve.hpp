// Values read through a document: a Reference is followed to the object it
// names, any other value is taken as it is, then read as the kind asked
// for. Dictionary::get_* and Object::as_* read stored values only (a
// Reference stays a Reference); these are what callers use for entries
// that may be indirect.
//
// Every getter comes in two forms: of a value, and of the value under a key
// of a dictionary (an absent key reads like Null). A chain of references is
// followed through at most kMaxReferenceChain links (a cycle included);
// past that, and for a missing or unreadable object, the value reads as
// Null. None (an empty Resolved, nullopt) means Null or another kind.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/rect.hpp"

namespace vl::cos {

// A value read through a document, and what keeps it alive: the document's
// shared object it lies in, or nothing when it lies in a value the caller
// keeps alive (a direct value passed in). Values read inside a Resolved
// keep its owner, so chained reads stay valid as long as the last result
// does, even when the document replaces the object meanwhile. A small
// copyable handle; reading it is thread-safe as the values are immutable.
template <typename T>
class Resolved {
 public:
  Resolved() = default;
  // A value the caller keeps alive for as long as this and the values read
  // inside it are used.
  Resolved(const T& value) : ptr_(std::shared_ptr<const T>(), &value) {}
  Resolved(const T&&) = delete;
  // A value inside what holder keeps alive.
  template <typename U>
  Resolved(const Resolved<U>& holder, const T* value) : ptr_(holder.ptr_, value) {}
  // An object of the document.
  explicit Resolved(std::shared_ptr<const T> object) : ptr_(std::move(object)) {}

  const T* get() const { return ptr_.get(); }
  const T& operator*() const { return *ptr_; }
  const T* operator->() const { return ptr_.get(); }
  explicit operator bool() const { return ptr_ != nullptr; }

 private:
  template <typename U>
  friend class Resolved;

  std::shared_ptr<const T> ptr_;
};

// The object a value stands for; Null for an absent key, a missing or
// unreadable object, or a chain too long. Never empty.
Resolved<Object> resolve(const Document& document, const Resolved<Object>& value);
Resolved<Object> resolve(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// A Boolean.
std::optional<bool> boolean(const Document& document, const Resolved<Object>& value);
std::optional<bool> boolean(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// An Integer or a Real, as a double.
std::optional<double> number(const Document& document, const Resolved<Object>& value);
std::optional<double> number(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// An Integer, or a Real that is finite and whole (saturated to 64 bits),
// as Object::as_i64 reads it.
std::optional<std::int64_t> integer(const Document& document, const Resolved<Object>& value);
std::optional<std::int64_t> integer(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// A Name's bytes (no slash, #xx decoded).
Resolved<base::ByteVec> name(const Document& document, const Resolved<Object>& value);
Resolved<base::ByteVec> name(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// An Array; its elements are stored values (resolve them in turn).
Resolved<Object::Array> array(const Document& document, const Resolved<Object>& value);
Resolved<Object::Array> array(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// An Array whose every element reads as a number (each through the
// document); none when one does not.
std::optional<std::vector<double>> numbers(const Document& document, const Resolved<Object>& value);
std::optional<std::vector<double>> numbers(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// A Dictionary; a Stream's dictionary is read through stream().
Resolved<Dictionary> dictionary(const Document& document, const Resolved<Object>& value);
Resolved<Dictionary> dictionary(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// A Stream.
Resolved<Stream> stream(const Document& document, const Resolved<Object>& value);
Resolved<Stream> stream(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

// An Array of exactly four finite numbers, each read through the document
// (elements of other kinds are skipped), as a normalised rectangle.
std::optional<Rect> rect(const Document& document, const Resolved<Object>& value);
std::optional<Rect> rect(const Document& document, const Resolved<Dictionary>& dict, KeyView key);

}  // namespace vl::cos
