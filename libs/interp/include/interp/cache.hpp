// interp::Cache: what one thread keeps between runs over one document:
// loaded fonts with their glyph sources, colour spaces with their colour
// transforms, and compiled functions. Bound to the document it was last
// used with; using it with another document empties it first.
//
// Thread-safety: one thread only (font program faces are not thread-safe);
// every thread makes its own.
#pragma once

#include <memory>

namespace vl::interp {

namespace detail {
struct CacheImpl;
}

class Cache {
 public:
  Cache();
  Cache(Cache&&) noexcept;
  Cache& operator=(Cache&&) noexcept;
  ~Cache();

  detail::CacheImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::CacheImpl> impl_;
};

}  // namespace vl::interp
