// What a copy of some pages reads from its source, read before the copy and
// on another thread, so that the copy itself only rewrites: the objects the
// pages reach, parsed as the copier parses them, and the form fields the
// pages bring.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "cos/object.hpp"
#include "import/source_pages.hpp"

namespace vl::organize::import {

class CopyAhead {
 public:
  // Reads what the pages at the (checked) indices reach, other pages and
  // page-tree nodes left out.
  CopyAhead(const SourcePages& source, std::span<const std::uint64_t> indices);

  const std::shared_ptr<const IdSet>& form_fields() const { return form_fields_; }
  // The object parsed under the number, moved out; none when it was not
  // read ahead or has been taken.
  std::optional<cos::Object> take(std::uint32_t number);

 private:
  std::shared_ptr<const IdSet> form_fields_;
  // By number; a taken object leaves its place empty rather than freeing
  // it on the copying thread.
  std::vector<std::pair<std::uint32_t, std::optional<cos::Object>>> objects_;
};

}  // namespace vl::organize::import
