/*
 * Finds a text argument in a list of names by linear search and returns its position, so the order
 * of the names is part of the caller's contract.
 */
#include "choices.hpp"

#include <string>

#include "automation/args.hpp"
#include "automation/json_text.hpp"

namespace vl::automation {

ToolRead<std::optional<std::uint8_t>> choice_index(const nlohmann::json& args, std::string_view name,
                                                   std::initializer_list<std::string_view> names, bool list_names) {
  VL_TRY(const auto text, args::opt_str(args, name));
  if (!text) return std::optional<std::uint8_t>();
  std::uint8_t index = 0;
  std::string listed;
  for (const std::string_view option : names) {
    if (option == *text) return std::optional<std::uint8_t>(index);
    // Collected during the search, so the list is complete exactly when no name matched and the
    // message needs it.
    listed += (index == 0 ? "" : ", ") + std::string(option);
    ++index;
  }
  std::string message = "unknown " + std::string(name) + " " + quoted(*text);
  if (list_names) message += " (" + listed + ")";
  return base::err(ToolError::invalid_argument(std::move(message)));
}

}  // namespace vl::automation
