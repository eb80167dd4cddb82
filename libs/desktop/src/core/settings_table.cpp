/*
 * Keeps registered settings and command options in two lists and runs them against a JSON record.
 * Registration comes first and refuses duplicates, noting the reason in refused_; loading, saving
 * and setting then go through those lists. To produce the stored text, save fills the record and
 * text then writes that same record with its keys in byte order.
 */
#include "desktop/core/settings_table.hpp"

#include <algorithm>
#include <cstdint>

namespace vl::desktop {
namespace {

using Json = nlohmann::json;
using Ordered = nlohmann::ordered_json;

// The same value, its objects' keys inserted in byte order.
Ordered ordered(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      Ordered out = Ordered::object();
      // Json iterates an object in key order and Ordered appends new keys at the end, which
      // together give the byte order.
      for (const auto& [key, member] : value.items()) out[key] = ordered(member);
      return out;
    }
    case Json::value_t::array: {
      Ordered out = Ordered::array();
      for (const Json& element : value) out.push_back(ordered(element));
      return out;
    }
    case Json::value_t::string: return value.get_ref<const std::string&>();
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return value.get<std::int64_t>();
    // Kept apart from the signed case, as values above the signed 64-bit range would not survive
    // it.
    case Json::value_t::number_unsigned: return value.get<std::uint64_t>();
    case Json::value_t::number_float: return value.get<double>();
    default: return nullptr;
  }
}

}  // namespace

bool SettingTable::store(std::string_view owner, std::string_view key, StoredMember member) {
  // Compared across all owners, because the keys share one flat record; the first registration
  // stays.
  const bool taken = std::any_of(members_.begin(), members_.end(), [key](const Member& m) { return m.key == key; });
  if (taken || !member.save || !member.load) {
    refused_.push_back(std::string(key) + (taken ? ": stored twice" : ": no way to save or load it"));
    return false;
  }
  members_.push_back({std::string(owner), std::string(key), std::move(member)});
  return true;
}

bool SettingTable::option(std::string_view owner, std::string_view name, SetOption option) {
  const bool taken = find(name) != nullptr;
  if (taken || !option.set) {
    refused_.push_back("--" + std::string(name) + (taken ? ": answered twice" : ": no action"));
    return false;
  }
  options_.push_back({std::string(owner), std::string(name), std::move(option)});
  return true;
}

void SettingTable::save(nlohmann::json& record) const {
  // Keys that belong to no member stay in the record untouched.
  for (const Member& m : members_) record[m.key] = m.member.save();
}

std::string SettingTable::text(const nlohmann::json& record) const {
  Ordered out = ordered(record);
  // Replaced in place, so each keeps its place among the keys.
  for (const Member& m : members_) {
    // A key the record lacks would be appended at the end, so save must have filled the record
    // before.
    if (m.member.save_in_order) out[m.key] = m.member.save_in_order();
  }
  return out.dump();
}

void SettingTable::load(const nlohmann::json& record) const {
  static const nlohmann::json kNone;
  for (const Member& m : members_) {
    const auto found = record.find(m.key);
    // Each loader runs even when its key is missing and so has to accept null. The order is that
    // of registration, which the signature members rely on.
    m.member.load(found == record.end() ? kNone : *found);
  }
}

std::optional<base::Status<std::string>> SettingTable::set(Ctx& ctx, std::string_view name,
                                                           std::string_view value) const {
  const Option* found = find(name);
  // None means that no option has this name; a failure of the option itself comes back in the
  // status.
  if (!found) return std::nullopt;
  return found->option.set(ctx, value);
}

bool SettingTable::changes_stored_setting(std::string_view name) const {
  const Option* found = find(name);
  return found && found->option.stored;
}

std::vector<std::string_view> SettingTable::keys() const {
  std::vector<std::string_view> keys;
  // The views point into members_, so a later store can invalidate them.
  for (const Member& m : members_) keys.push_back(m.key);
  return keys;
}

std::vector<std::string_view> SettingTable::option_names() const {
  std::vector<std::string_view> names;
  for (const Option& o : options_) names.push_back(o.name);
  return names;
}

const SettingTable::Option* SettingTable::find(std::string_view name) const {
  // The pointer is good until the next option is registered, which may move the list.
  const auto found = std::find_if(options_.begin(), options_.end(), [name](const Option& o) { return o.name == name; });
  return found == options_.end() ? nullptr : &*found;
}

}  // namespace vl::desktop
