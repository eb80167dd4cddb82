#include "print_settings.hpp"

#include <algorithm>

#include "desktop/document_names.hpp"
#include "print/spool.hpp"

namespace vl::desktop::print_ui {

base::Result<print::Settings, std::string> PrintSettings::to_job(std::uint64_t page_count,
                                                                 std::span<const std::string> labels) const {
  if (layout_mode == LayoutMode::Multiple && page_order == print::PageOrder::CutAndStack &&
      duplex != print::Duplex::Off) {
    return base::err(std::string("Cut and stack needs Two-sided: Off. Print single-sided sheets."));
  }
  base::Result<std::vector<std::uint64_t>, print::Error> pages = base::err(print::Error(print::Error::NoPages{}));
  if (page_choice == PageChoice::SelectedPages) {
    pages = print::range::select_pages(page_count, selected_pages, subset, reverse);
  } else if (page_choice == PageChoice::CurrentPage) {
    // By index: as typed text its number could name another page's label.
    const std::uint64_t current[] = {current_page};
    pages = print::range::select_pages(page_count, current, subset, reverse);
  } else {
    std::optional<std::string> text;
    if (page_choice == PageChoice::Pages) text = range_text;
    pages = print::range::parse_page_ranges(page_count, text, labels, subset, reverse);
  }
  if (!pages.ok()) return base::err(pages.error().fmt());

  print::Settings settings;
  settings.pages = std::move(pages.value());
  switch (layout_mode) {
    case LayoutMode::Size:
      settings.layout = print::ScaleMode{static_cast<print::ScaleMode::Kind>(size_choice), custom_scale};
      break;
    case LayoutMode::Poster: settings.layout = print::Poster{tile_scale, overlap, cut_marks}; break;
    case LayoutMode::Multiple: {
      print::NUp grid = print::NUp::for_pages(pages_per_sheet);
      grid.order = page_order;
      grid.border = page_border;
      grid.auto_rotate = auto_rotate;
      settings.layout = grid;
      break;
    }
    case LayoutMode::Booklet: settings.layout = print::Booklet{booklet_subset, binding}; break;
  }
  const PaperSize& size = kPapers[std::min<std::size_t>(paper, kPapers.size() - 1)];
  settings.paper = {size.width, size.height};
  settings.orientation = orientation;
  settings.content = content;
  return settings;
}

print::PrintJob PrintSettings::spool_job(std::string title) const {
  print::PrintJob job;
  job.title = std::move(title);
  job.printer = printer;
  job.copies = std::clamp<std::uint32_t>(copies, 1, kMaxDialogCopies);
  job.collate = collate;
  job.grayscale = grayscale;
  job.duplex = duplex;
  if (printer && driver_options_printer == printer) {
    for (const auto& [key, value] : driver_values) job.options.emplace_back(key, value);
  }
  return job;
}

std::optional<std::string> default_printer(std::span<const print::Printer> printers) {
  for (const print::Printer& printer : printers) {
    if (printer.is_default) return printer.name;
  }
  if (printers.empty()) return std::nullopt;
  return printers.front().name;
}

std::optional<std::uint32_t> paper_named(std::string_view media) {
  for (std::uint32_t i = 0; i < kPapers.size(); ++i) {
    if (print::spool::media_name(kPapers[i].width, kPapers[i].height) == media) return i;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> paper_of_size(double width, double height) {
  return paper_named(print::spool::media_name(width, height));
}

PrintSettings reopened(const PrintSettings& previous, std::vector<print::Printer> printers,
                       std::vector<std::uint64_t> selected_pages, std::uint64_t current_page,
                       std::optional<std::array<double, 2>> page_size) {
  PrintSettings next = previous;
  if (!next.paper_chosen) {
    const std::optional<std::uint32_t> own = page_size ? paper_of_size((*page_size)[0], (*page_size)[1]) : std::nullopt;
    next.paper_from_document = own.has_value();
    if (own) next.paper = *own;
  }
  next.printers = std::move(printers);
  next.printers_loading = false;
  next.printer = default_printer(next.printers);
  next.printer_chosen = false;
  std::sort(selected_pages.begin(), selected_pages.end());
  selected_pages.erase(std::unique(selected_pages.begin(), selected_pages.end()), selected_pages.end());
  next.selected_pages = std::move(selected_pages);
  if (!next.selected_pages.empty()) {
    next.page_choice = PageChoice::SelectedPages;
  } else if (previous.page_choice == PageChoice::SelectedPages) {
    next.page_choice = PageChoice::All;
  }
  next.sheet_index = 0;
  next.current_page = current_page;
  return next;
}

void take_printers(PrintSettings& settings, std::vector<print::Printer> printers) {
  settings.printers = std::move(printers);
  settings.printers_loading = false;
  if (!settings.printer_chosen) settings.printer = default_printer(settings.printers);
}

bool wants_driver_options(const PrintSettings& settings) {
  return settings.printer && !settings.driver_options_loading &&
         !(settings.driver_options && settings.driver_options_printer == settings.printer);
}

void take_driver_options(PrintSettings& settings, const std::string& printer,
                         std::vector<print::PrinterOption> options) {
  if (settings.driver_options_printer != printer) settings.driver_values.clear();
  settings.driver_options_printer = printer;
  if (!settings.paper_chosen && !settings.paper_from_document) {
    for (const print::PrinterOption& option : options) {
      if (option.key != "PageSize") continue;
      if (const std::optional<std::uint32_t> paper = paper_named(option.default_choice)) settings.paper = *paper;
    }
  }
  settings.driver_options = std::move(options);
  settings.driver_options_loading = false;
}

void choose_driver_value(PrintSettings& settings, const print::PrinterOption& option, const std::string& value) {
  if (value == option.default_choice) {
    settings.driver_values.erase(option.key);
  } else {
    settings.driver_values[option.key] = value;
  }
}

std::string print_file_name(std::string_view document_name) {
  return std::string(base_name(document_name)) + " (print).pdf";
}

}  // namespace vl::desktop::print_ui
