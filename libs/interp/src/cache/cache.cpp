/*
 * Keeps loaded functions, colour spaces and fonts for one document at a time; binding another
 * drops them but leaves next_font_id counting, so ids never repeat.
 */
#include "interp/cache.hpp"

#include "cache/cache_impl.hpp"
#include "text/font.hpp"

namespace vl::interp {

Cache::Cache() : impl_(std::make_unique<detail::CacheImpl>()) {}
Cache::Cache(Cache&&) noexcept = default;
Cache& Cache::operator=(Cache&&) noexcept = default;
Cache::~Cache() = default;

namespace detail {

void CacheImpl::bind(const cos::Document& file) {
  if (file.has_identity(document)) return;
  functions.clear();
  colour_spaces.clear();
  fonts.clear();
  document = file.identity();
}

}  // namespace detail
}  // namespace vl::interp
