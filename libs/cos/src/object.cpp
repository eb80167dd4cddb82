#include "cos/object.hpp"

#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace vl::cos {

namespace {

// Levels below one value that its destruction empties by recursion; deeper
// containers go to a work list, so no nesting depth can exhaust the stack.
constexpr int kRecursiveReleaseDepth = 32;

// Whether two values of one kind are equal as far as their own payload goes
// (a container's length, a stream's data); nested values are compared by
// the caller.
bool same_shape(const Object& a, const Object& b) {
  switch (a.kind()) {
    case Object::Kind::Array: return a.as_array()->size() == b.as_array()->size();
    case Object::Kind::Stream:
      if (!(a.as_stream()->data == b.as_stream()->data)) return false;
      [[fallthrough]];
    case Object::Kind::Dictionary: {
      const auto& x = a.as_dict()->iter();
      const auto& y = b.as_dict()->iter();
      if (x.size() != y.size()) return false;
      for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].first != y[i].first) return false;
      }
      return true;
    }
    default: return a.value() == b.value();
  }
}

}  // namespace

void Object::release_nested() {
  if (child_count() == 0) return;
  std::vector<Object> pending;
  release_children(0, pending);
  while (!pending.empty()) {
    Object next = std::move(pending.back());
    pending.pop_back();
    next.release_children(0, pending);
  }
}

Object& Object::child_mut(std::size_t i) { return const_cast<Object&>(std::as_const(*this).child(i)); }

void Object::release_children(int depth, std::vector<Object>& pending) {
  const std::size_t n = child_count();
  for (std::size_t i = 0; i < n; ++i) {
    Object& c = child_mut(i);
    if (c.child_count() == 0) continue;
    if (depth < kRecursiveReleaseDepth) {
      c.release_children(depth + 1, pending);
    } else {
      pending.push_back(std::move(c));
    }
  }
  if (Array* a = as_array_mut()) {
    a->clear();
  } else if (Dictionary* d = as_dict_mut()) {
    d->entries_.clear();
  }
}

std::optional<bool> Object::as_bool() const {
  if (const bool* b = std::get_if<1>(&v_)) return *b;
  return std::nullopt;
}

std::optional<std::int64_t> Object::as_i64() const {
  if (const std::int64_t* i = std::get_if<2>(&v_)) return *i;
  if (const double* r = std::get_if<3>(&v_)) {
    const double x = *r;
    if (!std::isfinite(x) || x - std::trunc(x) != 0.0) return std::nullopt;
    // 2^63 is exact as a double; the range check keeps the cast defined.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (x >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    if (x < -kTwo63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(x);
  }
  return std::nullopt;
}

std::optional<double> Object::as_f64() const {
  if (const std::int64_t* i = std::get_if<2>(&v_)) return static_cast<double>(*i);
  if (const double* r = std::get_if<3>(&v_)) return *r;
  return std::nullopt;
}

bool Object::is_name(std::string_view text) const {
  const base::ByteVec* n = as_name();
  return n && base::as_chars(*n) == text;
}

const Dictionary* Object::as_dict() const {
  if (const Dictionary* d = std::get_if<7>(&v_)) return d;
  if (const Stream* s = as_stream()) return &s->dict;
  return nullptr;
}

Dictionary* Object::as_dict_mut() { return const_cast<Dictionary*>(std::as_const(*this).as_dict()); }

std::optional<ObjectId> Object::as_reference() const {
  if (const ObjectId* id = std::get_if<9>(&v_)) return *id;
  return std::nullopt;
}

bool Object::operator==(const Object& other) const {
  // Pairs of nested containers still to compare; scalars are compared on
  // the spot, so flat values need no list.
  std::vector<std::pair<const Object*, const Object*>> pending;
  const Object* a = this;
  const Object* b = &other;
  for (;;) {
    if (a->kind() != b->kind() || !same_shape(*a, *b)) return false;
    const std::size_t n = a->child_count();
    for (std::size_t i = 0; i < n; ++i) {
      const Object& x = a->child(i);
      const Object& y = b->child(i);
      if (x.child_count() != 0 || y.child_count() != 0) {
        pending.emplace_back(&x, &y);
      } else if (x.kind() != y.kind() || !same_shape(x, y)) {
        return false;
      }
    }
    if (pending.empty()) return true;
    std::tie(a, b) = pending.back();
    pending.pop_back();
  }
}

}  // namespace vl::cos
