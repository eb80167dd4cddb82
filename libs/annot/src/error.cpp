/*
 * Turns the library's errors into messages for people. An Error holds one of several alternatives,
 * and fmt picks the Display overload for the one stored. A new alternative needs an overload there
 * before this compiles.
 */
#include "annot/error.hpp"

#include "base/page_number.hpp"

namespace vl::annot {

namespace {

struct Display {
  std::string operator()(const Error::NoPageTree&) const { return "the document has no page tree"; }
  std::string operator()(const Error::PageOutOfRange& e) const {
    return "page " + base::page_number(e.page) + " does not exist";
  }
  std::string operator()(const Error::NoComment& e) const {
    return "there is no comment " + std::to_string(e.index) + " on page " + base::page_number(e.page);
  }
  std::string operator()(const Error::Invalid& e) const { return e.message; }
  std::string operator()(const Error::CannotRestyle& e) const {
    return e.subtype + " comments can't be restyled yet (their appearance can't be regenerated)";
  }
  std::string operator()(const cos::Error& e) const { return e.fmt(); }
};

}  // namespace

std::string Error::fmt() const { return std::visit(Display{}, value_); }

// Adds the prefix itself: "rectangle (too small)" reads "invalid rectangle (too small)".
// Error::invalid takes the whole message instead.
Error invalid(std::string_view what) { return Error::invalid("invalid " + std::string(what)); }

}  // namespace vl::annot
