// Field values handed to the form library, by the kind of each field.
#include <unordered_map>

#include "cos/names.hpp"
#include "field_readers.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting.hpp"
#include "forms/values.hpp"

namespace vl::xfdf::detail {

namespace {

namespace fv = forms::field_values;

// Undoes the ", " join that csv::table_cells makes. Empty pieces are dropped, so "A, , B" gives A
// and B, while "a,b" without a blank stays one piece.
std::vector<std::string> split_choices(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(", ", start);
    std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
    if (!piece.empty()) out.push_back(std::move(piece));
    if (at == std::string::npos) return out;
    start = at + 2;
  }
}

// An entry without values acts like one empty text, which blanks a text field and switches a
// button off. None means the kind takes no value, and the caller then skips the entry.
std::optional<forms::FieldValue> value_for(const forms::Field& field, const FieldEntry& entry) {
  const std::string first = entry.values.empty() ? std::string() : entry.values.front();
  const bool on = !first.empty() && first != "Off";
  switch (field.kind) {
    case forms::FieldKind::Text: return fv::Text{first};
    case forms::FieldKind::CheckBox: return fv::Check{on};
    case forms::FieldKind::Radio: return fv::Radio{on ? std::optional<std::string>(first) : std::nullopt};
    case forms::FieldKind::List:
      // One value for a multi-select list may be several joined ones. It is split only if no
      // option exports the whole text, so an option such as "Paris, France" stays in one piece.
      if (field.has_flag(forms::kFlagMultiSelect) && entry.values.size() == 1) {
        bool is_option = false;
        for (const forms::FieldOption& option : field.options) is_option = is_option || option.export_value == first;
        if (!is_option) return fv::Choice{split_choices(first)};
      }
      [[fallthrough]];
    case forms::FieldKind::Combo: {
      fv::Choice choice;
      for (const std::string& v : entry.values) {
        // Empty values are not choices; an entry holding only those selects nothing.
        if (!v.empty()) choice.entries.push_back(v);
      }
      return choice;
    }
    default: return std::nullopt;
  }
}

void store_flags(cos::Document& document, cos::ObjectId id, std::uint32_t flags) {
  (void)document.update_dictionary(id.number, id.generation, [&](cos::Dictionary& d) {
    d.set(cos::names::kFf, cos::Object(static_cast<std::int64_t>(flags)));
  });
}

}  // namespace

void apply_field_values(cos::Document& document, const FieldValues& values, ImportSummary& summary) {
  const std::vector<forms::Field> fields = forms::read_fields(document);
  // The keys and pointers refer into fields, which must stay unchanged while the map is in use. Of
  // two fields with the same name, the first wins.
  std::unordered_map<std::string_view, const forms::Field*> by_name;
  for (const forms::Field& field : fields) by_name.try_emplace(field.name, &field);
  // The caller calculates once after the last.
  forms::scripting::NoScripts runner;
  for (const FieldEntry& entry : values) {
    auto it = by_name.find(entry.name);
    // Names the form lacks count neither as set nor as failed.
    if (it == by_name.end()) continue;
    const forms::Field& field = *it->second;
    const auto value = value_for(field, entry);
    if (!value) continue;
    // The form refuses read-only fields; the import fills them and keeps
    // them read-only.
    if (field.is_read_only()) store_flags(document, field.id, field.flags & ~forms::kFlagReadOnly);
    if (forms::fill_field(document, field.name, *value, runner).ok()) {
      ++summary.fields_set;
    } else {
      summary.failed_fields.push_back(field.name);
    }
    // field was read before the loop, so its flags still hold the read-only bit cleared above.
    // This runs after a refused value too, so the lock comes back either way.
    if (field.is_read_only()) store_flags(document, field.id, field.flags);
  }
}

}  // namespace vl::xfdf::detail
