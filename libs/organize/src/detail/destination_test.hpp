// Whether a destination, or a go-to action, jumps to a removed page.
#pragma once

#include <string>
#include <unordered_set>

#include "cos/document.hpp"
#include "cos/object.hpp"
#include "cos/object_id.hpp"

namespace vl::organize::detail {

struct RemovedTargets {
  std::unordered_set<cos::ObjectId> pages;
  std::unordered_set<std::string> names;  // named destinations removed
};

// An explicit destination (an array, or a dictionary's /D) whose first
// element is a reference to a removed page.
bool targets_removed_page(const cos::Document& document, const cos::Object* destination, const RemovedTargets& removed);
// The same, or a name or string naming a removed destination.
bool destination_hits(const cos::Document& document, const cos::Object* destination, const RemovedTargets& removed);
// A /GoTo action whose /D hits.
bool action_hits(const cos::Document& document, const cos::Object* action, const RemovedTargets& removed);

}  // namespace vl::organize::detail
