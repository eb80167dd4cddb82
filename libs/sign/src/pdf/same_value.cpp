/*
 * Compares two stored values recursively by meaning. same_at is the core: it sends numbers to
 * same_number, walks arrays itself and hands dictionaries to same_dict, which calls back into
 * same_at for each value. The depth travels through all of these calls, so values nested too
 * deeply end as different instead of recursing further.
 */
#include "pdf/same_value.hpp"

#include <algorithm>
#include <vector>

namespace vl::sign::pdf::detail {
namespace {

using Entry = cos::Dictionary::Entry;

bool same_at(const cos::Object& a, const cos::Object& b, std::size_t depth);

bool same_number(const cos::Object& a, const cos::Object& b) {
  // Two integers are compared as integers because a double can't hold every 64-bit value:
  // 9007199254740993 and 9007199254740992 would come out equal. A mixed pair such as 1 and 1.0
  // goes through doubles.
  if (a.kind() == cos::Object::Kind::Integer && b.kind() == cos::Object::Kind::Integer) return a.as_i64() == b.as_i64();
  return a.as_f64() == b.as_f64();
}

bool is_number(const cos::Object& o) {
  return o.kind() == cos::Object::Kind::Integer || o.kind() == cos::Object::Kind::Real;
}

// The entries ordered by key, those under the skipped keys left out.
std::vector<const Entry*> by_key(const cos::Dictionary& d, std::initializer_list<std::string_view> skip = {}) {
  // The pointers lead into d's own entries, so the result is usable only while d lives and is
  // unchanged.
  std::vector<const Entry*> out;
  out.reserve(d.iter().size());
  for (const Entry& e : d.iter())
    if (std::find(skip.begin(), skip.end(), base::as_chars(e.first)) == skip.end()) out.push_back(&e);
  std::sort(out.begin(), out.end(), [](const Entry* x, const Entry* y) { return x->first < y->first; });
  return out;
}

bool same_sorted(const std::vector<const Entry*>& xs, const std::vector<const Entry*>& ys, std::size_t depth) {
  if (xs.size() != ys.size()) return false;
  for (std::size_t k = 0; k < xs.size(); ++k)
    if (xs[k]->first != ys[k]->first || !same_at(xs[k]->second, ys[k]->second, depth)) return false;
  return true;
}

bool same_dict(const cos::Dictionary& a, const cos::Dictionary& b, std::size_t depth) {
  const auto& x = a.iter();
  const auto& y = b.iter();
  if (x.size() != y.size()) return false;
  // Most dictionaries keep their order: only those that do not are sorted.
  std::size_t i = 0;
  // A differing value under equal keys settles the answer, while differing keys only end this
  // pass: {A, B} against {B, A} stops at i = 0 and goes on to the sorted comparison.
  for (; i < x.size() && x[i].first == y[i].first; ++i)
    if (!same_at(x[i].second, y[i].second, depth)) return false;
  return i == x.size() || same_sorted(by_key(a), by_key(b), depth);
}

bool same_at(const cos::Object& a, const cos::Object& b, std::size_t depth) {
  // This must come before the kind check, which would call 1 and 1.0 different.
  if (is_number(a) && is_number(b)) return same_number(a, b);
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case cos::Object::Kind::String: return a.as_string()->bytes == b.as_string()->bytes;
    case cos::Object::Kind::Array: {
      const auto& x = *a.as_array();
      const auto& y = *b.as_array();
      // The outermost container is at depth 0, so 32 nested levels are compared and the 33rd
      // counts as different, even when empty.
      if (depth >= kMaxCompareDepth || x.size() != y.size() || x.size() > kMaxCompareItems) return false;
      for (std::size_t i = 0; i < x.size(); ++i)
        if (!same_at(x[i], y[i], depth + 1)) return false;
      return true;
    }
    case cos::Object::Kind::Stream:
      if (!(a.as_stream()->data == b.as_stream()->data)) return false;
      [[fallthrough]];
    case cos::Object::Kind::Dictionary:
      return depth < kMaxCompareDepth && same_dict(*a.as_dict(), *b.as_dict(), depth + 1);
    default: return a == b;
  }
}

}  // namespace

bool same_value(const cos::Object& a, const cos::Object& b) { return same_at(a, b, 0); }

bool same_entries_without(const cos::Dictionary& a, const cos::Dictionary& b,
                          std::initializer_list<std::string_view> skip) {
  // Starts at depth 1 because the two dictionaries are themselves level 0, which matches what
  // same_value would pass down.
  return same_sorted(by_key(a, skip), by_key(b, skip), 1);
}

bool same_entry(const cos::Dictionary& a, const cos::Dictionary& b, std::string_view key) {
  const cos::Object* x = a.get(key);
  const cos::Object* y = b.get(key);
  return x == nullptr ? y == nullptr : y != nullptr && same_value(*x, *y);
}

}  // namespace vl::sign::pdf::detail
