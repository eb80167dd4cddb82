/*
 * Turns an error into text by visiting its variant: a cos error formats itself, a message is
 * returned unchanged, and a page index is printed as stored.
 */
#include "edit/error.hpp"

#include <variant>

#include "base/overloaded.hpp"

namespace vl::edit {

std::string Error::fmt() const {
  return std::visit(base::Overloaded{
                        [](const cos::Error& e) { return e.fmt(); },
                        [](const NoSuchPage& e) { return "page " + std::to_string(e.index) + " does not exist"; },
                        [](const Message& e) { return e.text; },
                    },
                    value());
}

}  // namespace vl::edit
