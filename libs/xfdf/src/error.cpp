/*
 * Turns each kind of import error into the sentence users see.
 */
#include "xfdf/error.hpp"

#include "base/overloaded.hpp"
#include "xfdf/limits.hpp"

namespace vl::xfdf {

std::string Error::fmt() const {
  // There is no catch-all case, so a new alternative in Variant won't compile until it has a text
  // here.
  return std::visit(
      base::Overloaded{
          [](const NotFormData&) -> std::string { return "this file isn't XFDF, FDF, XML or text form data"; },
          [](const Read& e) -> std::string { return "the file can't be read: " + e.message; },
          [](const NothingMatches&) -> std::string { return "nothing in the file matches this document"; },
          [](const TooManyEntries&) -> std::string {
            // The sentence spells the number out; this stops the build if either limit changes
            // without it.
            static_assert(kMaxFieldEntries == 100'000 && kMaxComments == 100'000);
            return "the file has more than 100,000 entries; nothing was imported";
          },
          [](const cos::Error& e) { return e.fmt(); },
      },
      value_);
}

}  // namespace vl::xfdf
