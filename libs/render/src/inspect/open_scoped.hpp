// The one opening behind open_view and open_summary, with how much of the
// document it reads.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "render/inspect/open_document.hpp"

namespace vl::render::inspect {

struct Scope {
  // Pages whose geometry is read, from the first.
  std::size_t framed_pages = std::numeric_limits<std::size_t>::max();
  bool fonts = true;  // whether the font list is read
  // Pages kept in the page table, from the first; the others are counted,
  // labelled and inspected but not kept.
  std::size_t listed_pages = std::numeric_limits<std::size_t>::max();
};

// open_view's reading within scope.
base::Result<OpenedView, OpenError> open_scoped(FileBytes bytes, std::optional<std::string_view> password,
                                                const cos::Document* file, Scope scope);

}  // namespace vl::render::inspect
