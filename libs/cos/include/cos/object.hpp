// cos::Object: the in-memory PDF object (ISO 32000-1, 7.3) that every
// library reads, builds and edits.
//
// The library's namespace is vl::cos, not ::cos: the C library declares the
// global functions ::cos (math.h) and ::crypt (unistd.h), so a global
// namespace of either name does not compile next to them. Code inside
// namespace vl writes cos::Object; code elsewhere writes vl::cos::Object.
#pragma once

#define VL_COS_OBJECT_MODEL 1

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "cos/dictionary.hpp"
#include "cos/object_id.hpp"
#include "cos/pdf_string.hpp"
#include "cos/stream.hpp"

namespace vl::cos {

// How an object holds a stream: out of line, because most objects are
// numbers, names and small containers, and a stream kept in place would
// make every object 72 bytes instead of 40. Copies are deep; null only once
// moved from.
class HeldStream {
 public:
  explicit HeldStream(Stream stream) : stream_(std::make_unique<Stream>(std::move(stream))) {}
  HeldStream(const HeldStream& other) : stream_(other.stream_ ? std::make_unique<Stream>(*other.stream_) : nullptr) {}
  HeldStream(HeldStream&&) noexcept = default;
  HeldStream& operator=(const HeldStream& other) { return *this = HeldStream(other); }
  HeldStream& operator=(HeldStream&&) noexcept = default;

  const Stream* get() const { return stream_.get(); }
  bool operator==(const HeldStream& other) const {
    return stream_ && other.stream_ ? *stream_ == *other.stream_ : stream_ == other.stream_;
  }

 private:
  std::unique_ptr<Stream> stream_;
};

// A value: copies are deep, except that stream data shares its immutable
// buffer. An object never points to a parent or a document; a Reference is
// only an identifier. Accessors answer none (nullptr / nullopt) for a kind
// they do not apply to. Not synchronised.
class Object {
 public:
  using Array = std::vector<Object>;
  // Exactly these kinds, in this order (Kind mirrors the indices).
  using Variant = std::variant<std::monostate,  // Null
                               bool,            // Boolean
                               std::int64_t,    // Integer
                               double,          // Real
                               PdfString,       // String
                               base::ByteVec,   // Name: no slash, #xx resolved
                               Array,           // Array
                               Dictionary,      // Dictionary
                               HeldStream,      // Stream
                               ObjectId>;       // Reference
  enum class Kind { Null, Boolean, Integer, Real, String, Name, Array, Dictionary, Stream, Reference };

  Object() = default;  // Null
  // GCC 12 at -O2 and above takes moving the variant for reading the bytes
  // of the alternatives it does not hold (all of which start initialised).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  // Copies recurse through nested values; destruction, comparison and the
  // reference walk do not, so values nested to any depth in memory are
  // destroyed, compared and walked without exhausting the stack.
  Object(const Object&) = default;
  Object(Object&&) noexcept = default;
  Object& operator=(const Object&) = default;
  Object& operator=(Object&&) noexcept = default;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  // Scalars, strings and names go with their variant; only containers take
  // the out-of-line walk (most objects destroyed are operands and numbers).
  ~Object() {
    if (v_.index() >= 6 && v_.index() <= 8) release_nested();
  }
  Object(std::monostate) {}
  template <std::same_as<bool> B>
  Object(B b) : v_(std::in_place_index<1>, b) {}
  template <std::integral I>
  requires(!std::same_as<I, bool> && (std::is_signed_v<I> || sizeof(I) < sizeof(std::int64_t))) Object(I i)
      : v_(std::in_place_index<2>, static_cast<std::int64_t>(i)) {}
  // Unsigned 64-bit values must be converted by the caller, so that they
  // are neither wrapped nor silently turned into reals.
  template <std::integral I>
  requires(!std::same_as<I, bool> && std::is_unsigned_v<I> && sizeof(I) >= sizeof(std::int64_t)) Object(I)
  = delete;
  Object(double r) : v_(std::in_place_index<3>, r) {}
  Object(PdfString s) : v_(std::in_place_index<4>, std::move(s)) {}
  Object(Array a) : v_(std::in_place_index<6>, std::move(a)) {}
  Object(Dictionary d) : v_(std::in_place_index<7>, std::move(d)) {}
  Object(Stream s) : v_(std::in_place_index<8>, std::move(s)) {}
  Object(ObjectId id) : v_(std::in_place_index<9>, id) {}
  // Text is not an object: use name() or PdfString.
  Object(const char*) = delete;

