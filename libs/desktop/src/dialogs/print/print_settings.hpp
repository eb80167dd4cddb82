// desktop::print_ui::PrintSettings: everything the Print dialog shows and
// edits, held by the application for the whole run (never stored), its
// refresh when the dialog opens, and its conversion into the print
// library's settings and spool job.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "print/papers.hpp"
#include "print/range.hpp"
#include "print/settings.hpp"
#include "print/spool.hpp"

namespace vl::desktop::print_ui {

enum class PageChoice : std::uint8_t { All, CurrentPage, Pages, SelectedPages };
enum class LayoutMode : std::uint8_t { Size, Poster, Multiple, Booklet };
enum class SizeChoice : std::uint8_t { Fit, ActualSize, ShrinkOversized, Custom };

// The papers offered, in print::kPapers's order (labels shown untranslated).
using print::kPapers;
using print::paper_named;
using print::paper_of_size;
inline constexpr std::array<std::uint32_t, 5> kPagesPerSheet = {2, 4, 6, 9, 16};
inline constexpr std::uint32_t kMaxDialogCopies = 999;

struct PrintSettings {
  std::vector<print::Printer> printers;
  bool printers_loading = false;
  std::optional<std::string> printer;  // none: Save as PDF
  bool printer_chosen = false;
  std::optional<std::string> preferences_error;
  std::uint32_t copies = 1;
  bool collate = true;
  bool grayscale = false;
  print::Duplex duplex = print::Duplex::Off;
  std::uint32_t paper = 0;
  // Until the user picks a paper it follows print::default_paper: the page
  // size the printer is told, the document's first page, the printer's own
  // default.
  bool paper_chosen = false;
  std::optional<print::Paper> first_page;
  PageChoice page_choice = PageChoice::All;
  std::string range_text;
  std::vector<std::uint64_t> selected_pages;  // ascending
  std::uint64_t current_page = 0;
  print::Subset subset = print::Subset::All;
  bool reverse = false;
  LayoutMode layout_mode = LayoutMode::Size;
  SizeChoice size_choice = SizeChoice::Fit;
  double custom_scale = 100;
  double tile_scale = 200;
  double overlap = 18;
  bool cut_marks = true;
  std::uint32_t pages_per_sheet = 2;
  print::PageOrder page_order = print::PageOrder::Horizontal;
  bool page_border = false;
  bool auto_rotate = true;
  print::BookletSides booklet_subset = print::BookletSides::Both;
  print::Binding binding = print::Binding::Left;
  print::Orientation orientation = print::Orientation::Auto;
  print::Content content = print::Content::DocumentAndMarkups;
  std::uint32_t sheet_index = 0;
  // Chosen driver option values, passed on for the printer that offers them.
  std::optional<std::string> driver_options_printer;
  std::map<std::string, std::string> driver_values;
  bool show_driver_options = false;
  // What that printer's driver offers, once listed; loading while asked.
  std::optional<std::vector<print::PrinterOption>> driver_options;
  bool driver_options_loading = false;

  // The print library's settings for a document of that many pages with
  // those labels; the message when they cannot be made.
  base::Result<print::Settings, std::string> to_job(std::uint64_t page_count,
                                                    std::span<const std::string> labels) const;
  // The spooler's job for the chosen printer (copies held to the dialog's
  // range).
  print::PrintJob spool_job(std::string title) const;
  // The driver options passed on: the chosen values, for the printer that
  // offers them.
  std::vector<print::EnvironmentPair> told_options() const;
};

// The first default printer, else the first one; none for no printers.
std::optional<std::string> default_printer(std::span<const print::Printer> printers);

// A paper the user picked; the printer is then told that one, not a page
// size chosen among the driver's options before.
void choose_paper(PrintSettings& settings, std::uint32_t paper);

// What the dialog says when the printer is told a page size that is none
// of kPapers, so that the sheets are laid out on another one.
std::optional<std::string> paper_note(const PrintSettings& settings);

// The record as the dialog opens for a document whose first page is
// page_size (points): the choices kept, the printer list and pages taken
// afresh, and a paper not picked by the user following print::default_paper.
PrintSettings reopened(const PrintSettings& previous, std::vector<print::Printer> printers,
                       std::vector<std::uint64_t> selected_pages, std::uint64_t current_page,
                       std::optional<std::array<double, 2>> page_size = std::nullopt);

// A newly listed set of printers; the user's own pick stays.
void take_printers(PrintSettings& settings, std::vector<print::Printer> printers);

// Whether the driver options of the chosen printer are to be asked for
// (none listed for it yet, and no listing under way).
bool wants_driver_options(const PrintSettings& settings);

// The driver options listed for that printer; the values chosen for
// another printer go. A paper not picked follows print::default_paper,
// the printer's default page size among its reasons.
void take_driver_options(PrintSettings& settings, const std::string& printer,
                         std::vector<print::PrinterOption> options);

// A choice picked for the option: its default is what the printer does
// unasked, so it is not passed on. A page size that is one of kPapers
// becomes the paper the sheets are laid out on.
void choose_driver_value(PrintSettings& settings, const print::PrinterOption& option, const std::string& value);

// "{name} (print).pdf" from the document's name, without its ".pdf".
std::string print_file_name(std::string_view document_name);

}  // namespace vl::desktop::print_ui
