// What a thread's interp::Cache holds.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "colour/colour_space.hpp"
#include "cos/document.hpp"
#include "cos/object_id.hpp"
#include "function/function.hpp"

namespace vl::interp::detail {

struct Font;

struct CacheImpl {
  // The document the entries were loaded from.
  cos::IdentityHandle document;
  std::unordered_map<cos::ObjectId, std::shared_ptr<const Function>> functions;
  std::unordered_map<cos::ObjectId, std::shared_ptr<const ColourSpace>> colour_spaces;
  std::unordered_map<cos::ObjectId, std::shared_ptr<Font>> fonts;
  // Names fonts for devices' outline caches; never reused within a cache.
  std::uint64_t next_font_id = 1;

  // Empties the cache when it was filled from another document.
  void bind(const cos::Document& file);
};

}  // namespace vl::interp::detail
