#include "signature_font.hpp"

namespace vl::fonts::detail {

namespace {

// Dancing Script Regular, embedded when the program is configured.
constexpr unsigned char kSignatureFont[] = {
#include "signature_font.inc"
};

}  // namespace

base::ByteSpan signature_font() { return {kSignatureFont, sizeof kSignatureFont}; }

}  // namespace vl::fonts::detail
