// The papers a print job is laid out on, by name, and the paper a job takes
// when its caller names none: the one rule the Print dialog and doc_print
// follow.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print/settings.hpp"

namespace vl::print {

struct NamedPaper {
  std::string_view label;  // as the dialog and the tool list it
  std::string_view media;  // the spooler's and the driver's name
  Paper size;              // points, portrait
};
inline constexpr std::array<NamedPaper, 6> kPapers = {{{"US Letter", "Letter", {612, 792}},
                                                       {"US Legal", "Legal", {612, 1008}},
                                                       {"Tabloid", "Tabloid", {792, 1224}},
                                                       {"A3", "A3", {841.89, 1190.55}},
                                                       {"A4", "A4", {595.28, 841.89}},
                                                       {"A5", "A5", {419.53, 595.28}}}};

// The index in kPapers of the paper so large (points, either orientation,
// within a point), or of that media name ("A4"; a driver's "A4.Transverse"
// or other suffixed choices are not that paper).
std::optional<std::size_t> paper_of_size(double width, double height);
std::optional<std::size_t> paper_named(std::string_view media);

// The paper a job without a chosen one is laid out on, as an index in
// kPapers: the size the printer is told (a PageSize among the driver options
// passed), else the document's first page when it is one of the papers, else
// the printer's default page size, else US Letter.
std::size_t default_paper(std::span<const std::pair<std::string, std::string>> driver_options,
                          std::optional<Paper> first_page, std::optional<std::string_view> printer_default);

// What to say when the driver options tell the printer another page size
// than the paper the sheets are laid out on: "the sheets are laid out on A4
// and the printer is told PageSize Letter"; none when they agree or no
// PageSize is told.
std::optional<std::string> paper_mismatch(std::span<const std::pair<std::string, std::string>> driver_options,
                                          const Paper& sheets);

}  // namespace vl::print
