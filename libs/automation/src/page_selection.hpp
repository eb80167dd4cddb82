// The page list argument of tools that act on every page unless told
// otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/session.hpp"

namespace vl::automation {

// The 0-based pages the list argument `name` names (Session::doc_pages),
// or every page of the document when it is absent.
ToolRead<std::vector<std::size_t>> pages_or_all(const Session& session, const nlohmann::json& args,
                                                std::string_view name = "pages");

// The pages the list argument "pages" names, its type checked before the
// document is looked up; empty (the engine's every page) when absent.
ToolRead<std::vector<std::uint64_t>> listed_pages(const Session& session, const nlohmann::json& args);

}  // namespace vl::automation
