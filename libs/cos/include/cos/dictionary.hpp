// cos::Dictionary: PDF dictionary entries in insertion order.
//
// The object model's types refer to one another, so cos/object.hpp includes
// them in order; including this header directly brings in the whole model.
#ifndef VL_COS_OBJECT_MODEL
#include "cos/object.hpp"
#elif !defined(VL_COS_DICTIONARY_HPP)
#define VL_COS_DICTIONARY_HPP

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "cos/object_id.hpp"

namespace vl::cos {

class Object;

// A dictionary key given as text or bytes (the name without its slash).
class KeyView {
 public:
  KeyView(std::string_view s) : bytes_(base::as_bytes(s)) {}
  KeyView(const char* s) : KeyView(std::string_view(s)) {}
  KeyView(const std::string& s) : KeyView(std::string_view(s)) {}
  KeyView(base::ByteSpan b) : bytes_(b) {}
  KeyView(const base::ByteVec& b) : bytes_(b) {}
  base::ByteSpan bytes() const { return bytes_; }

 private:
  base::ByteSpan bytes_;
};

// Keys are unique and compared byte for byte (case-sensitive); every
// insertion goes through set, which keeps an existing key's position.
// Lookup is a linear scan: dictionaries are small and order matters more.
// A plain value; not synchronised.
class Dictionary {
 public:
  using Entry = std::pair<base::ByteVec, Object>;

  Dictionary();
  Dictionary(const Dictionary&);
  Dictionary(Dictionary&&) noexcept;
  Dictionary& operator=(const Dictionary&);
  Dictionary& operator=(Dictionary&&) noexcept;
  ~Dictionary();

  // Calls set for each pair in order: a repeated key keeps the position of
  // its first occurrence and the value of its last.
  static Dictionary from_iter(std::initializer_list<std::pair<KeyView, Object> > pairs);
  template <typename Range>
  static Dictionary from_iter(Range&& pairs);
  // Takes entries whose keys are already unique, as they stand: for
  // readers that found the repeats themselves.
  static Dictionary from_unique_entries(std::vector<Entry> entries);

  const Object* get(KeyView key) const;
  Object* get_mut(KeyView key);
  std::optional<std::int64_t> get_i64(KeyView key) const;
  std::optional<double> get_f64(KeyView key) const;
  const base::ByteVec* get_name(KeyView key) const;
  std::optional<ObjectId> get_reference(KeyView key) const;
  const Dictionary* get_dict(KeyView key) const;
  const std::vector<Object>* get_array(KeyView key) const;
  // A Null value counts as present.
  bool contains_key(KeyView key) const;

  // Replaces an existing key's value in place, else appends the entry.
  void set(KeyView key, Object value);
  // Room for entries in all, for a reader that knows about how many it
  // sets.
  void reserve(std::size_t entries);
  // The removed value; later entries keep their order.
  std::optional<Object> remove(KeyView key);

  std::size_t len() const;
  bool is_empty() const;

  // Entries in stored order.
  const std::vector<Entry>& iter() const { return entries_; }
  std::vector<Entry>::const_iterator begin() const;
  std::vector<Entry>::const_iterator end() const;
  // Calls f(const base::ByteVec& key, Object& value) for each entry in
  // order; keys stay unchangeable so they stay unique.
  template <typename F>
  void for_each_mut(F&& f);

  Dictionary clone() const { return *this; }

  bool operator==(const Dictionary& other) const;

 private:
  friend class Object;  // empties nested values without recursion
  std::vector<Entry> entries_;
};

}  // namespace vl::cos

#endif
