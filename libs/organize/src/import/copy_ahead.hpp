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
  struct Taken {
    cos::Object object;
    bool plain;  // holds no annotation or form field
  };
  // The object parsed under the number, moved out; none when it was not
  // read ahead or has been taken.
  std::optional<Taken> take(std::uint32_t number);

 private:
  struct Parsed {
    std::uint32_t number;
    bool plain;
    std::optional<cos::Object> object;
  };
  std::shared_ptr<const IdSet> form_fields_;
  // By number; a taken object leaves its place empty rather than freeing
  // it on the copying thread.
  std::vector<Parsed> objects_;
};

}  // namespace vl::organize::import
