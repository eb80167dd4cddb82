// The catalog texts compiled into the program (English has none).
#pragma once

#include <string_view>

namespace vl::desktop::i18n {

extern const std::string_view kGermanCatalog;

}  // namespace vl::desktop::i18n