  static Object integer(std::int64_t i) { return Object(i); }
  static Object integer_from_i32(std::int32_t i) { return Object(static_cast<std::int64_t>(i)); }
  static Object real(double r) { return Object(r); }
  static Object name(base::ByteSpan bytes) {
    Object o;
    o.v_.emplace<5>(bytes.begin(), bytes.end());
    return o;
  }
  static Object name(std::string_view text) { return name(base::as_bytes(text)); }
  static Object from_dictionary(Dictionary d) { return Object(std::move(d)); }
  static Object from_string(PdfString s) { return Object(std::move(s)); }

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  const Variant& value() const { return v_; }
  Variant& value() { return v_; }

  bool is_null() const { return v_.index() == 0; }
  std::optional<bool> as_bool() const;
  // Integer as is; a finite whole Real saturated to the 64-bit range.
  std::optional<std::int64_t> as_i64() const;
  // Integer converted, Real as is.
  std::optional<double> as_f64() const;
  const PdfString* as_string() const { return std::get_if<4>(&v_); }
  const base::ByteVec* as_name() const { return std::get_if<5>(&v_); }
  // Whether this is the Name spelled exactly `text`.
  bool is_name(std::string_view text) const;
  const Array* as_array() const { return std::get_if<6>(&v_); }
  Array* as_array_mut() { return std::get_if<6>(&v_); }
  // The dictionary of a Dictionary, or the dict of a Stream.
  const Dictionary* as_dict() const;
  Dictionary* as_dict_mut();
  const Stream* as_stream() const {
    const HeldStream* held = std::get_if<8>(&v_);
    return held ? held->get() : nullptr;
  }
  Stream* as_stream_mut() { return const_cast<Stream*>(std::as_const(*this).as_stream()); }
  std::optional<ObjectId> as_reference() const;

  Object clone() const { return *this; }

  // Calls f(ObjectId) for every Reference inside, depth-first in stored
  // order (dictionary values, not keys; a stream's dict, not its data).
  // Referenced objects are not loaded.
  template <typename F>
  void for_each_reference(F&& f) const;

  bool operator==(const Object& other) const;

 private:
  // The nested values of an Array, Dictionary or Stream (its dict's
  // values), by position; 0 for every other kind.
  std::size_t child_count() const;
  const Object& child(std::size_t i) const;
  Object& child_mut(std::size_t i);
  // Empties the containers below this one down to a fixed depth and moves
  // deeper ones to pending, so that destroying any of them recurses at most
  // one level.
  void release_children(int depth, std::vector<Object>& pending);
  // Empties a container's nested values without recursing past a fixed depth.
  void release_nested();

  Variant v_;
};

// Dictionary members that need Object complete.
inline std::size_t Dictionary::len() const { return entries_.size(); }
inline bool Dictionary::is_empty() const { return entries_.empty(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return entries_.begin(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return entries_.end(); }

template <typename Range>
Dictionary Dictionary::from_iter(Range&& pairs) {
  Dictionary d;
  for (auto&& [key, value] : pairs) d.set(KeyView(key), Object(value));
  return d;
}

template <typename F>
void Dictionary::for_each_mut(F&& f) {
  for (auto& [key, value] : entries_) f(std::as_const(key), value);
}

inline std::size_t Object::child_count() const {
  switch (kind()) {
    case Kind::Array: return std::get<6>(v_).size();
    case Kind::Dictionary: return std::get<7>(v_).len();
    case Kind::Stream: {
      const Stream* stream = as_stream();
      return stream ? stream->dict.len() : 0;
    }
    default: return 0;
  }
}

inline const Object& Object::child(std::size_t i) const {
  if (const Array* a = as_array()) return (*a)[i];
  return as_dict()->iter()[i].second;
}

template <typename F>
void Object::for_each_reference(F&& f) const {
  if (const ObjectId* id = std::get_if<9>(&v_)) {
    f(*id);
    return;
  }
  if (child_count() == 0) return;
  // Depth-first in stored order with a stack of (container, next child),
  // held in the call's own frame while the nesting is shallow (it is called
  // for every object a save or a copy walks).
  using Frame = std::pair<const Object*, std::size_t>;
  constexpr std::size_t kShallow = 16;
  Frame shallow[kShallow];
  std::vector<Frame> deep;
  std::size_t depth = 0;
  const auto push = [&](const Object* node) {
    if (depth < kShallow) {
      shallow[depth] = {node, 0};
    } else {
      deep.emplace_back(node, 0);
    }
    ++depth;
  };
  push(this);
  while (depth > 0) {
    Frame& top = depth <= kShallow ? shallow[depth - 1] : deep.back();
    auto& [node, next] = top;
    if (next == node->child_count()) {
      if (depth > kShallow) deep.pop_back();
      --depth;
      continue;
    }
    const Object& c = node->child(next++);
    if (const ObjectId* id = std::get_if<9>(&c.v_)) {
      f(*id);
    } else if (c.child_count() != 0) {
      push(&c);
    }
  }
}

}  // namespace vl::cos
