// Values read through the document: the one place this library follows
// references, so that the file layer's resolved getters replace it here
// alone.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "cos/dictionary.hpp"
#include "cos/document.hpp"
#include "cos/object.hpp"

namespace vl::annot::detail {

// The object a value stands for (a Reference followed once by the file
// layer); Null for a missing value.
inline cos::Document::ObjectPtr resolve(const cos::Document& document, const cos::Object* value) {
  return document.resolve(value != nullptr ? *value : cos::Object());
}

inline cos::Document::ObjectPtr entry(const cos::Document& document, const cos::Dictionary& dict, cos::KeyView key) {
  return resolve(document, dict.get(key));
}

// A copy of the dictionary (or stream dictionary) the value leads to.
inline std::optional<cos::Dictionary> dictionary(const cos::Document& document, const cos::Object* value) {
  const cos::Document::ObjectPtr resolved = resolve(document, value);
  const cos::Dictionary* dict = resolved->as_dict();
  if (dict == nullptr) return std::nullopt;
  return *dict;
}

inline std::optional<double> number(const cos::Document& document, const cos::Object* value) {
  return resolve(document, value)->as_f64();
}

inline std::optional<bool> boolean(const cos::Document& document, const cos::Object* value) {
  return resolve(document, value)->as_bool();
}

// The numbers of the array a value leads to, elements followed and
// anything but a number skipped; none when it is no array.
inline std::optional<std::vector<double>> numbers(const cos::Document& document, const cos::Object* value) {
  const cos::Document::ObjectPtr resolved = resolve(document, value);
  const cos::Object::Array* array = resolved->as_array();
  if (array == nullptr) return std::nullopt;
  std::vector<double> result;
  result.reserve(array->size());
  for (const cos::Object& element : *array) {
    if (const std::optional<double> v = resolve(document, &element)->as_f64()) result.push_back(*v);
  }
  return result;
}

}  // namespace vl::annot::detail
