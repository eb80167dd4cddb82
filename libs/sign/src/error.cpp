/*
 * Turns an error into one line of text by visiting its variant. Each alternative needs a handler
 * here, or the visit does not compile; some add a prefix, others pass their own text through.
 */
#include "sign/error.hpp"

#include "base/overloaded.hpp"

namespace vl::sign {

std::string Error::fmt() const {
  return std::visit(base::Overloaded{
                        [](const Malformed& e) { return "malformed data: " + e.text; },
                        [](const Unsupported& e) { return "not supported: " + e.text; },
                        [](const BadPassword&) { return std::string("the password is incorrect"); },
                        [](const Failed& e) { return e.text; },
                        [](const Document& e) { return e.text; },
                        [](const cos::Error& e) { return e.fmt(); },
                    },
                    value());
}

}  // namespace vl::sign
