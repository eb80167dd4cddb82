/*
 * Words an open failure as one sentence by visiting the variant it holds: an unreadable file's
 * detail follows a fixed lead, while an unsupported one's message stands alone.
 */
#include "render/inspect/open_document.hpp"

namespace vl::render::inspect {

std::string OpenError::message() const {
  struct Text {
    std::string operator()(const Unreadable& e) const { return "the file is not a readable PDF: " + e.message; }
    std::string operator()(const PasswordRequired&) const { return "the document is protected by a password"; }
    std::string operator()(const WrongPassword&) const { return "the password is incorrect"; }
    std::string operator()(const Unsupported& e) const { return e.message; }
  };
  return std::visit(Text{}, value_);
}

}  // namespace vl::render::inspect
