/*
 * Shared helpers for form edits that change dictionaries through the document, look fields up and
 * tidy typed names. They keep no state of their own; changes go straight into the document passed
 * in.
 */
#include "edit_helpers.hpp"

#include <algorithm>
#include <cctype>

#include "cos/names.hpp"

namespace vl::forms::detail {

base::Status<Error> update(cos::Document& document, cos::ObjectId id, const cos::Document::DictionaryEdit& edit) {
  auto done = document.update_dictionary(id.number, id.generation, edit);
  if (!done.ok()) return base::err(Error(std::move(done).error()));
  return base::ok_status<Error>();
}

// The pointer leads into the caller's vector and is invalid once that vector is changed or
// destroyed.
const Field* find_field(const std::vector<Field>& fields, std::string_view name) {
  const auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == name; });
  return it == fields.end() ? nullptr : &*it;
}

bool is_calculated(const Field& field) {
  return !std::holds_alternative<af::calculations::None>(field.scripts.calculation) ||
         field.scripts.calculate_script.has_value();
}

std::string trim(std::string_view text) {
  // The cast is needed because std::isspace is undefined for negative char values, which bytes
  // above 127 can be.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

cos::Dictionary normal_appearance(cos::Document& document, cos::Stream stream) {
  cos::Dictionary ap;
  auto added = document.add_object(cos::Object(std::move(stream)));
  // A failed add is not reported; callers can only tell from the missing entry.
  if (added.ok()) ap.set(cos::names::kN, cos::Object(*added));
  return ap;
}

}  // namespace vl::forms::detail
