// The program's units, each registered once, in the order they were added.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "desktop/core/dialog_host.hpp"
#include "desktop/core/panel_host.hpp"
#include "desktop/core/tool_host.hpp"
#include "desktop/core/unit.hpp"

namespace vl::desktop {

class Registry {
 public:
  Registry(CommandTable& commands, Requests& requests, SettingTable& settings, DialogHost& dialogs, PanelHost& panels,
           ToolHost& tools)
      : commands_(commands),
        requests_(requests),
        settings_(settings),
        dialogs_(dialogs),
        panels_(panels),
        tools_(tools) {}

  // Makes the unit, attaches it and gives a dialog or a prompt to the dialog host, a
  // panel to the panel host, an on-page tool to the tool host; none (noted
  // in refused()) when its id, its dialog kind, its panel's slot and key or
  // its tool priority is taken.
  template <class T, class... Args>
  T* add(Args&&... args) {
    auto unit = std::make_unique<T>(std::forward<Args>(args)...);
    if (find(unit->id())) {
      refused_.push_back(std::string(unit->id()) + ": registered twice");
      return nullptr;
    }
    T* added = unit.get();
    if constexpr (std::is_base_of_v<DialogUnit, T>) {
      if (!dialogs_.add(*added)) {
        refused_.push_back(std::string(unit->id()) + ": its dialog has a unit already");
        return nullptr;
      }
    }
    if constexpr (std::is_base_of_v<PromptUnit, T>) dialogs_.add(*added);
    if constexpr (std::is_base_of_v<PanelUnit, T>) {
      if (!panels_.add(*added)) {
        refused_.push_back(std::string(unit->id()) + ": another panel has its slot and key");
        return nullptr;
      }
    }
    if constexpr (std::is_base_of_v<PageToolUnit, T>) {
      if (!tools_.add(*added)) {
        refused_.push_back(std::string(unit->id()) + ": another tool has its priority");
        return nullptr;
      }
    }
    unit->attach(commands_, requests_);
    unit->attach_settings(settings_);
    units_.push_back(std::move(unit));
    return added;
  }
  Unit* find(std::string_view id) const;
  // The one unit of that type; tests and control reach a unit's own
  // state here instead of through the application.
  template <class T>
  T& unit() const {
    for (const auto& unit : units_) {
      if (auto* typed = dynamic_cast<T*>(unit.get())) return *typed;
    }
    std::abort();  // not registered: a programming error, not an input
  }
  const std::vector<std::unique_ptr<Unit>>& units() const { return units_; }
  const std::vector<std::string>& refused() const { return refused_; }

  // Every unit's members of ui.state, in registration order.
  void state(nlohmann::json& out, const Ctx& ctx) const;
  void document_closed(engine::DocumentId document);
  void tab_closing(Ctx& ctx, DocView& view);
  void upkeep(Ctx& ctx);

 private:
  CommandTable& commands_;
  Requests& requests_;
  SettingTable& settings_;
  DialogHost& dialogs_;
  PanelHost& panels_;
  ToolHost& tools_;
  std::vector<std::unique_ptr<Unit>> units_;
  std::vector<std::string> refused_;
};

}  // namespace vl::desktop
