// Structural check of raw deflate data against zlib's inflate rules.
#pragma once

#include "base/bytes.hpp"

namespace vl::filters::flate::detail {

// libdeflate tolerates some malformed deflate data that zlib's inflate
// refuses (more than 286 length or 30 distance symbols, length/literal 286
// and 287 and distances 30 and 31 in fixed blocks, code-length runs past the
// end, single-codeword and empty codes). True only when every block up to the
// final one has nothing of that kind, so that zlib decodes the same symbols;
// anything unusual answers false. Walks the codes without producing output.
// Distances and stored lengths are not checked: both codecs refuse the same.
// Meant for data libdeflate decoded whole: a final dynamic block is judged
// by its header alone (its symbols cannot differ, and libdeflate found them
// complete), so data cut short inside one is not turned down here.
bool within_zlib_rules(base::ByteSpan raw);

}  // namespace vl::filters::flate::detail
