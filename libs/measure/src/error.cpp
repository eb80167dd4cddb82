/*
 * Produces the display text by visiting the alternative held; a further alternative needs its own
 * lambda to compile.
 */
#include "measure/error.hpp"

#include "base/overloaded.hpp"

namespace vl::measure {

std::string Error::fmt() const {
  return std::visit(base::Overloaded{
                        [](const Message& m) { return m.text; },
                        [](const Annotation& e) { return e.fmt(); },
                    },
                    value());
}

}  // namespace vl::measure
