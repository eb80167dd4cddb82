// The keys a cross-reference section's dictionary carries for the section
// itself, not for the document; a trailer taken from a section drops them.
#pragma once

#include <string_view>

#include "cos/dictionary.hpp"
#include "cos/names.hpp"

namespace vl::cos::detail {

inline void remove_section_keys(Dictionary& trailer) {
  constexpr std::string_view kKeys[] = {names::kPrev,  names::kXRefStm, names::kType,        names::kW,
                                        names::kIndex, names::kFilter,  names::kDecodeParms, names::kLength};
  for (std::string_view key : kKeys) trailer.remove(key);
}

}  // namespace vl::cos::detail
