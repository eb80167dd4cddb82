/*
 * Recomputes calculated fields and resets fields to their defaults. recalculate reads the fields,
 * takes their names in calculation order and, for each, computes a value, stores it, redraws the
 * widgets and updates its own copy of the fields, from which the next calculation reads. NameIndex
 * holds positions in that copy, so whenever the fields are read again the index has to be rebuilt
 * with them. reset_fields stores the defaults first and runs the calculations once at the end.
 */
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "cos/names.hpp"
#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "form_keys.hpp"
#include "forms/af/evaluation.hpp"
#include "forms/limits.hpp"
#include "forms/read_fields.hpp"
#include "forms/values.hpp"

namespace vl::forms {

namespace names = cos::names;

namespace {

// The /CO entries that name terminal fields, each once and at most
// kMaxCalculationOrder of them, then every other calculated field in field
// order. A field listed again is not computed again: a hostile /CO of
// repeated references would otherwise cost one computation per entry.
std::vector<std::string> calculation_order(const cos::Document& document, const std::vector<Field>& fields) {
  std::unordered_map<cos::ObjectId, const Field*> by_id;
  // The map points into fields, which must not change while the order is built. For a repeated id
  // the first field stays.
  for (const Field& field : fields) by_id.emplace(field.id, &field);
  std::vector<std::string> order;
  std::unordered_set<std::string> taken;
  if (const auto form = acroform_dict(document)) {
    const cos::Resolved<cos::Dictionary> form_dict(*form);
    if (const cos::Resolved<cos::Object::Array> co = cos::array(document, form_dict, detail::kCalculationOrder)) {
      // The cap counts entries looked at, so repeated or unknown references use it up too.
      const std::size_t count = std::min(co->size(), limits::kMaxCalculationOrder);
      for (std::size_t i = 0; i < count; ++i) {
        const auto id = (*co)[i].as_reference();
        if (!id) continue;
        const auto it = by_id.find(*id);
        // Names go into taken here and again in the loop below, so a calculated field listed in
        // /CO keeps its place there and is not added a second time.
        if (it != by_id.end() && taken.insert(it->second->name).second) order.push_back(it->second->name);
      }
    }
  }
  for (const Field& field : fields) {
    if (detail::is_calculated(field) && taken.insert(field.name).second) order.push_back(field.name);
  }
  return order;
}

// The fields by full name, sorted, for lookups that stay logarithmic on
// forms of thousands of fields.
class NameIndex {
 public:
  explicit NameIndex(const std::vector<Field>& fields) {
    entries_.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) entries_.emplace_back(fields[i].name, i);
    // Pairs sort by name and then by position, so among fields of one name the first in field
    // order comes first, which is what find returns.
    std::sort(entries_.begin(), entries_.end());
  }

  // The first field of that full name.
  std::optional<std::size_t> find(std::string_view name) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                                     [](const auto& e, std::string_view n) { return e.first < n; });
    if (it == entries_.end() || it->first != name) return std::nullopt;
    return it->second;
  }

  // Every field named name or name followed by "." and more, in field
  // order.
  std::vector<std::size_t> family(std::string_view name) const {
    // Two searches are needed because the two groups need not be adjacent: "total-net" sorts
    // between "total" and "total.1", as '-' comes before '.'.
    std::vector<std::size_t> out;
    const auto from = [&](std::string_view key) {
      return std::lower_bound(entries_.begin(), entries_.end(), key,
                              [](const auto& e, std::string_view n) { return e.first < n; });
    };
    for (auto it = from(name); it != entries_.end() && it->first == name; ++it) out.push_back(it->second);
    const std::string dotted = std::string(name) + ".";
    for (auto it = from(dotted); it != entries_.end() && it->first.starts_with(dotted); ++it) {
      out.push_back(it->second);
    }
    // Name order would put "a.10" before "a.2"; sorting the positions brings back field order.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::size_t>> entries_;
};

// The values of every field named name or name followed by "." and more.
af::ValueLookup value_lookup(const std::vector<Field>& fields, const NameIndex& index) {
  // The lookup holds references, so fields and index must outlive it. recalculate makes a new one
  // for each calculation and doesn't keep it.
  return [&fields, &index](std::string_view name) {
    std::vector<std::string> out;
    for (const std::size_t i : index.family(name)) {
      out.insert(out.end(), fields[i].value.begin(), fields[i].value.end());
    }
    return out;
  };
}

}  // namespace

