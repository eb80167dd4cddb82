// The program's units, each registered once, in the order they were added.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/core/unit.hpp"

namespace vl::desktop {

class Registry {
 public:
  Registry(CommandTable& commands, Requests& requests) : commands_(commands), requests_(requests) {}

  // Makes the unit and attaches it; none (noted in refused()) when its id
  // is taken.
  template <class T, class... Args>
  T* add(Args&&... args) {
    auto unit = std::make_unique<T>(std::forward<Args>(args)...);
    if (find(unit->id())) {
      refused_.push_back(std::string(unit->id()) + ": registered twice");
      return nullptr;
    }
    T* added = unit.get();
    unit->attach(commands_, requests_);
    units_.push_back(std::move(unit));
    return added;
  }
  Unit* find(std::string_view id) const;
  const std::vector<std::unique_ptr<Unit>>& units() const { return units_; }
  const std::vector<std::string>& refused() const { return refused_; }

  // Every unit's members of ui.state, in registration order.
  void state(nlohmann::json& out, const Ctx& ctx) const;
  void document_closed(engine::DocumentId document);
  void upkeep(Ctx& ctx);

 private:
  CommandTable& commands_;
  Requests& requests_;
  std::vector<std::unique_ptr<Unit>> units_;
  std::vector<std::string> refused_;
};

}  // namespace vl::desktop
