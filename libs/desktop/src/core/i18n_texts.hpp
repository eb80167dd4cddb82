// The catalog texts compiled into the program, one per language from
// catalogs/<code>.tsv (English has none).
#pragma once

#include <string_view>

namespace vl::desktop::i18n {

// The catalog text of that language; empty when there is none.
std::string_view catalog_text(std::string_view code);

}  // namespace vl::desktop::i18n