// One pass over the calculation order, linear in it: fields are read
// again only after a script changed other fields.
base::Result<std::vector<std::string>, Error> recalculate(cos::Document& document, scripting::ScriptRunner& runner) {
  std::vector<Field> fields = read_fields(document);
  std::vector<std::string> changed;
  if (std::none_of(fields.begin(), fields.end(), detail::is_calculated)) return changed;
  const std::vector<std::string> order = calculation_order(document, fields);
  NameIndex index(fields);
  for (const std::string& name : order) {
    std::optional<std::size_t> at = index.find(name);
    // A script run earlier in the pass may have led to a new read in which this name is gone.
    if (!at) continue;
    const Field* field = &fields[*at];
    // A copy, because field points into fields and the read after a script replaces them. Just the
    // first value is compared; no value counts as empty text.
    const std::string old_value = field->value.empty() ? std::string() : field->value.front();
    std::string new_value;
    // A calculate script takes precedence over a recognised calculation; the latter is tried only
    // when there is no script.
    if (!field->scripts.calculate_script) {
      auto computed = af::calculate(field->scripts.calculation, value_lookup(fields, index));
      if (!computed) continue;
      new_value = std::move(*computed);
    } else {
      const scripting::ScriptOutcome outcome = scripting::run_script(
          runner, scripting::FieldEvent::Calculate, *field->scripts.calculate_script, *field, old_value, fields);
      if (!outcome.changes.empty()) {
        // The script's changes to fields are applied before its acceptance is looked at, so they
        // stay even when its own value is refused.
        VL_CHECK(scripting::apply_field_changes(document, outcome.changes, name));
        fields = read_fields(document);
        index = NameIndex(fields);
        // Positions and the field pointer belong to the old vector, so both are looked up again
        // before use.
        at = index.find(name);
        if (!at) continue;
        field = &fields[*at];
      }
      if (!outcome.accepted) continue;
      new_value = outcome.value;
    }
    // An unchanged value costs no write and no redraw, and isn't reported as changed. Results are
    // stored in text and combo fields alone.
    if (new_value == old_value || (field->kind != FieldKind::Text && field->kind != FieldKind::Combo)) continue;
    // With the order a, b and a going from "5" to "7", /V of a is written and its widgets redrawn,
    // then the copy in fields is set to "7", so b is computed from "7" without reading the
    // document again.
    VL_CHECK(detail::update(document, field->id, [&](cos::Dictionary& d) {
      d.set(names::kV, cos::Object(cos::PdfString::from_text(new_value)));
    }));
    VL_CHECK(refresh_value_appearances(document, *field, {new_value}, runner));
    // Later calculations see this value; nothing else changed (a format
    // script run for the appearance has its changes ignored).
    fields[*at].value = {new_value};
    changed.push_back(name);
  }
  return changed;
}

// Counts the fields whose own calculation gave a new value; fields that a script changed on the
// side are not in the count.
base::Result<std::uint64_t, Error> run_calculations(cos::Document& document, scripting::ScriptRunner& runner) {
  VL_TRY(const std::vector<std::string> changed, recalculate(document, runner));
  return std::uint64_t{changed.size()};
}

base::Result<std::uint64_t, Error> run_calculations_without_scripts(cos::Document& document) {
  scripting::NoScripts none;
  return run_calculations(document, none);
}

// No names means every field, while an empty list resets none; the calculations run in both cases.
// The result counts fields set back to their default, not those recalculated afterwards.
base::Result<std::uint64_t, Error> reset_fields(cos::Document& document,
                                                const std::optional<std::vector<std::string>>& names,
                                                scripting::ScriptRunner& runner) {
  const std::vector<Field> fields = read_fields(document);
  if (fields.empty()) return base::err(Error(Error::NoFields{}));
  if (names) {
    // All names are checked before anything is stored, so an unknown one leaves the document as it
    // was.
    for (const std::string& name : *names) {
      if (detail::find_field(fields, name) == nullptr) return base::err(Error(Error::NoSuchField{name}));
    }
  }
  const std::unordered_set<std::string> wanted =
      names ? std::unordered_set<std::string>(names->begin(), names->end()) : std::unordered_set<std::string>();
  scripting::NoScripts none;
  std::uint64_t count = 0;
  for (const Field& field : fields) {
    if (names && !wanted.contains(field.name)) continue;
    if (field.value == field.default_value) continue;
    const std::optional<FieldValue> value = value_from_texts(field.kind, field.default_value);
    // Push buttons and signatures have no value to reset and are passed over.
    if (!value) continue;
    Field record = field;
    // store_radio refuses to turn off a group that carries this flag and has a value. A reset to a
    // default of no option must get through, so the flag is cleared in a copy, not in the
    // document.
    record.flags &= ~kFlagNoToggleToOff;
    VL_CHECK(store_field_value(document, record, *value, none));
    ++count;
  }
  // The caller's runner is used here alone; the defaults above were stored with NoScripts. Running
  // after the loop lets each calculation start from all the defaults.
  VL_CHECK(run_calculations(document, runner));
  return count;
}

base::Result<std::uint64_t, Error> reset_fields(cos::Document& document,
                                                const std::optional<std::vector<std::string>>& names) {
  scripting::NoScripts none;
  return reset_fields(document, names, none);
}

}  // namespace vl::forms
