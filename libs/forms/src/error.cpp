/*
 * Turns a form error into text for display by visiting whichever alternative the error holds.
 */
#include "forms/error.hpp"

#include <variant>

namespace vl::forms {

namespace {

// One overload for each alternative; std::visit does not compile if one is left without a match.
struct Display {
  std::string operator()(const Error::NoFields&) const { return "the document has no form fields"; }
  std::string operator()(const Error::NoSuchField& e) const { return "there is no field named " + e.name; }
  std::string operator()(const Error::ReadOnly& e) const { return e.name + " is read-only"; }
  std::string operator()(const Error::Invalid& e) const { return e.message; }
  std::string operator()(const cos::Error& e) const { return e.fmt(); }
};

}  // namespace

std::string Error::fmt() const { return std::visit(Display{}, value()); }

}  // namespace vl::forms
