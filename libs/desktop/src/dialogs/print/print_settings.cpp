/*
 * Keeps the dialog's settings record consistent as lists arrive and choices change, and converts
 * it for the print library. reopened() starts a session from the previous record, then
 * take_printers() and take_driver_options() fill in what was asked for. The paper and the driver's
 * PageSize value are tied together: choose_paper() and choose_driver_value() update both sides,
 * while follow_paper() derives the paper as long as paper_chosen is false. to_job() and
 * spool_job() only read the record.
 */
#include "print_settings.hpp"

#include <algorithm>

#include "desktop/document_names.hpp"
#include "desktop/i18n.hpp"
#include "print/spool.hpp"

namespace vl::desktop::print_ui {

base::Result<print::Settings, std::string> PrintSettings::to_job(std::uint64_t page_count,
                                                                 std::span<const std::string> labels) const {
  // The order counts only in the Multiple layout, so CutAndStack left over from there does not
  // block a two-sided booklet.
  if (layout_mode == LayoutMode::Multiple && page_order == print::PageOrder::CutAndStack &&
      duplex != print::Duplex::Off) {
    return base::err(std::string("Cut and stack needs Two-sided: Off. Print single-sided sheets."));
  }
  // Starts as an error because a result must hold something; each branch below replaces it.
  base::Result<std::vector<std::uint64_t>, print::Error> pages = base::err(print::Error(print::Error::NoPages{}));
  if (page_choice == PageChoice::SelectedPages) {
    pages = print::range::select_pages(page_count, selected_pages, subset, reverse);
  } else if (page_choice == PageChoice::CurrentPage) {
    // By index: as typed text its number could name another page's label.
    const std::uint64_t current[] = {current_page};
    pages = print::range::select_pages(page_count, current, subset, reverse);
  } else {
    // Left empty for All, so range text typed earlier is kept in the record but has no effect.
    std::optional<std::string> text;
    if (page_choice == PageChoice::Pages) text = range_text;
    pages = print::range::parse_page_ranges(page_count, text, labels, subset, reverse);
  }
  if (!pages.ok()) return base::err(pages.error().fmt());

  print::Settings settings;
  settings.pages = std::move(pages.value());
  switch (layout_mode) {
    case LayoutMode::Size:
      // The cast needs SizeChoice and ScaleMode::Kind to number their values alike; reordering one
      // of them alone would change the scaling without a compile error. custom_scale goes along
      // whatever the kind.
      settings.layout = print::ScaleMode{static_cast<print::ScaleMode::Kind>(size_choice), custom_scale};
      break;
    case LayoutMode::Poster: settings.layout = print::Poster{tile_scale, overlap, cut_marks}; break;
    case LayoutMode::Multiple: {
      // for_pages() makes the grid from the page count; the other choices are then laid over it.
      print::NUp grid = print::NUp::for_pages(pages_per_sheet);
      grid.order = page_order;
      grid.border = page_border;
      grid.auto_rotate = auto_rotate;
      settings.layout = grid;
      break;
    }
    case LayoutMode::Booklet: settings.layout = print::Booklet{booklet_subset, binding}; break;
  }
  // An index past the table takes the last paper instead of reading beyond the end.
  settings.paper = kPapers[std::min<std::size_t>(paper, kPapers.size() - 1)].size;
  settings.orientation = orientation;
  settings.content = content;
  return settings;
}

print::PrintJob PrintSettings::spool_job(std::string title) const {
  print::PrintJob job;
  job.title = std::move(title);
  job.printer = printer;
  // Zero copies become 1, and 5000 become 999.
  job.copies = std::clamp<std::uint32_t>(copies, 1, kMaxDialogCopies);
  job.collate = collate;
  job.grayscale = grayscale;
  job.duplex = duplex;
  job.options = told_options();
  return job;
}

std::vector<print::EnvironmentPair> PrintSettings::told_options() const {
  std::vector<print::EnvironmentPair> options;
  // The first test matters: two empty optionals compare equal, so with no printer the second test
  // alone could pass. Values kept for another printer stay in the map but are not told.
  if (printer && driver_options_printer == printer) {
    for (const auto& [key, value] : driver_values) options.emplace_back(key, value);
  }
  return options;
}

namespace {

constexpr std::string_view kPageSize = "PageSize";

// A paper the user did not pick follows the rule doc_print follows.
void follow_paper(PrintSettings& settings) {
  // A paper picked by the user is never overridden here, so callers need not check first.
  if (settings.paper_chosen) return;
  std::optional<std::string_view> printer_default;
  if (settings.driver_options) {
    for (const print::PrinterOption& option : *settings.driver_options) {
      if (option.key == kPageSize) printer_default = option.default_choice;
    }
  }
  settings.paper =
      static_cast<std::uint32_t>(print::default_paper(settings.told_options(), settings.first_page, printer_default));
}

}  // namespace

void choose_paper(PrintSettings& settings, std::uint32_t paper) {
  settings.paper = paper;
  settings.paper_chosen = true;
  // Drops the size from told_options(), which would otherwise still contradict the paper just
  // picked.
  settings.driver_values.erase(std::string(kPageSize));
}

std::optional<std::string> paper_note(const PrintSettings& settings) {
  const std::vector<print::EnvironmentPair> told = settings.told_options();
  if (!print::paper_mismatch(told, kPapers[std::min<std::size_t>(settings.paper, kPapers.size() - 1)].size)) {
    return std::nullopt;
  }
  const auto page_size = std::find_if(told.begin(), told.end(), [](const auto& o) { return o.first == kPageSize; });
  return i18n::fill(i18n::tr("The printer is told the page size {size}; the sheets are laid out on {paper}."),
                    {{"size", page_size->second}, {"paper", std::string(kPapers[settings.paper].label)}});
}

std::optional<std::string> default_printer(std::span<const print::Printer> printers) {
  for (const print::Printer& printer : printers) {
    if (printer.is_default) return printer.name;
  }
  if (printers.empty()) return std::nullopt;
  return printers.front().name;
}

PrintSettings reopened(const PrintSettings& previous, std::vector<print::Printer> printers,
                       std::vector<std::uint64_t> selected_pages, std::uint64_t current_page,
                       std::optional<std::array<double, 2>> page_size) {
  // Copying first means that whatever is not reassigned below survives, such as copies, layout and
  // driver values.
  PrintSettings next = previous;
  next.first_page =
      page_size ? std::optional<print::Paper>(print::Paper{(*page_size)[0], (*page_size)[1]}) : std::nullopt;
  next.printers = std::move(printers);
  next.printers_loading = false;
  // The last pick of printer is not kept. With printer_chosen false, take_printers() may move the
  // default again when the fresh list arrives.
  next.printer = default_printer(next.printers);
  next.printer_chosen = false;
  // Needs first_page and printer set already, since follow_paper() reads both, the latter through
  // told_options().
  follow_paper(next);
  // unique() drops only neighbouring duplicates, hence the sort: {4, 1, 4} becomes {1, 4}.
  std::sort(selected_pages.begin(), selected_pages.end());
  selected_pages.erase(std::unique(selected_pages.begin(), selected_pages.end()), selected_pages.end());
  next.selected_pages = std::move(selected_pages);
  // A selection switches the choice to itself. Without one, SelectedPages would have nothing to
  // print and gives way to All; the other choices stay.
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
  // A printer the user picked stays even if the new list lacks it.
  if (!settings.printer_chosen) settings.printer = default_printer(settings.printers);
}

bool wants_driver_options(const PrintSettings& settings) {
  // An empty list still counts as listed, so a printer without options is not asked about again
  // and again.
  return settings.printer && !settings.driver_options_loading &&
         !(settings.driver_options && settings.driver_options_printer == settings.printer);
}

void take_driver_options(PrintSettings& settings, const std::string& printer,
                         std::vector<print::PrinterOption> options) {
  // Compared before the name is overwritten. Listing the same printer again keeps the values
  // chosen for it.
  if (settings.driver_options_printer != printer) settings.driver_values.clear();
  settings.driver_options_printer = printer;
  settings.driver_options = std::move(options);
  settings.driver_options_loading = false;
  // Comes last because it reads the options and the printer name stored above.
  follow_paper(settings);
}

void choose_driver_value(PrintSettings& settings, const print::PrinterOption& option, const std::string& value) {
  // With a default of "A4", picking "A4" removes the entry and picking "Letter" stores it.
  if (value == option.default_choice) {
    settings.driver_values.erase(option.key);
  } else {
    settings.driver_values[option.key] = value;
  }
  if (option.key != kPageSize) return;
  // The sheets are laid out on the size the printer is told.
  if (const std::optional<std::size_t> paper = paper_named(value)) {
    // Counts as the user's own pick, so a later follow_paper() leaves it alone.
    settings.paper = static_cast<std::uint32_t>(*paper);
    settings.paper_chosen = true;
  } else {
    // Has an effect only while no paper was picked; otherwise the earlier paper stays although the
    // printer is told another size.
    follow_paper(settings);
  }
}

std::string print_file_name(std::string_view document_name) {
  return std::string(base_name(document_name)) + " (print).pdf";
}

}  // namespace vl::desktop::print_ui
