/*
 * Holds the units and passes each event on to all of them in their stored order.
 */
#include "desktop/core/registry.hpp"

namespace vl::desktop {

// Returns the first unit with the id, or null; the registry keeps ownership, so callers must not
// delete it.
Unit* Registry::find(std::string_view id) const {
  for (const auto& unit : units_) {
    if (unit->id() == id) return unit.get();
  }
  return nullptr;
}

void Registry::state(nlohmann::json& out, const Ctx& ctx) const {
  for (const auto& unit : units_) unit->state(out, ctx);
}

void Registry::document_closed(engine::DocumentId document) {
  for (const auto& unit : units_) unit->document_closed(document);
}

void Registry::tab_closing(Ctx& ctx, DocView& view) {
  for (const auto& unit : units_) unit->tab_closing(ctx, view);
}

void Registry::upkeep(Ctx& ctx) {
  for (const auto& unit : units_) unit->upkeep(ctx);
}

}  // namespace vl::desktop
