// The settings record in two halves: the program's own members, read and
// written here, and the units' members, which the setting table reads and
// writes under their own names.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "desktop/settings.hpp"

namespace vl::desktop {

nlohmann::json save_core_settings(const Settings& settings, const engine::Engine& engine);
// None for text that is not JSON (nothing changes then); an empty record
// for JSON that is not an object.
std::optional<nlohmann::json> read_settings_record(std::string_view text);
void load_core_settings(Settings& settings, engine::Engine& engine, const nlohmann::json& record);

}  // namespace vl::desktop
