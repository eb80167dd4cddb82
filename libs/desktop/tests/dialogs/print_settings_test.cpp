/*
 * Checks how the print dialog's settings record turns into a print job, and how it changes as
 * printers, driver options and documents arrive, without an app or a window. to_job gives the
 * pages, layout and paper, or a message refusing them, while spool_job gives what the printer is
 * told. The other functions update a record in place or, with reopened, derive the next dialog's
 * record from the last one. Flags such as printer_chosen and paper_chosen mark the user's own
 * picks, so that what arrives later does not replace them. Steps within a test often build on the
 * ones before.
 */
#include "dialogs/print/print_settings.hpp"

#include <gtest/gtest.h>

#include <map>

namespace vl::desktop::print_ui {
namespace {

using Pages = std::vector<std::uint64_t>;

struct Case {
  const char* what;
  // A plain function pointer is enough because the rows' lambdas capture nothing. Each one edits a
  // record that starts at its defaults.
  void (*change)(PrintSettings&);
  std::variant<Pages, std::string> expected;  // the pages, or the message
};

TEST(PrintSettings, PagesAndRefusalsOfTheConversion) {
  // Ten pages labelled i, ii, 1..8.
  const std::vector<std::string> labels = {"i", "ii", "1", "2", "3", "4", "5", "6", "7", "8"};
  // Expected pages count from 0, while messages count from 1, so index 12 is refused as page 13.
  // In a typed range a label wins over a position: "ii-1" runs from index 1 to index 2, and 9,
  // which is no page's label, is the ninth page, index 8.
  const Case cases[] = {
      {"all by default", [](PrintSettings&) {}, Pages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"the current third page, though another page's label is 3",
       [](PrintSettings& s) { s.page_choice = PageChoice::CurrentPage, s.current_page = 2; }, Pages{2}},
      {"a current page past the end",
       [](PrintSettings& s) { s.page_choice = PageChoice::CurrentPage, s.current_page = 12; },
       std::string("page 13 is out of range (1\u201310)")},
      {"a typed range with a label",
       [](PrintSettings& s) { s.page_choice = PageChoice::Pages, s.range_text = "ii-1, 9"; }, Pages{1, 2, 8}},
      {"a typed range is ignored unless Pages is chosen", [](PrintSettings& s) { s.range_text = "3"; },
       Pages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"a bad range names its first bad item",
       [](PrintSettings& s) { s.page_choice = PageChoice::Pages, s.range_text = "5-2,0,999999"; },
       std::string("page 0 is out of range (1\u201310)")},
      {"selected pages, even positions, reversed",
       [](PrintSettings& s) {
         // Even counts places within the selection, not page numbers. Of 1, 4, 6, 7 the second and
         // fourth are 4 and 7, reversed to 7, 4; going by even page numbers would have given 7, 1.
         s.page_choice = PageChoice::SelectedPages, s.selected_pages = {1, 4, 6, 7};
         s.subset = print::Subset::Even, s.reverse = true;
       },
       Pages{7, 4}},
      {"a selected page past the end",
       [](PrintSettings& s) { s.page_choice = PageChoice::SelectedPages, s.selected_pages = {10}; },
       std::string("page 11 is out of range (1\u201310)")},
      {"cut and stack with two-sided is refused before the bad range",
       [](PrintSettings& s) {
         // Both mistakes are present at once, so the expected message shows which check comes
         // first.
         s.layout_mode = LayoutMode::Multiple, s.page_order = print::PageOrder::CutAndStack;
         s.duplex = print::Duplex::LongEdge, s.page_choice = PageChoice::Pages, s.range_text = "0";
       },
       std::string("Cut and stack needs Two-sided: Off. Print single-sided sheets.")},
      {"cut and stack single-sided converts",
       [](PrintSettings& s) { s.layout_mode = LayoutMode::Multiple, s.page_order = print::PageOrder::CutAndStack; },
       Pages{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    // A fresh record for each row keeps one row's choices out of the next.
    PrintSettings settings;
    c.change(settings);
    const auto job = settings.to_job(labels.size(), labels);
    // The type held in expected decides the branch: a page list means the conversion must succeed,
    // a string means it must fail with exactly that message.
    if (const auto* pages = std::get_if<Pages>(&c.expected)) {
      ASSERT_TRUE(job.ok()) << c.what << ": " << job.error();
      EXPECT_EQ(job.value().pages, *pages) << c.what;
    } else {
      ASSERT_FALSE(job.ok()) << c.what;
      EXPECT_EQ(job.error(), std::get<std::string>(c.expected)) << c.what;
    }
  }
}

TEST(PrintSettings, LayoutsPaperAndTheirDefaults) {
  // One record is changed step by step below. layout_mode decides which type the job's layout
  // holds, and std::get throws if it holds another, so the type is checked along with the values.
  PrintSettings settings;
  auto job = settings.to_job(1, {});
  ASSERT_TRUE(job.ok());
  EXPECT_EQ(std::get<print::ScaleMode>(job.value().layout), (print::ScaleMode{print::ScaleMode::Kind::Fit, 100}));
  // Sizes are in points, 72 to the inch: 612 by 792 is US Letter, 8.5 by 11 inches.
  EXPECT_EQ(job.value().paper, (print::Paper{612, 792}));
  EXPECT_EQ(job.value().content, print::Content::DocumentAndMarkups);

  settings.size_choice = SizeChoice::Custom, settings.custom_scale = 55;
  EXPECT_EQ(std::get<print::ScaleMode>(settings.to_job(1, {}).value().layout),
            (print::ScaleMode{print::ScaleMode::Kind::Custom, 55}));
  // Six pages per sheet become a grid two wide and three high.
  settings.layout_mode = LayoutMode::Multiple, settings.pages_per_sheet = 6, settings.page_border = true;
  const print::NUp grid = std::get<print::NUp>(settings.to_job(1, {}).value().layout);
  EXPECT_EQ(grid.columns, 2u);
  EXPECT_EQ(grid.rows, 3u);
  EXPECT_TRUE(grid.border);
  // The six pages per sheet and the border set above stay in the record but have no part in a
  // poster, which takes its scale, overlap and cut marks from their own defaults.
  settings.layout_mode = LayoutMode::Poster;
  EXPECT_EQ(std::get<print::Poster>(settings.to_job(1, {}).value().layout), (print::Poster{200, 18, true}));
  settings.layout_mode = LayoutMode::Booklet, settings.binding = print::Binding::Right;
  EXPECT_EQ(std::get<print::Booklet>(settings.to_job(1, {}).value().layout),
            (print::Booklet{print::BookletSides::Both, print::Binding::Right}));
  // A paper index past the table takes its last row.
  settings.paper = 4;
  // Row 4 is A4, well inside the table, so this is the ordinary lookup that the index of 40 is set
  // against.
  EXPECT_EQ(settings.to_job(1, {}).value().paper, (print::Paper{595.28, 841.89}));
  settings.paper = 40;
  EXPECT_EQ(settings.to_job(1, {}).value().paper, (print::Paper{419.53, 595.28}));
}

// The record a run starts with.
TEST(PrintSettings, EveryMemberStartsAtItsDefault) {
  // Other tests here change only a few members and count on these values for the rest, so a new
  // default can shift their expected jobs too. An empty printer stands for Save as PDF.
  const PrintSettings s;
  EXPECT_TRUE(s.printers.empty() && !s.printers_loading && !s.printer && !s.printer_chosen && !s.preferences_error);
  EXPECT_EQ(s.copies, 1u);
  EXPECT_TRUE(s.collate && !s.grayscale && !s.reverse && s.cut_marks && !s.page_border && s.auto_rotate);
  EXPECT_EQ(s.duplex, print::Duplex::Off);
  EXPECT_EQ(s.paper, 0u);
  EXPECT_EQ(s.page_choice, PageChoice::All);
  EXPECT_TRUE(s.range_text.empty() && s.selected_pages.empty());
  EXPECT_EQ(s.current_page, 0u);
  EXPECT_EQ(s.subset, print::Subset::All);
  EXPECT_EQ(s.layout_mode, LayoutMode::Size);
  EXPECT_EQ(s.size_choice, SizeChoice::Fit);
  EXPECT_EQ(s.custom_scale, 100);
  EXPECT_EQ(s.tile_scale, 200);
  EXPECT_EQ(s.overlap, 18);
  EXPECT_EQ(s.pages_per_sheet, 2u);
  EXPECT_EQ(s.page_order, print::PageOrder::Horizontal);
  EXPECT_EQ(s.booklet_subset, print::BookletSides::Both);
  EXPECT_EQ(s.binding, print::Binding::Left);
  EXPECT_EQ(s.orientation, print::Orientation::Auto);
  EXPECT_EQ(s.content, print::Content::DocumentAndMarkups);
  EXPECT_EQ(s.sheet_index, 0u);
  EXPECT_TRUE(!s.driver_options_printer && s.driver_values.empty() && !s.show_driver_options);
}

TEST(PrintSettings, DefaultPrinterAndReopening) {
  using P = print::Printer;
  // With no printer marked as default the first one is taken, and with several marked the first of
  // those.
  EXPECT_EQ(default_printer(std::vector<P>{}), std::nullopt);
  EXPECT_EQ(default_printer(std::vector<P>{{"a", false}, {"b", false}}), "a");
  EXPECT_EQ(default_printer(std::vector<P>{{"a", false}, {"b", true}, {"c", true}}), "b");

  PrintSettings first;
  first.copies = 3, first.page_choice = PageChoice::Pages, first.range_text = "2-", first.sheet_index = 4;
  // The user's choices, such as copies and range text, carry over, while what belongs to the
  // document at hand comes from the arguments: the selection 5, 2, 5 is sorted and stripped of its
  // duplicate, the current page becomes 7, and the preview returns to the first sheet.
  PrintSettings second = reopened(first, {{"office", true}}, {5, 2, 5}, 7);
  EXPECT_EQ(second.copies, 3u);
  EXPECT_EQ(second.range_text, "2-");
  EXPECT_EQ(second.printer, "office");
  EXPECT_EQ(second.page_choice, PageChoice::SelectedPages) << "a page selection is taken as the choice";
  EXPECT_EQ(second.selected_pages, (Pages{2, 5}));
  EXPECT_EQ(second.sheet_index, 0u);
  EXPECT_EQ(second.current_page, 7u);
  EXPECT_EQ(reopened(second, {}, {}, 0).page_choice, PageChoice::All) << "no selection: back to All";
  EXPECT_EQ(reopened(first, {}, {}, 0).page_choice, PageChoice::Pages) << "a choice of Pages stays";
  EXPECT_EQ(reopened(first, {}, {}, 0).printer, std::nullopt) << "no printers: Save as PDF";

  // A listing that arrives after the user picked keeps the pick.
  second.printer = std::nullopt, second.printer_chosen = true;
  take_printers(second, {{"lab", true}});
  EXPECT_EQ(second.printer, std::nullopt);
  second.printer_chosen = false;
  take_printers(second, {{"lab", true}});
  EXPECT_EQ(second.printer, "lab");
}

// The paper follows an A4 document rather than staying US Letter, then the
// printer's default where the document's size is none of the list, and
// never overrides the user's own pick.
TEST(PrintSettings, ThePaperFollowsTheDocumentThenThePrinter) {
  const std::uint32_t letter = 0, a4 = *paper_named("A4"), legal = *paper_named("Legal");
  // Whole points match the table's 595.28 by 841.89, so the comparison leaves room for rounding.
  EXPECT_EQ(paper_of_size(595, 842), a4);
  EXPECT_EQ(paper_of_size(842, 595), a4) << "either orientation";
  EXPECT_EQ(paper_of_size(612, 792), letter);
  EXPECT_EQ(paper_of_size(500, 500), std::nullopt);
  EXPECT_EQ(paper_named("Custom.500x500"), std::nullopt);

  const std::array<double, 2> a4_page{595.28, 841.89}, odd_page{500, 700};
  // The last argument is the size of the document's page. The record starts on US Letter, so A4
  // here can come from the document alone.
  PrintSettings opened = reopened(PrintSettings{}, {}, {}, 0, a4_page);
  EXPECT_EQ(opened.paper, a4);
  // The printer's default does not replace the document's own paper.
  const print::PrinterOption page_size{
      "PageSize", "Page Size", "", "Legal", {{"Letter", "Letter"}, {"Legal", "Legal"}}};
  take_driver_options(opened, "office", {page_size});
  EXPECT_EQ(opened.paper, a4);

  // 500 by 700 matches no paper, so US Letter stands in until the driver's listing arrives and its
  // default, Legal, takes over.
  PrintSettings odd = reopened(PrintSettings{}, {}, {}, 0, odd_page);
  EXPECT_EQ(odd.paper, letter);
  take_driver_options(odd, "office", {page_size});
  EXPECT_EQ(odd.paper, legal);

  PrintSettings picked;
  // US Letter is also the starting value, so the index cannot show that it was picked;
  // paper_chosen does, and holds it against both the A4 document and the printer's Legal.
  picked.paper = letter, picked.paper_chosen = true;
  picked = reopened(picked, {}, {}, 0, a4_page);
  EXPECT_EQ(picked.paper, letter);
  take_driver_options(picked, "office", {page_size});
  EXPECT_EQ(picked.paper, letter);
}

// The sheets are laid out on the paper the printer is told: a page size
// picked among the driver's options becomes the paper, a paper picked in
// the dialog drops the page size told before, and a page size that is
// none of the papers is said.
TEST(PrintSettings, ThePaperAndTheDriversPageSizeAgree) {
  const std::uint32_t letter = 0, a4 = *paper_named("A4"), legal = *paper_named("Legal");
  const print::PrinterOption page_size{
      "PageSize", "Page Size", "", "Letter", {{"Letter", "Letter"}, {"A4", "A4"}, {"Env10", "Env10"}}};
  // 612 by 1008 points is 8.5 by 14 inches, which is Legal. The printer is named here because
  // spool_job passes driver values on only to the printer that offered them.
  PrintSettings s = reopened(PrintSettings{}, {{"office", true}}, {}, 0, std::array<double, 2>{612, 1008});
  take_driver_options(s, "office", {page_size});
  EXPECT_EQ(s.paper, legal);
  // One pick changes two things that must stay in step: the paper the sheets are laid out on and
  // the page size sent to the printer.
  choose_driver_value(s, page_size, "A4");
  EXPECT_EQ(s.paper, a4);
  EXPECT_EQ(s.spool_job("x").options, (std::vector<print::EnvironmentPair>{{"PageSize", "A4"}}));
  EXPECT_EQ(s.to_job(1, {}).value().paper, print::kPapers[a4].size);
  EXPECT_EQ(paper_note(s), std::nullopt);

  choose_paper(s, letter);
  EXPECT_TRUE(s.spool_job("x").options.empty()) << "the printer is told the sheets' own paper";
  EXPECT_EQ(paper_note(s), std::nullopt);

  // Env10 is none of the papers, so the layout cannot follow it. The paper stays where
  // choose_paper put it, and paper_note puts the difference into words.
  choose_driver_value(s, page_size, "Env10");
  EXPECT_EQ(s.paper, letter);
  EXPECT_EQ(paper_note(s), "The printer is told the page size Env10; the sheets are laid out on US Letter.");
}

TEST(PrintSettings, SpoolJobAndFileName) {
  PrintSettings settings;
  // The leading dash and the space reach the job unchanged.
  settings.printer = "-dangerous name";
  settings.copies = 5000;
  settings.duplex = print::Duplex::ShortEdge;
  settings.driver_values = {{"InputSlot", "Tray2"}};
  print::PrintJob job = settings.spool_job("Report");
  EXPECT_EQ(job.printer, "-dangerous name");
  // 5000 copies are cut to the dialog's maximum rather than refused.
  EXPECT_EQ(job.copies, kMaxDialogCopies);
  EXPECT_EQ(job.duplex, print::Duplex::ShortEdge);
  EXPECT_TRUE(job.options.empty()) << "driver values only for the printer that offers them";
  // With the listing now recorded under the job's own printer, the same driver value is sent.
  settings.driver_options_printer = "-dangerous name";
  EXPECT_EQ(settings.spool_job("Report").options.size(), 1u);

  // The extension is recognised in either case and written back in lower case; a name without one
  // gains it.
  EXPECT_EQ(print_file_name("report.PDF"), "report (print).pdf");
  EXPECT_EQ(print_file_name("notes"), "notes (print).pdf");
}

// The driver's options are asked for once per printer; the values chosen
// belong to the printer that offered them, and its default is never sent.
TEST(PrintSettings, DriverOptionsBelongToTheirPrinter) {
  const print::PrinterOption size{"PageSize", "Media Size", "", "Letter", {{"Letter", "Letter"}, {"A4", "A4"}}};
  PrintSettings settings;
  EXPECT_FALSE(wants_driver_options(settings)) << "Save as PDF has no driver";
  settings.printer = "Office";
  EXPECT_TRUE(wants_driver_options(settings));
  settings.driver_options_loading = true;
  EXPECT_FALSE(wants_driver_options(settings)) << "one listing at a time";
  // Taking a listing also ends the loading state. Were the flag left set, no printer's options
  // would be asked for again.
  take_driver_options(settings, "Office", {size});
  EXPECT_FALSE(settings.driver_options_loading);
  EXPECT_FALSE(wants_driver_options(settings)) << "listed already";

  choose_driver_value(settings, size, "A4");
  EXPECT_EQ(settings.driver_values, (std::map<std::string, std::string>{{"PageSize", "A4"}}));
  EXPECT_EQ(settings.spool_job("t").options, (std::vector<print::EnvironmentPair>{{"PageSize", "A4"}}));
  // Picking the default removes the stored value instead of storing Letter, so the job carries no
  // page size.
  choose_driver_value(settings, size, "Letter");
  EXPECT_TRUE(settings.driver_values.empty()) << "the default is what the printer does unasked";

  choose_driver_value(settings, size, "A4");
  take_driver_options(settings, "Office", {size});
  EXPECT_EQ(settings.driver_values.size(), 1u) << "listed again for the same printer: the choice stays";
  // Changing the printer leaves the Office listing in place for the moment; the mismatch between
  // the two names is what makes a new listing wanted.
  settings.printer = "Label";
  EXPECT_TRUE(wants_driver_options(settings));
  take_driver_options(settings, "Label", {});
  EXPECT_TRUE(settings.driver_values.empty()) << "another printer's listing drops the first one's values";
  // An empty listing still counts as Label's own, so a printer without options is recorded as
  // listed.
  EXPECT_EQ(settings.driver_options_printer, "Label");
}

}  // namespace
}  // namespace vl::desktop::print_ui
