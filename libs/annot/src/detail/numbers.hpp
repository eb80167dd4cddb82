// The numbers of an array entry as the comment edits read them: the array
// and each element followed through references, elements that are not
// numbers skipped.
#pragma once

#include <optional>
#include <vector>

#include "cos/resolve.hpp"

namespace vl::annot::detail {

// None when the value is no array.
inline std::optional<std::vector<double>> number_elements(const cos::Document& document,
                                                          const cos::Resolved<cos::Object>& value) {
  const cos::Resolved<cos::Object::Array> array = cos::array(document, value);
  if (!array) return std::nullopt;
  std::vector<double> numbers;
  numbers.reserve(array->size());
  for (const cos::Object& element : *array) {
    if (const std::optional<double> v = cos::number(document, cos::Resolved<cos::Object>(array, &element))) {
      numbers.push_back(*v);
    }
  }
  return numbers;
}

inline std::optional<std::vector<double>> number_elements(const cos::Document& document, const cos::Dictionary& dict,
                                                          cos::KeyView key) {
  return number_elements(document, cos::resolve(document, dict, key));
}

}  // namespace vl::annot::detail
