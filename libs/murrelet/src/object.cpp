/*
 * Gives checked access to the value held in an Object. The as_ methods ask for one type and return
 * either the value or an error naming the expected and the found type, mostly through the shared
 * helpers typed() and typed_mut(). Arrays, dictionaries and streams come back as pointers into the
 * object and names and strings as views of its bytes, so none of these may outlive it. References
 * are not followed here; Document::dereference() does that.
 */
#include "murrelet/object.hpp"

namespace vl::murrelet {

namespace {

// Indexed by the numeric value of Object::Kind, so the order must match that enum.
constexpr std::string_view kTypeNames[] = {"Null",   "Boolean", "Integer",    "Real",   "Name",
                                           "String", "Array",   "Dictionary", "Stream", "Reference"};

}  // namespace

std::string_view Object::kind_name(Kind kind) { return kTypeNames[static_cast<std::size_t>(kind)]; }
std::string_view Object::kind_name() const { return kind_name(kind()); }

namespace {

// The expected name is used for the error text alone; the check itself is on T. Asking a name for
// an integer reports expected "Integer", found "Name".
template <typename T>
auto typed(const Object& o, std::string_view expected) -> Result<const T*> {
  if (const T* p = o.get_if<T>()) return p;
  return base::err(Error::object_type(std::string(expected), std::string(o.kind_name())));
}

template <typename T>
auto typed_mut(Object& o, std::string_view expected) -> Result<T*> {
  if (T* p = o.get_if<T>()) return p;
  return base::err(Error::object_type(std::string(expected), std::string(o.kind_name())));
}

}  // namespace

Result<bool> Object::as_bool() const {
  VL_TRY(const bool* v, typed<bool>(*this, "Boolean"));
  return *v;
}

Result<std::int64_t> Object::as_i64() const {
  VL_TRY(const std::int64_t* v, typed<std::int64_t>(*this, "Integer"));
  return *v;
}

// Strict: an integer is refused here, while as_float() below accepts both number types.
Result<float> Object::as_f32() const {
  VL_TRY(const float* v, typed<float>(*this, "Real"));
  return *v;
}

Result<float> Object::as_float() const {
  // Large integers lose precision in a float: 16777217 becomes 16777216.
  if (const auto* i = get_if<std::int64_t>()) return static_cast<float>(*i);
  if (const auto* f = get_if<float>()) return *f;
  return base::err(Error::object_type("Integer or Real", std::string(kind_name())));
}

Result<base::ByteSpan> Object::as_name() const {
  VL_TRY(const Name* n, typed<Name>(*this, "Name"));
  return base::ByteSpan(n->bytes);
}

Result<base::ByteSpan> Object::as_str() const {
  VL_TRY(const String* s, typed<String>(*this, "String"));
  return base::ByteSpan(s->bytes);
}

Result<ObjectId> Object::as_reference() const {
  VL_TRY(const ObjectId* id, typed<ObjectId>(*this, "Reference"));
  return *id;
}

Result<const Object::Array*> Object::as_array() const { return typed<Array>(*this, "Array"); }
Result<Object::Array*> Object::as_array_mut() { return typed_mut<Array>(*this, "Array"); }
Result<const Dictionary*> Object::as_dict() const { return typed<Dictionary>(*this, "Dictionary"); }
Result<Dictionary*> Object::as_dict_mut() { return typed_mut<Dictionary>(*this, "Dictionary"); }
Result<const Stream*> Object::as_stream() const { return typed<Stream>(*this, "Stream"); }
Result<Stream*> Object::as_stream_mut() { return typed_mut<Stream>(*this, "Stream"); }

// A stream keeps its Type in its dictionary. An absent Type gives a missing-key error and a Type
// that is not a name gives a type error, so callers can tell the two apart.
Result<base::ByteSpan> Object::type_name() const {
  if (const auto* d = get_if<Dictionary>()) return d->get_type();
  if (const auto* s = get_if<Stream>()) return s->dict.get_type();
  return base::err(Error::object_type("Dictionary or Stream", std::string(kind_name())));
}

}  // namespace vl::murrelet
