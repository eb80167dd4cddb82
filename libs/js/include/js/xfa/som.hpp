// SOM expressions of scripts resolved against the run's node table: a few
// shortcuts, names with indexes, "parent", the descendant operator and the
// search of the ancestors for a first step. Never fails; it only finds
// fewer nodes. Data shortcuts land on the form root (the table holds form
// nodes only). Long searches stop early once the run is out of time.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "js/xfa/context.hpp"

namespace vl::js::xfa {

// The nodes named, without repeats, in the order found.
std::vector<std::size_t> resolve_som(XfaContext& context, std::size_t start, std::string_view expression);

// The live children of that exact name, in children-list order.
std::vector<std::size_t> instances(const XfaContext& context, std::size_t node, std::string_view name);

// The outermost live nodes of that name on every branch below the node.
std::vector<std::size_t> find_descendants(XfaContext& context, std::size_t node, std::string_view name,
                                          std::uint64_t depth);

// The first live child of that exact name.
std::optional<std::size_t> find_child(const XfaContext& context, std::size_t node, std::string_view name);

}  // namespace vl::js::xfa
