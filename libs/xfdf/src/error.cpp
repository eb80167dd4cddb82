#include "xfdf/error.hpp"

#include "base/overloaded.hpp"

namespace vl::xfdf {

std::string Error::fmt() const {
  return std::visit(
      base::Overloaded{
          [](const NotFormData&) -> std::string { return "this file isn't XFDF, FDF, XML or text form data"; },
          [](const Read& e) -> std::string { return "the file can't be read: " + e.message; },
          [](const NothingMatches&) -> std::string { return "nothing in the file matches this document"; },
          [](const cos::Error& e) { return e.fmt(); },
      },
      value_);
}

}  // namespace vl::xfdf
