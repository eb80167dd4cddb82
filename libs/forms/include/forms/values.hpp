// Filling in fields: one field's value with its checks, scripts, storing
// and appearances, the recalculation of the form, and resetting fields to
// their defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"
#include "forms/field_value.hpp"
#include "forms/scripting.hpp"

namespace vl::forms {

// Fills in the field of that full name, then recalculates the form. A
// refused value writes nothing.
base::Status<Error> set_field_value_with(cos::Document& document, std::string_view name, const FieldValue& value,
                                         scripting::ScriptRunner& runner);
base::Status<Error> set_field_value(cos::Document& document, std::string_view name, const FieldValue& value);
// set_field_value_with without the recalculation: a caller that fills many
// fields recalculates once after the last.
base::Status<Error> fill_field(cos::Document& document, std::string_view name, const FieldValue& value,
                               scripting::ScriptRunner& runner);

// The per-kind conversion, checks, storing and appearances for one field
// record, without the read-only check and the recalculation.
base::Status<Error> store_field_value(cos::Document& document, const Field& field, const FieldValue& value,
                                      scripting::ScriptRunner& runner);

// New normal appearances of a text or choice field's widgets showing the
// values (through the format script or the recognised format).
base::Status<Error> refresh_value_appearances(cos::Document& document, const Field& field,
                                              const std::vector<std::string>& values, scripting::ScriptRunner& runner);

// Computes every calculated field again in the form's calculation order;
// the full names of the fields whose value changed, in that order.
base::Result<std::vector<std::string>, Error> recalculate(cos::Document& document, scripting::ScriptRunner& runner);
// The same, counted.
base::Result<std::uint64_t, Error> run_calculations(cos::Document& document, scripting::ScriptRunner& runner);
base::Result<std::uint64_t, Error> run_calculations_without_scripts(cos::Document& document);

// Sets the named fields (all when none are given) back to their defaults,
// then recalculates with the runner (without scripts when none is given);
// the number of fields reset. An unknown name fails before anything
// changes.
base::Result<std::uint64_t, Error> reset_fields(cos::Document& document,
                                                const std::optional<std::vector<std::string>>& names,
                                                scripting::ScriptRunner& runner);
base::Result<std::uint64_t, Error> reset_fields(cos::Document& document,
                                                const std::optional<std::vector<std::string>>& names);

// The value a list of stored texts gives a field of that kind ("Off" and
// no text turn buttons off); none for push buttons and signatures.
std::optional<FieldValue> value_from_texts(FieldKind kind, const std::vector<std::string>& texts);

}  // namespace vl::forms
