/*
 * Matches page sizes and driver PageSize names with entries of kPapers, answering with an index
 * into that table. default_paper and paper_mismatch both read the driver's choice through
 * told_page_size and rely on the same two lookups, by size and by name.
 */
#include "print/papers.hpp"

#include <algorithm>
#include <cmath>

namespace vl::print {

namespace {

std::optional<std::string_view> told_page_size(std::span<const std::pair<std::string, std::string>> options) {
  for (const auto& [key, value] : options) {
    if (key == "PageSize") return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> paper_of_size(double width, double height) {
  // Sorting the sides makes orientation irrelevant: 842 x 595 is compared as 595 x 842. It relies
  // on kPapers holding the shorter side as width. Each side may be off by up to 1.
  const double narrow = std::min(width, height), wide = std::max(width, height);
  for (std::size_t i = 0; i < kPapers.size(); ++i) {
    if (std::abs(narrow - kPapers[i].size.width) <= 1 && std::abs(wide - kPapers[i].size.height) <= 1) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> paper_named(std::string_view media) {
  for (std::size_t i = 0; i < kPapers.size(); ++i) {
    if (kPapers[i].media == media) return i;
  }
  return std::nullopt;
}

std::size_t default_paper(std::span<const std::pair<std::string, std::string>> driver_options,
                          std::optional<Paper> first_page, std::optional<std::string_view> printer_default) {
  // The driver's PageSize comes first, then the first page's size, then the printer's default,
  // then entry 0. A name or size that the table lacks falls through to the next source.
  if (const auto told = told_page_size(driver_options)) {
    if (const auto paper = paper_named(*told)) return *paper;
  }
  if (first_page) {
    if (const auto paper = paper_of_size(first_page->width, first_page->height)) return *paper;
  }
  if (printer_default) {
    if (const auto paper = paper_named(*printer_default)) return *paper;
  }
  return 0;
}

std::optional<std::string> paper_mismatch(std::span<const std::pair<std::string, std::string>> driver_options,
                                          const Paper& sheets) {
  const auto told = told_page_size(driver_options);
  if (!told) return std::nullopt;
  const auto laid = paper_of_size(sheets.width, sheets.height);
  // An unknown PageSize gives no index and so never equals a laid-out paper: it counts as a
  // mismatch, as do sheets whose size isn't in the table.
  if (laid && paper_named(*told) == laid) return std::nullopt;
  const std::string on =
      laid ? std::string(kPapers[*laid].label)
           : std::to_string(std::lround(sheets.width)) + " x " + std::to_string(std::lround(sheets.height)) + " pt";
  return "the sheets are laid out on " + on + " and the printer is told PageSize " + std::string(*told);
}

}  // namespace vl::print
