/*
 * Turns an XFA error into message text by dispatching on the alternative its variant holds.
 */
#include "xfa/error.hpp"

#include <variant>

namespace vl::xfa {

namespace {

// There is no catch-all overload, so an alternative that none of these accepts stops std::visit
// from compiling.
struct Display {
  std::string operator()(const cos::Error& e) const { return e.fmt(); }
  std::string operator()(const Error::NotXfa&) const { return "the document is not an XFA form"; }
  std::string operator()(const Error::Template& e) const { return "the XFA template could not be read: " + e.message; }
  std::string operator()(const Error::Message& e) const { return e.message; }
};

}  // namespace

std::string Error::fmt() const { return std::visit(Display{}, value()); }

}  // namespace vl::xfa
