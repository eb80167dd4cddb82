/*
 * Follows references in PDF values and reads dictionary entries as a wanted kind. The lookups go
 * through resolve(); the typed helpers add a cast, so a missing entry and one of the wrong kind
 * give the same empty answer. Helpers that return a pointer leave its owner in the caller's
 * holder, while those that return numbers or flags use a local holder, since their answer is a
 * copy. Only is_name and reference_of look at a value as it stands.
 */
#include "detail/resolve.hpp"

namespace vl::interp::detail {

const cos::Object* resolve(const cos::Document& doc, const cos::Object* value, Holder& holder) {
  for (int step = 0; value && step < kMaxReferenceSteps; ++step) {
    const std::optional<cos::ObjectId> id = value->as_reference();
    if (!id) return value;
    // This may release the object that value points into; id is a copy, and value is replaced
    // before its next use. For the same reason, a holder reused for a second lookup can end the
    // life of the first result.
    holder = doc.object(id->number);
    value = holder.get();
  }
  // Reached with null or after eight loads. A direct object found by the eighth load still counts;
  // a longer chain, or an object that refers to itself, gives null.
  return value && !value->as_reference() ? value : nullptr;
}

const cos::Object* entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key, Holder& holder) {
  return resolve(doc, dict.get(key), holder);
}

const cos::Dictionary* dict_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                  Holder& holder) {
  const cos::Object* o = entry(doc, dict, key, holder);
  // The kind is tested first so that only a plain dictionary passes, whatever as_dict answers for
  // other kinds.
  return o && o->kind() == cos::Object::Kind::Dictionary ? o->as_dict() : nullptr;
}

const cos::Object::Array* array_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                      Holder& holder) {
  const cos::Object* o = entry(doc, dict, key, holder);
  return o ? o->as_array() : nullptr;
}

const cos::Stream* stream_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                Holder& holder) {
  const cos::Object* o = entry(doc, dict, key, holder);
  return o ? o->as_stream() : nullptr;
}

const base::ByteVec* name_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key,
                                Holder& holder) {
  const cos::Object* o = entry(doc, dict, key, holder);
  return o ? o->as_name() : nullptr;
}

std::optional<double> number(const cos::Document& doc, const cos::Object* value) {
  Holder holder;
  const cos::Object* o = resolve(doc, value, holder);
  if (!o) return std::nullopt;
  // Integers beyond 2^53 can lose their last digits in a double; integer_entry avoids that
  // conversion.
  if (const auto* i = std::get_if<std::int64_t>(&o->value())) return static_cast<double>(*i);
  if (const auto* r = std::get_if<double>(&o->value())) return *r;
  return std::nullopt;
}

std::optional<double> number_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key) {
  return number(doc, dict.get(key));
}

std::optional<std::int64_t> integer_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key) {
  Holder holder;
  const cos::Object* o = entry(doc, dict, key, holder);
  return o ? o->as_i64() : std::nullopt;
}

std::optional<bool> bool_entry(const cos::Document& doc, const cos::Dictionary& dict, std::string_view key) {
  Holder holder;
  const cos::Object* o = entry(doc, dict, key, holder);
  return o ? o->as_bool() : std::nullopt;
}

std::optional<std::vector<double>> numbers(const cos::Document& doc, const cos::Object* value) {
  Holder holder;
  const cos::Object* o = resolve(doc, value, holder);
  const cos::Object::Array* array = o ? o->as_array() : nullptr;
  if (!array) return std::nullopt;
  std::vector<double> out;
  out.reserve(array->size());
  for (const cos::Object& element : *array) {
    // number() resolves with a holder of its own, so the one above keeps the array alive during
    // the loop.
    const std::optional<double> n = number(doc, &element);
    // One bad element voids the whole list, whereas an empty array gives an empty vector.
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

std::optional<std::vector<double>> numbers_entry(const cos::Document& doc, const cos::Dictionary& dict,
                                                 std::string_view key) {
  return numbers(doc, dict.get(key));
}

bool is_name(const cos::Object* value, std::string_view text) { return value && value->is_name(text); }

std::optional<cos::ObjectId> reference_of(const cos::Object* value) {
  return value ? value->as_reference() : std::nullopt;
}

}  // namespace vl::interp::detail
