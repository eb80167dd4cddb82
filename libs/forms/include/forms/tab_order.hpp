// Tab order edits: a page's /Tabs, and moving one field a place earlier or
// later among the fields of its page by rewriting the page's /Annots.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms {

// Sets (or, for Unspecified, removes) /Tabs on each page, in the given
// order; pages before a missing one keep their change.
base::Status<Error> set_tab_order(cos::Document& document, const std::vector<std::uint64_t>& pages, TabOrder order);

// Exchanges the field with its neighbour on the page of its first placed
// widget; the first field moved earlier or the last moved later is left.
base::Status<Error> move_field_tab(cos::Document& document, std::string_view name, bool earlier);

}  // namespace vl::forms
