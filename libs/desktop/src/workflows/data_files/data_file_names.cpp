/*
 * Builds the proposed names, dialog file types and closing notices for the data file exchanges
 * from plain strings, keeping no state; the texts passed through i18n::tr follow the interface
 * language.
 */
#include "data_file_names.hpp"

#include "desktop/i18n.hpp"

namespace vl::desktop::files {
namespace {

// The suffix must not be empty: an empty one would match for ever and remove nothing. The view
// returned still points into the caller's characters.
std::string_view without_every(std::string_view name, std::string_view suffix) {
  while (name.ends_with(suffix)) name.remove_suffix(suffix.size());
  return name;
}

}  // namespace

std::string export_base_name(std::string_view display_name) {
  // The inner call runs first, so "a.PDF.pdf" becomes "a.PDF" and then "a".
  return std::string(without_every(without_every(display_name, ".pdf"), ".PDF"));
}

std::vector<FileFilter> data_export_filters(bool comments) {
  // XFDF stays first: choose_save takes its hint from the first filter, and export_data proposes
  // an .xfdf name.
  std::vector<FileFilter> filters = {{"XFDF", {"xfdf"}}, {"FDF", {"fdf"}}};
  if (comments) return filters;
  filters.push_back({"XML", {"xml"}});
  filters.push_back({"CSV", {"csv"}});
  filters.push_back({std::string(i18n::tr("Text")), {"txt"}});
  return filters;
}

FileFilter data_import_filter() {
  return {std::string(i18n::tr("Comment and form data")), {"xfdf", "fdf", "xml", "csv", "txt"}};
}

FileFilter merge_sources_filter() { return {std::string(i18n::tr("Form data and PDF forms")), {"fdf", "xfdf", "pdf"}}; }

FileFilter extension_filter(std::string_view extension) {
  std::string name(extension);
  // Changes ASCII letters alone, whatever the locale: "xlsx" becomes "XLSX".
  for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return {std::move(name), {std::string(extension)}};
}

std::string export_notice(std::string_view extension, std::string_view path) {
  // Shown as they stand: they describe the file, not the window.
  if (extension == "xlsx")
    return "Spreadsheet export contains editable text cells. Images and formulas are not reconstructed.";
  if (extension == "pptx") {
    return "Presentation export contains editable text boxes and extracted images. Vector artwork is omitted; review "
           "the layout.";
  }
  if (extension == "ps" || extension == "eps") return "PostScript/EPS export contains rendered page images at 144 dpi.";
  return i18n::fill(i18n::tr("Exported to {path}"), {{"path", path}});
}

}  // namespace vl::desktop::files
