// The members of the settings record that belong to units but are still
// kept in core's record (signatures, stamps, the combine view's choices,
// the page cache, the comments panel's switch), because two or more units
// read them or the record's own tests pin them there: their stored forms,
// and their entries in the setting table under their JSON names; the
// stored form of the Sign dialog's digital IDs, which it keeps itself; and
// the readers the units' own stored forms share. Each reader follows its
// member's tolerance: none, or what the member keeps, when the stored
// value does not convert.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "desktop/core/settings_table.hpp"
#include "desktop/custom_stamps.hpp"
#include "desktop/digital_ids.hpp"
#include "desktop/saved_signature.hpp"
#include "desktop/settings.hpp"

namespace vl::desktop::stored {

using Json = nlohmann::json;

// The object's member of that key; null when it has none.
const Json* member(const Json& object, const char* key);
// The same when it is a string.
const std::string* string_member(const Json& object, const char* key);

// A switch stored as true or false; the record's other values change nothing.
StoredMember stored_switch(bool& target);

// A 32-bit float written with its shortest digits (1.1, not
// 1.100000023841858); null when not finite.
Json float_json(float value);
// A number finite as a 32-bit float; none otherwise.
std::optional<float> finite_float(const Json& value);

Json strokes_json(const SignatureStrokes& strokes);
// Arrays of [x, y] pairs whose coordinates are finite as 32-bit floats.
std::optional<SignatureStrokes> read_strokes(const Json& value);
// {"Drawn": strokes}, {"Typed": text} or {"Image": base64}.
Json saved_sig_json(const SavedSig& sig);
std::optional<SavedSig> read_saved_sig(const Json& value);

// Without the entries of the system's certificate stores.
Json digital_ids_json(const std::vector<DigitalIdEntry>& ids);
std::optional<std::vector<DigitalIdEntry>> read_digital_ids(const Json& value);

// The stamps, then the unread elements as they were stored; each stamp's
// keys in the order "category", "name", "file", "page", "data".
nlohmann::ordered_json custom_stamps_json(const std::vector<CustomStamp>& stamps,
                                          const std::vector<std::string>& unread);
struct ReadStamps {
  std::vector<CustomStamp> stamps;
  // The elements that don't convert, are over the size of one stamp or
  // past the room for all of them, as JSON text; in their order.
  std::vector<std::string> unread;
};
// Nothing for anything but an array.
ReadStamps read_custom_stamps(const Json& value);

// The table entries of these members of `settings`, each under the unit
// that owns it; their ui.set names are the units' own.
void add_members(SettingTable& table, Settings& settings);

}  // namespace vl::desktop::stored
