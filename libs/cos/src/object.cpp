#include "cos/object.hpp"

#include <cmath>
#include <limits>

namespace vl::cos {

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
  if (const Stream* s = std::get_if<8>(&v_)) return &s->dict;
  return nullptr;
}

Dictionary* Object::as_dict_mut() { return const_cast<Dictionary*>(std::as_const(*this).as_dict()); }

std::optional<ObjectId> Object::as_reference() const {
  if (const ObjectId* id = std::get_if<9>(&v_)) return *id;
  return std::nullopt;
}

bool Object::operator==(const Object& other) const { return v_ == other.v_; }

}  // namespace vl::cos
