// The tolerant reader's object model: Object (ten kinds), Dictionary (keeps
// insertion order, swap removal) and Stream (dictionary plus still-encoded
// bytes). Objects own their payloads outright; a copy is deep. An object
// never points back to its document: references resolve through Document.
//
// Thread-safety: plain values; concurrent reads are safe, writes need the
// caller's exclusion.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "murrelet/error.hpp"
#include "murrelet/object_id.hpp"

namespace vl::murrelet {

class Document;
class Object;

enum class StringFormat { Literal, Hexadecimal };

// Map from key (name bytes without the slash) to Object. Iteration follows
// first insertion; setting an existing key keeps its place; removal moves the
// last entry into the freed place.
class Dictionary {
 public:
  struct Entry;
  using Entries = std::vector<Entry>;

  Dictionary();
  ~Dictionary();
  Dictionary(const Dictionary& other);
  Dictionary(Dictionary&& other) noexcept;
  Dictionary& operator=(const Dictionary& other);
  Dictionary& operator=(Dictionary&& other) noexcept;

  // The value, or DictKey naming the key.
  Result<const Object*> get(std::string_view key) const;
  Result<Object*> get_mut(std::string_view key);
  // The value or nullptr, for callers that fall back to a default.
  const Object* find(std::string_view key) const;
  Object* find_mut(std::string_view key);
  bool has(std::string_view key) const { return index_of(key).has_value(); }

  void set(std::string_view key, Object value);
  void set(std::string_view key, std::int64_t value);
  // Room for `count` entries, so that filling a dictionary of known size
  // allocates once.
  void reserve(std::size_t count);
  std::optional<Object> remove(std::string_view key);

  // The /Type entry as name bytes.
  Result<base::ByteSpan> get_type() const;
  bool has_type(std::string_view name) const;
  // get(key), then references followed through the document: the id of the
  // last reference followed (if any) and the final object.
  Result<std::pair<std::optional<ObjectId>, const Object*>> get_deref(std::string_view key, const Document& doc) const;

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // Entries in order. Values may be changed through the mutable form; keys
  // must not be (use set and remove).
  Entries::const_iterator begin() const;
  Entries::const_iterator end() const;
  Entries::iterator begin();
  Entries::iterator end();

  bool operator==(const Dictionary& other) const;

 private:
  struct Index;
  std::optional<std::size_t> index_of(std::string_view key) const;
  void rebuild_index();

  Entries entries_;
  // Key lookup for large dictionaries, so parsing one stays linear.
  std::unique_ptr<Index> index_;
};

// A stream object: its dictionary and its bytes as stored (still encoded).
struct Stream {
  Dictionary dict;
  base::ByteVec content;
  // File position of the first content byte; set only when /Length was not
  // usable while parsing, so that the loader fills the content in later.
  std::optional<std::uint64_t> start_position;

  Stream() = default;
  // A stream holding `content`; /Length is set to its length.
  Stream(Dictionary dictionary, base::ByteVec data);
  // Empty content to be filled from `position` later; dict is unchanged.
  static Stream with_position(Dictionary dictionary, std::uint64_t position);

  // Replaces the content and sets /Length to its length.
  void set_content(base::ByteVec data);
  // True when the dictionary has /Filter of any kind.
  bool is_compressed() const;
  // /Filter as a list of names: a name, or an array of names.
  Result<std::vector<base::ByteVec>> filters() const;

  // The content decoded through its filter chain; with a limit, more than
  // `limit` decoded bytes is Decompress(MemoryLimitExceeded).
  Result<base::ByteVec> decompressed_content(std::optional<std::uint64_t> limit = std::nullopt) const;
  // Replaces the content by its decoded form and drops /Filter and
  // /DecodeParms. On error nothing changes.
  Status decompress(std::optional<std::uint64_t> limit = std::nullopt);
  // The raw content when there is no usable filter list, else decoded.
  Result<base::ByteVec> get_plain_content(std::optional<std::uint64_t> limit = std::nullopt) const;

  bool operator==(const Stream& other) const = default;
};

class Object {
 public:
  // In this order; kind_name() gives the type names used in errors.
  enum class Kind { Null, Boolean, Integer, Real, Name, String, Array, Dictionary, Stream, Reference };

  struct Null {
    bool operator==(const Null&) const = default;
  };
  struct Name {
    base::ByteVec bytes;  // #xx escapes already decoded, no slash
    bool operator==(const Name&) const = default;
  };
  struct String {
    base::ByteVec bytes;  // decoded bytes in both formats
    StringFormat format = StringFormat::Literal;
    bool operator==(const String&) const = default;
  };
  using Array = std::vector<Object>;
  // Alternatives in Kind order.
  using Value = std::variant<Null, bool, std::int64_t, float, Name, String, Array, murrelet::Dictionary,
                             murrelet::Stream, ObjectId>;

  Object() = default;

  static Object null() { return Object(); }
  static Object boolean(bool v) { return Object(Value(std::in_place_index<1>, v)); }
  static Object integer(std::int64_t v) { return Object(Value(std::in_place_index<2>, v)); }
  static Object real(float v) { return Object(Value(std::in_place_index<3>, v)); }
  static Object name(base::ByteVec bytes) { return Object(Value(Name{std::move(bytes)})); }
  static Object name(std::string_view text) { return name(base::to_vec(text)); }
  static Object string(base::ByteVec bytes, StringFormat format = StringFormat::Literal) {
    return Object(Value(String{std::move(bytes), format}));
  }
  static Object string(std::string_view text) { return string(base::to_vec(text)); }
  static Object array(Array items) { return Object(Value(std::move(items))); }
  static Object dictionary(murrelet::Dictionary dict) { return Object(Value(std::move(dict))); }
  static Object stream(murrelet::Stream stream) { return Object(Value(std::move(stream))); }
  static Object reference(ObjectId id) { return Object(Value(id)); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool is(Kind k) const { return kind() == k; }
  // "Null", "Boolean", ..., "Reference".
  std::string_view kind_name() const;
  static std::string_view kind_name(Kind kind);

  const Value& value() const { return value_; }
  Value& value() { return value_; }
  template <typename T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }
  template <typename T>
  T* get_if() {
    return std::get_if<T>(&value_);
  }

  // Typed accessors: the payload, or ObjectType { expected, found }.
  Result<bool> as_bool() const;
  Result<std::int64_t> as_i64() const;
  Result<float> as_f32() const;
  Result<float> as_float() const;  // Integer or Real
  Result<base::ByteSpan> as_name() const;
  Result<base::ByteSpan> as_str() const;
  Result<ObjectId> as_reference() const;
  Result<const Array*> as_array() const;
  Result<Array*> as_array_mut();
  Result<const murrelet::Dictionary*> as_dict() const;
  Result<murrelet::Dictionary*> as_dict_mut();
  Result<const murrelet::Stream*> as_stream() const;
  Result<murrelet::Stream*> as_stream_mut();
  // /Type of a dictionary or of a stream's dictionary, as name bytes.
  Result<base::ByteSpan> type_name() const;

  bool operator==(const Object& other) const = default;

 private:
  explicit Object(Value v) : value_(std::move(v)) {}

  Value value_;
};

struct Dictionary::Entry {
  std::string key;
  Object value;
  bool operator==(const Entry&) const = default;
};

}  // namespace vl::murrelet
