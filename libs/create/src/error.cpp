/*
 * Puts the name, if there is one, before the message.
 */
#include "create/error.hpp"

namespace vl::create {

std::string Error::fmt() const { return name ? *name + ": " + message : message; }

}  // namespace vl::create
