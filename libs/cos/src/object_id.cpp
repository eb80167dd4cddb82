/*
 * Formats an id as a PDF reference: number 12, generation 0 gives "12 0 R".
 */
#include "cos/object_id.hpp"

namespace vl::cos {

std::string ObjectId::fmt() const { return std::to_string(number) + " " + std::to_string(generation) + " R"; }

}  // namespace vl::cos
