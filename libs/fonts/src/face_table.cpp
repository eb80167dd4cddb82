// The program's face table, generated when the program is configured.
#include "fonts/script_faces.hpp"

namespace vl::fonts {

std::span<const Face> faces() {
  static const std::vector<Face> kTable = [] {
    std::vector<Face> table;
#include "face_table.inc"
    return table;
  }();
  return kTable;
}

}  // namespace vl::fonts
