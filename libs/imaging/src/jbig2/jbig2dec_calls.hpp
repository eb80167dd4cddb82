// The functions of jbig2dec that the JBIG2 decoder calls. Built with shared
// libraries (the default), jbig2dec is opened the first time a JBIG2 image
// is decoded, which few documents have. A build with VL_STATIC_DEPS links
// it and takes the addresses.
//
// Thread-safety: the table is filled once, on first use, and only read
// after.
#pragma once

#include <cstddef>
#include <cstdint>

#include <jbig2.h>
#undef inline  // jbig2.h defines it away for old compilers

#include <string>

#include "base/result.hpp"
#include "base/system_library.hpp"

namespace vl::imaging::detail {

// jbig2_ctx_new is a macro naming jbig2_ctx_new_imp with the header's
// version, which the library checks.
// clang-format off
#define VL_JBIG2DEC_CALLS(X)  \
  X(jbig2_ctx_new_imp)        \
  X(jbig2_ctx_free)           \
  X(jbig2_data_in)            \
  X(jbig2_make_global_ctx)    \
  X(jbig2_global_ctx_free)    \
  X(jbig2_page_out)           \
  X(jbig2_complete_page)      \
  X(jbig2_release_page)
// clang-format on

struct Jbig2dec {
  VL_JBIG2DEC_CALLS(VL_DECLARE_SYSTEM_CALL)
};

// jbig2dec's functions, or why the system's library could not be opened.
const base::Result<Jbig2dec, std::string>& jbig2dec();

}  // namespace vl::imaging::detail
