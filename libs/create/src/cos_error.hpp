// The file layer's failures while a new document is built: errors about
// the document, so they carry no file name.
#pragma once

#include "base/result.hpp"
#include "cos/error.hpp"
#include "create/error.hpp"

namespace vl::create::detail {

template <typename T>
base::Result<T, Error> from_cos(base::Result<T, cos::Error> result) {
  if (!result.ok()) return base::err(Error::general(result.error().fmt()));
  return std::move(result).value();
}

}  // namespace vl::create::detail
