#include "font_values.hpp"

#include <cmath>
#include <limits>

namespace vl::fonts::detail {


cos::Document::ObjectPtr resolved(const cos::Document& document, const cos::Dictionary& dict,
                                  std::string_view key) {
  const cos::Object* value = dict.get(key);
  return value ? document.resolve(*value) : nullptr;
}

std::optional<double> number(const cos::Document& document, const cos::Object& value) {
  const cos::Document::ObjectPtr object = document.resolve(value);
  return object ? object->as_f64() : std::nullopt;
}

std::optional<double> number(const cos::Document& document, const cos::Dictionary& dict,
                             std::string_view key) {
  const cos::Object* value = dict.get(key);
  return value ? number(document, *value) : std::nullopt;
}

std::vector<double> numbers(const cos::Document& document, const cos::Dictionary& dict,
                            std::string_view key) {
  std::vector<double> result;
  const cos::Document::ObjectPtr value = resolved(document, dict, key);
  const cos::Object::Array* array = value ? value->as_array() : nullptr;
  if (!array) return result;
  result.reserve(array->size());
  for (const cos::Object& element : *array) result.push_back(number(document, element).value_or(0));
  return result;
}

const base::ByteVec* name(const cos::Document& document, const cos::Dictionary& dict,
                          std::string_view key, cos::Document::ObjectPtr& holder) {
  holder = resolved(document, dict, key);
  return holder ? holder->as_name() : nullptr;
}

std::uint32_t clamp_u32(double value) {
  constexpr double kMax = std::numeric_limits<std::uint32_t>::max();
  if (!(value > 0)) return 0;  // NaN too
  if (value >= kMax) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace vl::fonts::detail
