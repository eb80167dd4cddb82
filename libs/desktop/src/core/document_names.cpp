/*
 * Recognises, strips and supplies the ".pdf" ending of document names, working on the text alone
 * without touching the file system.
 */
#include "desktop/document_names.hpp"

#include "base/ascii.hpp"

namespace vl::desktop {

namespace {

constexpr std::string_view kPdf = ".pdf";

}  // namespace

bool has_pdf_extension(std::string_view name) {
  return name.size() >= kPdf.size() && base::equals_ignoring_ascii_case(name.substr(name.size() - kPdf.size()), kPdf);
}

std::string_view base_name(std::string_view document_name) {
  if (has_pdf_extension(document_name)) document_name.remove_suffix(kPdf.size());
  return document_name;
}

std::string converted_name(std::string_view input_name) {
  // Just the last dot counts, so "scan.tar.gz" becomes "scan.tar.pdf"; a name without a dot keeps
  // all its text.
  const std::size_t dot = input_name.rfind('.');
  if (dot == std::string_view::npos) return std::string(input_name) + ".pdf";
  return std::string(input_name.substr(0, dot)) + ".pdf";
}

}  // namespace vl::desktop
