// Repeatable parts of a form (rows, repeated subforms): the live children
// of one parent with one name. Changes are made in the table at once and
// recorded for the engine. The last instance is never removed, and no run
// adds more than 1,000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "js/xfa/context.hpp"

namespace vl::js::xfa {

// A copy of the last instance, inserted after it; none when not allowed.
std::optional<std::size_t> add_instance(XfaContext& context, std::size_t parent, std::string_view name);
void remove_instance(XfaContext& context, std::size_t parent, std::string_view name, std::uint64_t position);
// Adds or removes toward the count (at most 1,000); stops early once the
// run is out of time.
void set_instances(XfaContext& context, std::size_t parent, std::string_view name, std::uint64_t count);
// A new row with the source's structure (repeated parts reduced to their
// first instance) and no values.
std::optional<std::size_t> clone_subtree(XfaContext& context, std::size_t source, std::size_t parent,
                                         std::uint64_t depth);

}  // namespace vl::js::xfa
