// The glyph metrics of the URW faces that stand in for unembedded fonts,
// built into the program from the faces' AFM files: what measuring text
// needs of a stand-in without loading its program.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace vl::fonts::detail {

// One face's advances (1000 units per em) by glyph name, by the character
// a name stands for (the first glyph of each, as the face's own Unicode map
// gives it) and by code of its built-in encoding.
struct FaceMetrics {
  std::unordered_map<std::string_view, double> by_name;
  std::unordered_map<char32_t, double> by_char;
  std::array<std::optional<double>, 256> by_code;
};

// The metrics of a face of the stand-in table by its stem
// ("NimbusSans-Regular"); null when the build has none for it. Read once;
// safe on any thread.
const FaceMetrics* standard_metrics(std::string_view stem);

}  // namespace vl::fonts::detail
