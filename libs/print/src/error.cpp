/*
 * Turns a print error into its message, with one lambda for each kind of error; a kind added
 * without its own lambda does not compile.
 */
#include "print/error.hpp"

#include "base/overloaded.hpp"

namespace vl::print {

std::string Error::fmt() const {
  return std::visit(base::Overloaded{
                        [](const Pdf& e) { return e.fmt(); },
                        [](const NoPages&) { return std::string("there are no pages to print"); },
                        [](const Invalid& e) { return e.message; },
                        [](const Spool& e) { return e.message; },
                    },
                    value());
}

}  // namespace vl::print
