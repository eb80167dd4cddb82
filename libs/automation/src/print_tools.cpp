// printers, printer_options and doc_print: the print spooler's printers and
// a printer's own options, and a document laid out into print-ready sheets
// that are saved as a PDF file or sent to a printer.
#include <algorithm>
#include <map>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "base/ascii.hpp"
#include "choices.hpp"
#include "engine/error.hpp"
#include "handlers.hpp"
#include "output_files.hpp"
#include "print/layout.hpp"
#include "print/limits.hpp"
#include "print/papers.hpp"
#include "print/print_document.hpp"
#include "print/range.hpp"
#include "print/spool.hpp"

namespace vl::automation {
namespace {

constexpr std::int64_t kMaxToolCopies = 999;
// The word that stands for the system's default printer; read_job turns it into a job without a
// printer name.
constexpr std::string_view kDefaultPrinter = "default";

ToolError print_error(const print::Error& e) { return ToolError::msg(e.fmt()); }

// Casts the position of the matched word to T, so the words must stand in the order of T's
// enumerators: "long-edge", second in the duplex list, becomes the value 1. An absent argument
// gives the fallback, and a failure of choice_index is passed on.
template <typename T>
ToolRead<T> pick(const Json& args, std::string_view name, std::initializer_list<std::string_view> words, T fallback) {
  VL_TRY(const std::optional<std::uint8_t> index, choice_index(args, name, words, false));
  return index ? static_cast<T>(*index) : fallback;
}

// The paper named, by its label or its media name ("US Letter", "Letter",
// "A4"); none when none is named.
ToolRead<std::optional<print::Paper>> read_paper(const Json& args) {
  VL_TRY(const std::optional<std::string_view> text, args::opt_str(args, "paper"));
  if (!text) return std::optional<print::Paper>();
  for (const print::NamedPaper& paper : print::kPapers) {
    // Both names are compared without regard to ASCII case, so "a4" finds A4.
    if (base::equals_ignoring_ascii_case(*text, paper.label) || base::equals_ignoring_ascii_case(*text, paper.media)) {
      return std::optional<print::Paper>(paper.size);
    }
  }
  return base::err(ToolError::invalid_argument("unknown paper " + automation::quoted(*text) +
                                               " (Letter, Legal, Tabloid, A3, A4, A5)"));
}

// The page size a printer's driver uses unasked; none without a printer or
// such an option.
std::optional<std::string> printer_page_size(const std::optional<std::string>& printer) {
  std::optional<std::string> name = printer;
  if (!name) {
    // A job for the default printer carries no name, so the name is looked up here before its
    // options can be asked for.
    for (const print::Printer& p : print::spool::list_printers()) {
      if (p.is_default) name = p.name;
    }
  }
  if (!name) return std::nullopt;
  for (const print::PrinterOption& option : print::spool::printer_options(*name)) {
    if (option.key == "PageSize") return option.default_choice;
  }
  return std::nullopt;
}

// Reads the arguments of the chosen layout only: a scale given with "fit" is ignored, not refused.
// cut_and_stack is a second result, which doc_print needs in order to refuse duplex printing.
ToolRead<print::Layout> read_layout(const Json& args, bool& cut_and_stack) {
  VL_TRY(const std::uint8_t layout,
         pick<std::uint8_t>(args, "layout", {"fit", "actual", "shrink", "custom", "multiple", "booklet", "poster"}, 0));
  // Set before the switch, so that it holds a value on every way out, errors included.
  cut_and_stack = false;
  switch (layout) {
    case 0: return print::Layout(print::ScaleMode{print::ScaleMode::Kind::Fit});
    case 1: return print::Layout(print::ScaleMode{print::ScaleMode::Kind::Actual});
    case 2: return print::Layout(print::ScaleMode{print::ScaleMode::Kind::Shrink});
    case 3: {
      VL_TRY(const std::optional<double> scale, args::opt_f64(args, "scale"));
      // The custom layout has no default scale, unlike the poster below, so a missing one is an
      // error.
      if (!scale) return base::err(ToolError::invalid_argument("custom needs scale (percent)"));
      return print::Layout(print::ScaleMode{print::ScaleMode::Kind::Custom, *scale});
    }
    case 4: {
      VL_TRY(const std::optional<std::int64_t> per_sheet, args::opt_int(args, "per_sheet"));
      // The count is clamped while still signed, since a negative number cast first would wrap to
      // a huge one. Absent gives 2, and 0 or -3 gives 1.
      print::NUp nup = print::NUp::for_pages(static_cast<std::uint64_t>(
          std::clamp<std::int64_t>(per_sheet.value_or(2), 1, static_cast<std::int64_t>(print::kMaxPagesPerSheet))));
      VL_TRY(nup.order,
             pick(args, "order", {"horizontal", "horizontal-reversed", "vertical", "vertical-reversed", "cut-stack"},
                  print::PageOrder::Horizontal));
      VL_TRY(const std::optional<bool> border, args::opt_bool(args, "border"));
      VL_TRY(const std::optional<bool> auto_rotate, args::opt_bool(args, "auto_rotate"));
      nup.border = border.value_or(false);
      nup.auto_rotate = auto_rotate.value_or(true);
      // The one place where the flag can turn true; the other layouts leave it false.
      cut_and_stack = nup.order == print::PageOrder::CutAndStack;
      return print::Layout(nup);
    }
    case 5: {
      print::Booklet booklet;
      VL_TRY(booklet.sides, pick(args, "booklet_subset", {"both", "front", "back"}, print::BookletSides::Both));
      const Json* binding = args::get(args, "binding");
      // Just the exact string "right" selects right binding. Any other value, even one that is no
      // string, counts as left and raises no error.
      booklet.binding = binding != nullptr && binding->is_string() && binding->get<std::string>() == "right"
                            ? print::Binding::Right
                            : print::Binding::Left;
      return print::Layout(booklet);
    }
    // Index 6, "poster", lands here as the last word of the list. A layout word added to the list
    // needs its own case, or it would be read as a poster.
    default: {
      print::Poster poster;
      VL_TRY(const std::optional<double> scale, args::opt_f64(args, "scale"));
      VL_TRY(const std::optional<double> overlap, args::opt_f64(args, "overlap"));
      VL_TRY(const std::optional<bool> cut_marks, args::opt_bool(args, "cut_marks"));
      poster.tile_scale = scale.value_or(200);
      poster.overlap = overlap.value_or(18);
      poster.cut_marks = cut_marks.value_or(true);
      return print::Layout(poster);
    }
  }
}

// The driver options, in ascending key order, each a key and a choice the
// printer itself lists: what the spooler receives is never a text the
// caller made up.
ToolRead<std::vector<print::EnvironmentPair>> read_driver_options(const Json& args,
                                                                  const std::optional<std::string>& printer) {
  const Json* given = args::get(args, "options");
  if (given == nullptr) return std::vector<print::EnvironmentPair>();
  if (!given->is_object()) {
    return base::err(
        ToolError::invalid_argument("options must be an object of option keys and choices from printer_options"));
  }
  // The map sorts by key, which gives the result its ascending order whatever order the caller
  // used.
  std::map<std::string, std::string> chosen;
  for (const auto& [key, value] : given->items()) {
    if (!value.is_string()) {
      return base::err(
          ToolError::invalid_argument("options." + key + " must be a string (a choice from printer_options)"));
    }
    chosen[key] = value.get<std::string>();
  }
  std::optional<std::string> name = printer;
  if (!name) {
    for (const print::Printer& p : print::spool::list_printers()) {
      if (p.is_default) name = p.name;
    }
  }
  // Without a printer the known list stays empty, so any option given is refused as unknown, while
  // an empty options object still passes.
  const std::vector<print::PrinterOption> known =
      name ? print::spool::printer_options(*name) : std::vector<print::PrinterOption>();
  std::vector<print::EnvironmentPair> out;
  for (const auto& [key, value] : chosen) {
    const auto option = std::find_if(known.begin(), known.end(), [&key = key](const auto& o) { return o.key == key; });
    if (option == known.end()) return base::err(ToolError::invalid_argument("unknown printer option " + key));
    // A known key is not enough: the value must equal one of that option's choice values exactly,
    // case included. The display label is not accepted.
    const bool listed = std::any_of(option->choices.begin(), option->choices.end(),
                                    [&value = value](const print::PrinterChoice& c) { return c.value == value; });
    if (!listed) {
      return base::err(
          ToolError::invalid_argument("unknown choice " + automation::quoted(value) + " for printer option " + key));
    }
    out.emplace_back(key, value);
  }
  return out;
}

// Gathers what the spooler needs besides the sheets themselves. doc_print calls it only when a
// printer is given, so these arguments go unread when the result is saved to a path.
ToolRead<print::PrintJob> read_job(const Json& args, const engine::Document& document, std::string_view printer) {
  print::PrintJob job;
  job.title = document.name();
  // For "default" the printer stays unset, which read_driver_options and printer_page_size both
  // take as a request to look up the default one. The comparison is exact, so "Default" is taken
  // as a printer's name.
  if (printer != kDefaultPrinter) job.printer = std::string(printer);
  VL_TRY(const std::optional<std::int64_t> copies, args::opt_int(args, "copies"));
  // Clamped before it is narrowed to 32 bits: 0 gives one copy and 5000 gives 999.
  job.copies = static_cast<std::uint32_t>(std::clamp<std::int64_t>(copies.value_or(1), 1, kMaxToolCopies));
  VL_TRY(const std::optional<bool> collate, args::opt_bool(args, "collate"));
  job.collate = collate.value_or(true);
  VL_TRY(job.duplex, pick(args, "duplex", {"off", "long-edge", "short-edge"}, print::Duplex::Off));
  VL_TRY(const std::optional<bool> grayscale, args::opt_bool(args, "grayscale"));
  job.grayscale = grayscale.value_or(false);
  // Must follow the assignment of job.printer, since the options are checked against that
  // printer's own list.
  VL_TRY(job.options, read_driver_options(args, job.printer));
  return job;
}

// The key and each choice's value are what the options argument of doc_print accepts; the labels
// and the group only describe them.
Json option_json(const print::PrinterOption& option) {
  Json choices = Json::array();
  for (const print::PrinterChoice& c : option.choices) choices.push_back({{"value", c.value}, {"label", c.label}});
  return {{"key", option.key},
          {"label", option.label},
          {"group", option.group},
          {"default", option.default_choice},
          {"choices", std::move(choices)}};
}

}  // namespace

JsonResult printers(Session&, const Json&) {
  Json list = Json::array();
  for (const print::Printer& p : print::spool::list_printers())
    list.push_back({{"name", p.name}, {"default", p.is_default}});
  // Taken before the list is moved into the answer, as its size can't be relied on afterwards.
  const std::size_t count = list.size();
  return Json{{"count", count}, {"printers", std::move(list)}};
}

// Lists the keys and choices that read_driver_options later checks a print request against.
JsonResult printer_options(Session&, const Json& args) {
  VL_TRY(const std::string_view printer, args::req_str(args, "printer"));
  Json list = Json::array();
  for (const print::PrinterOption& option : print::spool::printer_options(printer)) list.push_back(option_json(option));
  const std::size_t count = list.size();
  return Json{{"printer", printer}, {"count", count}, {"options", std::move(list)}};
}

// Settles the page selection, the layout, the destination and the paper before it builds the
// print-ready PDF, then saves that PDF or sends it to the spooler. A bad argument therefore ends
// the call before anything is written or printed.
JsonResult doc_print(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  VL_TRY(const print::Subset subset, pick(args, "subset", {"all", "odd", "even"}, print::Subset::All));
  VL_TRY(const std::optional<std::string_view> range_text, args::opt_str(args, "pages"));
  VL_TRY(const std::optional<bool> reverse, args::opt_bool(args, "reverse"));
  std::vector<std::string> labels;
  // The labels are collected for every page, so their number doubles as the page count in the call
  // below, and a range can be matched against labels as well as numbers.
  for (const auto& page : document->view().pages) labels.push_back(page.label);
  auto selected = print::range::parse_page_ranges(labels.size(), range_text, labels, subset, reverse.value_or(false));
  if (!selected.ok()) return base::err(print_error(selected.error()));

  print::Settings settings;
  settings.pages = std::move(selected).value();
  bool cut_and_stack = false;
  VL_TRY(settings.layout, read_layout(args, cut_and_stack));
  if (cut_and_stack) {
    // Duplex is read here as well as in read_job, because no job is read when the output is a
    // path. The refusal then holds for both destinations.
    VL_TRY(const print::Duplex duplex, pick(args, "duplex", {"off", "long-edge", "short-edge"}, print::Duplex::Off));
    if (duplex != print::Duplex::Off) {
      return base::err(ToolError::invalid_argument("cut-and-stack printing needs duplex off (single-sided sheets)"));
    }
  }
  const Json* order = args::get(args, "order");
  // read_layout looks at order for the multiple layout only. Without this check a request for
  // cut-stack under another layout would be dropped in silence; the other order words still are.
  if (!std::holds_alternative<print::NUp>(settings.layout) && order != nullptr && order->is_string() &&
      order->get<std::string>() == "cut-stack") {
    return base::err(ToolError::invalid_argument("cut-stack order needs layout multiple"));
  }
  VL_TRY(settings.orientation, pick(args, "orientation", {"auto", "portrait", "landscape"}, print::Orientation::Auto));
  VL_TRY(settings.content,
         pick(args, "comments_forms", {"document", "document-and-markups", "document-and-stamps", "form-fields-only"},
              print::Content::DocumentAndMarkups));
  VL_TRY(const std::optional<print::Paper> paper, read_paper(args));
  VL_TRY(const std::optional<std::string_view> path, args::opt_str(args, "path"));
  VL_TRY(const std::optional<std::string_view> printer, args::opt_str(args, "printer"));
  // Equal answers mean that both were given or neither was, and both cases are refused.
  if (path.has_value() == printer.has_value()) {
    return base::err(ToolError::invalid_argument(
        "pass either path (save the print-ready PDF) or printer (a name from printers, or \"default\")"));
  }
  std::optional<print::PrintJob> job;
  if (printer) {
    // Reading the job also checks the driver options, so an unknown option is refused before any
    // layout work.
    VL_TRY(job, read_job(args, *document, *printer));
  }
  if (paper) {
    settings.paper = *paper;
  } else {
    // This is the first page of the document, even when the selection starts at a later one. It
    // stays unset for a document without pages.
    std::optional<print::Paper> first_page;
    if (!document->view().pages.empty()) {
      first_page = print::Paper{document->view().pages[0].width, document->view().pages[0].height};
    }
    const std::vector<print::EnvironmentPair> no_options;
    // When saving to a path there is no job, so neither driver options nor a printer's default
    // size take part and the first page is all that guides the choice.
    const std::optional<std::string> printer_default = job ? printer_page_size(job->printer) : std::nullopt;
    settings.paper =
        print::kPapers[print::default_paper(job ? job->options : no_options, first_page, printer_default)].size;
  }

  std::vector<print::Size> sizes;
  // Takes the size of every page, not just of the selected ones; the selection travels in
  // settings.pages.
  for (const auto& page : document->view().pages) sizes.push_back({page.width, page.height});
  // Laying out the sheets first reports settings that don't work before the PDF is built, and it
  // gives the sheet count for the answer.
  auto sheets = print::layout_sheets(sizes, settings);
  if (!sheets.ok()) return base::err(print_error(sheets.error()));

  // Stands ahead of both destinations, so a document that forbids printing can't be saved as a
  // print-ready PDF either.
  if (!document->can_print())
    return base::err(ToolError::from_error(engine::EngineError(engine::EngineError::NotPermitted{"printing"})));
  const engine::ParsedDocument* parsed = document->parsed();
  if (parsed == nullptr) {
    return base::err(
        ToolError::msg("this document can't be read for printing: " + document->not_editable_reason().value_or("")));
  }
  auto pdf = print::build_print_document(parsed->document, settings);
  if (!pdf.ok()) return base::err(print_error(pdf.error()));

  Json result{{"sheets", sheets->size()}, {"pages", settings.pages.size()}, {"bytes", pdf->size()}};
  if (const auto paper_name = print::paper_of_size(settings.paper.width, settings.paper.height)) {
    result["paper"] = print::kPapers[*paper_name].label;
  }
  if (path) {
    // Must succeed before write_output runs, so a refused path leaves nothing written.
    VL_CHECK(new_output_path(session, args, *path));
    VL_TRY(const std::filesystem::path written, session.write_output(*path, *pdf));
    result["path"] = written.string();
    return result;
  }
  // The job is certain to be set here: exactly one of path and printer was given, and the path
  // case has returned. A paper mismatch only adds a warning and doesn't hold back the job.
  if (auto differ = print::paper_mismatch(job->options, settings.paper)) result["warning"] = std::move(*differ);
  // Sending comes last, after every check that could still end the call, because an early return
  // could not take back a job already spooled.
  auto report = print::spool::print_job(*pdf, *job);
  if (!report.ok()) return base::err(print_error(report.error()));
  result["job"] = std::move(report).value();
  return result;
}

}  // namespace vl::automation
