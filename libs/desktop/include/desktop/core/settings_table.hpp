// The settings the units own: their members of the stored settings record,
// each under its JSON name, and every ui.set name, the program's own
// included, each under its owner. The program writes and reads its own
// members itself and asks the table for the rest, so the record keeps its
// names and text whoever owns a member.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vl::desktop {

class Ctx;

// One member of the record.
struct StoredMember {
  // Its stored value.
  std::function<nlohmann::json()> save;
  // Takes the record's value (null when the record lacks it), as tolerant
  // as the member is: a value that does not convert changes nothing
  // unless the member says otherwise.
  std::function<void(const nlohmann::json& value)> load;
  // Its stored value with each object's keys in the order the member
  // writes them, for a member whose stored form fixes an order; unset: the
  // keys in byte order, as the rest of the record.
  std::function<nlohmann::ordered_json()> save_in_order = nullptr;
};

// One ui.set name (also a --name value start-up option).
struct SetOption {
  // The message when the value is refused, which leaves everything as it was.
  std::function<base::Status<std::string>(Ctx&, std::string_view value)> set;
  // It changes a stored setting rather than the current view: start-up
  // applies it before the files it opens.
  bool stored = false;
};

class SettingTable {
 public:
  // False, and noted in refused(), for a name registered already.
  bool store(std::string_view owner, std::string_view key, StoredMember member);
  bool option(std::string_view owner, std::string_view name, SetOption option);

  // Writes every member into the record.
  void save(nlohmann::json& record) const;
  // The record's stored text once save() has filled it: no white space,
  // keys in byte order, but the order of each member that keeps its own.
  std::string text(const nlohmann::json& record) const;
  // Reads every member from the record, in the order they were registered.
  void load(const nlohmann::json& record) const;
  // The option's outcome; none when no unit answers that name.
  std::optional<base::Status<std::string>> set(Ctx& ctx, std::string_view name, std::string_view value) const;
  bool changes_stored_setting(std::string_view name) const;

  // The stored members' names, in registration order.
  std::vector<std::string_view> keys() const;
  // The ui.set names, in registration order.
  std::vector<std::string_view> option_names() const;
  // The registrations refused, one line each ("combine_view: stored twice").
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  struct Member {
    std::string owner;
    std::string key;
    StoredMember member;
  };
  struct Option {
    std::string owner;
    std::string name;
    SetOption option;
  };
  const Option* find(std::string_view name) const;

  std::vector<Member> members_;
  std::vector<Option> options_;
  std::vector<std::string> refused_;
};

}  // namespace vl::desktop
