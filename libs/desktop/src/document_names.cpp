/*
 * Derives names by suffix: one function strips a final ".pdf" in any case, the other replaces the
 * last extension with ".pdf".
 */
#include "desktop/document_names.hpp"

#include "base/ascii.hpp"

namespace vl::desktop {

// The result is a view into the caller's text and must not outlive it.
std::string_view base_name(std::string_view document_name) {
  if (document_name.size() >= 4 &&
      base::equals_ignoring_ascii_case(document_name.substr(document_name.size() - 4), ".pdf")) {
    document_name.remove_suffix(4);
  }
  return document_name;
}

// "scan.v2.png" gives "scan.v2.pdf"; "notes" gives "notes.pdf".
std::string converted_name(std::string_view input_name) {
  const std::size_t dot = input_name.rfind('.');
  if (dot == std::string_view::npos) return std::string(input_name) + ".pdf";
  return std::string(input_name.substr(0, dot)) + ".pdf";
}

}  // namespace vl::desktop
