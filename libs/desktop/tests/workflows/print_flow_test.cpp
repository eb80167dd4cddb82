#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "desktop/core/app.hpp"
#include "desktop/models/preview_images.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/print/print_dialog.hpp"
#include "dialogs/print/print_settings.hpp"
#include "dialogs/print/sheet_preview.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "testkit/corpus.hpp"
#include "testkit/fake_programs.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "widget_lookup.hpp"
#include "workflows/print/print_jobs.hpp"
#include "workflows/print/print_workflow.hpp"

namespace vl::desktop {
namespace {

namespace fs = std::filesystem;

using testkit::read_text;

const a11y::Node* node_of(const App& app, const std::string& role, const std::string& label);

// A two-page document copied into a folder of its own, open in the app,
// with fake CUPS programs first on PATH: lpstat lists what it is given,
// lp records its argument vector one per line, after waiting (up to a
// minute) while the file hold() names exists.
class PrintFlow : public ::testing::Test {
 protected:
  void open(const std::string& lpstat_printers, const std::string& default_printer) {
    fake_.install("lpstat", "case \"$1\" in\n-e) printf '" + lpstat_printers +
                                "' ;;\n-d) echo 'system default destination: " + default_printer + "' ;;\nesac\n");
    fake_.install("lp", "i=0; while [ -e '" + hold().string() +
                            "' ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n"
                            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                            (fake_.folder() / "lp.argv").string() + "\necho 'request id is Office-1 (1 file(s))'\n");
    fs::copy_file(testkit::corpus_dir() / "pdfjs__two_pages.pdf", document());
    test::open_file(app_, document().string());
    pump();
  }
  fs::path hold() const { return fake_.folder() / "lp.hold"; }
  fs::path document() const { return dir_ / "pdfjs__two_pages.pdf"; }
  fs::path print_file() const { return dir_ / "pdfjs__two_pages (print).pdf"; }
  print_ui::PrintSettings& print_settings() { return app_.unit<PrintDialog>().state(); }
  void pump() {
    shell_.request_repaint();
    shell_.pump_until_idle(app_);
  }
  // Opens the dialog and waits for its printer listing.
  void open_dialog() {
    ASSERT_TRUE(app_.run_command("print.dialog").ok());
    for (int frame = 0; frame < 2000 && print_settings().printers_loading; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pump();
    }
    ASSERT_FALSE(print_settings().printers_loading);
    ASSERT_TRUE(app_.dialog() == Dialog{DialogKind::Print});
  }
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> id = button(app_, label);
    ASSERT_TRUE(id) << "no enabled button " << label;
    shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, *id}});
    pump();
  }
  std::string wait_for_notice(const std::string& start) {
    // Generous: the job runs a child process, which a loaded machine delays.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (app_.notice() && app_.notice()->text.rfind(start, 0) == 0) return app_.notice()->text;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      pump();
    }
    return app_.notice() ? app_.notice()->text : "";
  }

  testkit::ScratchDir dir_;
  testkit::FakePrograms fake_;
  shell::TestShell shell_;
  App app_{register_units};
};

TEST_F(PrintFlow, SaveAsPdfAsksWhereToWriteThePrintReadyFile) {
  VL_SKIP_WITHOUT_CORPUS();
  open("", "");
  open_dialog();
  EXPECT_EQ(print_settings().printer, std::nullopt) << "no printers: Save as PDF";
  EXPECT_FALSE(button(app_, "Properties\u2026"));
  print_settings().layout_mode = print_ui::LayoutMode::Multiple;  // two pages on one sheet
  // The preview gets both pages' images, at most at the size it draws them.
  const print_ui::PreviewImages& preview = preview_of(app_.documents()[0]);
  for (int frame = 0; frame < 2000 && !(preview.find(0) && preview.find(1)); ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pump();
  }
  ASSERT_TRUE(preview.find(0) && preview.find(1));
  EXPECT_LE(preview.find(0)->height, 357u) << "no larger than the preview's 356-point sheet";
  click("Save as PDF");
  EXPECT_FALSE(app_.dialog());
  pump();
  EXPECT_FALSE(preview.find(0)) << "the preview's images go with the dialog";
  // Nothing is written before the save dialog answers; it proposes the
  // print file beside the document.
  EXPECT_FALSE(fs::exists(print_file()));
  ASSERT_EQ(test::save_request(app_), app_.documents()[0].id);
  EXPECT_EQ(test::save_request_path(app_), print_file().string());
  test::answer_choice<SaveChoice>(app_, print_file());
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Saved the print-ready PDF to " + print_file().string());
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", print_file().string()}, {.seconds = 60});
  EXPECT_TRUE(check.ok()) << check.describe();
  const testkit::ProcessResult pages =
      testkit::run_tool({"qpdf", "--show-npages", print_file().string()}, {.seconds = 60});
  EXPECT_EQ(pages.out, "1\n");

  EXPECT_FALSE(app_.engine().document(app_.documents()[0].id)->changed()) << "the document itself is untouched";

  // Cancelling the save dialog writes nothing; a path that can't be
  // written is reported.
  const std::string first = read_text(print_file());
  print_settings().layout_mode = print_ui::LayoutMode::Size;
  open_dialog();
  click("Save as PDF");
  test::answer_choice<SaveChoice>(app_, std::nullopt);
  EXPECT_FALSE(test::save_request(app_));
  EXPECT_EQ(read_text(print_file()), first);
  open_dialog();
  click("Save as PDF");
  test::answer_choice<SaveChoice>(app_, dir_ / "missing" / "out.pdf");
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text.rfind("Could not save: ", 0), 0u) << app_.notice()->text;
  EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

// The driver's preferences cannot be opened here: the reason stands under
// the printer rows, and nothing else changes.
TEST_F(PrintFlow, PrinterPreferencesSayWhyTheyDoNotOpen) {
  VL_SKIP_WITHOUT_CORPUS();
  open("Office\\n", "Office");
  open_dialog();
  ASSERT_EQ(print_settings().printer, "Office");
  click("Properties\u2026");
  ASSERT_TRUE(print_settings().preferences_error);
  EXPECT_TRUE(shows_label(app_, "Couldn't open the printer's preferences: " + *print_settings().preferences_error));
  EXPECT_EQ(print_settings().printer, "Office");
  EXPECT_TRUE(app_.dialog() == Dialog{DialogKind::Print});
}

// A print file that cannot be written there: the notice says so and what
// stood at that path stays as it was.
TEST_F(PrintFlow, APrintFileThatCannotBeWrittenLeavesThePathAsItWas) {
  VL_SKIP_WITHOUT_CORPUS();
  open("", "");
  open_dialog();
  click("Save as PDF");
  ASSERT_TRUE(test::save_request(app_));
  const fs::path taken = dir_ / "taken.pdf";  // a folder of that name
  fs::create_directory(taken);
  ASSERT_TRUE(testkit::write_file(taken / "kept.txt", base::as_bytes("kept")));
  test::answer_choice<SaveChoice>(app_, taken);
  ASSERT_TRUE(app_.notice());
  EXPECT_EQ(app_.notice()->text, "Couldn't write taken.pdf: not a regular file");
  EXPECT_TRUE(fs::is_directory(taken));
  EXPECT_EQ(read_text(taken / "kept.txt"), "kept");
}

TEST_F(PrintFlow, PrintSpoolsToTheChosenPrinterWithItsNameAsOneArgument) {
  VL_SKIP_WITHOUT_CORPUS();
  open("Label\\nOffice\\n-d rogue\\n", "Office");
  open_dialog();
  EXPECT_EQ(print_settings().printer, "Office") << "the default printer is chosen";
  print_settings().copies = 2;
  print_settings().duplex = print::Duplex::LongEdge;
  pump();
  // Held, so that the job is still running when the notice is read.
  ASSERT_TRUE(testkit::write_file(hold(), base::as_bytes("")));
  click("Print");
  EXPECT_EQ(app_.notice()->text, "Sending to Office\u2026");
  fs::remove(hold());
  EXPECT_EQ(wait_for_notice("Sent to"), "Sent to Office: spooled 2 sheet(s)");
  const std::string argv = read_text(fake_.folder() / "lp.argv");
  // The sheets' paper is asked for as well.
  EXPECT_EQ(
      argv.substr(0, argv.rfind("-t\n")),
      "-d\nOffice\n-n\n2\n-o\ncollate=true\n-o\nsides=two-sided-long-edge\n-o\nmedia=Letter\n-o\nPageSize=Letter\n");
  EXPECT_NE(argv.find("-t\npdfjs__two_pages.pdf\n"), std::string::npos) << argv;

  // A printer whose name looks like options stays the value of -d.
  open_dialog();
  print_settings().printer = "-d rogue";
  pump();
  click("Print");
  EXPECT_EQ(wait_for_notice("Sent to"), "Sent to -d rogue: spooled 2 sheet(s)");
  EXPECT_EQ(read_text(fake_.folder() / "lp.argv").rfind("-d\n-d rogue\n-n\n2\n", 0), 0u)
      << "copies stay between openings";
}

// "Printer options…" lists what lpoptions says the driver offers, one
// combo an option showing its default; a choice other than the default
// goes to lp as -o KEY=VALUE, the default and a reset send nothing.
TEST_F(PrintFlow, PrinterOptionsListTheDriversChoicesAndGoToLp) {
  VL_SKIP_WITHOUT_CORPUS();
  fake_.install("lpoptions",
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + (fake_.folder() / "lpoptions.argv").string() +
                    "\nprintf 'PageSize/Media Size: *Letter A4\\nInputSlot/Media Source: *Auto Tray2\\n'\n");
  open("Office\\n-o rogue\\n", "Office");
  open_dialog();
  EXPECT_FALSE(node_of(app_, "ComboBox", "Media Size"));
  click("Printer options\u2026");
  for (int frame = 0; frame < 2000 && !print_settings().driver_options; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pump();
  }
  ASSERT_TRUE(print_settings().driver_options);
  EXPECT_EQ(read_text(fake_.folder() / "lpoptions.argv"), "-p\nOffice\n-l\n");
  EXPECT_TRUE(shows_label(app_, "Printer properties"));
  const a11y::Node* size = node_of(app_, "ComboBox", "Media Size");
  const a11y::Node* source = node_of(app_, "ComboBox", "Media Source");
  ASSERT_TRUE(size && source);
  EXPECT_EQ(size->value, "Letter");
  EXPECT_EQ(source->value, "Auto");
  EXPECT_FALSE(button(app_, "Reset to printer defaults")) << "nothing chosen yet";

  const auto pick = [&](const std::string& combo, const std::string& choice) {
    shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, node_of(app_, "ComboBox", combo)->id}});
    pump();
    const a11y::Node* option = node_of(app_, "Option", choice);
    ASSERT_TRUE(option) << choice;
    shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, option->id}});
    pump();
  };
  pick("Media Size", "A4");
  pick("Media Source", "Tray2");
  EXPECT_EQ(node_of(app_, "ComboBox", "Media Size")->value, "A4");
  pick("Media Source", "Auto");  // the default again: not sent
  EXPECT_EQ(print_settings().driver_values, (std::map<std::string, std::string>{{"PageSize", "A4"}}));
  click("Print");
  EXPECT_EQ(wait_for_notice("Sent to"), "Sent to Office: spooled 2 sheet(s)");
  const std::string argv = read_text(fake_.folder() / "lp.argv");
  EXPECT_NE(argv.find("-o\nPageSize=A4\n-t\n"), std::string::npos) << argv;
  EXPECT_EQ(argv.find("InputSlot"), std::string::npos) << argv;

  // Reset sends nothing of the driver's; Done closes the frame.
  open_dialog();
  click("Printer options\u2026");
  ASSERT_TRUE(shows_label(app_, "Printer properties")) << "listed once for the printer";
  click("Reset to printer defaults");
  EXPECT_TRUE(print_settings().driver_values.empty());
  click("Done");
  EXPECT_FALSE(shows_label(app_, "Printer properties"));

  // Another printer's options are its own, asked with its name as one
  // argument.
  print_settings().printer = "-o rogue";
  pump();
  click("Printer options\u2026");
  for (int frame = 0; frame < 2000 && print_settings().driver_options_printer != "-o rogue"; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pump();
  }
  EXPECT_EQ(read_text(fake_.folder() / "lpoptions.argv"), "-p\n-o rogue\n-l\n");
}

// Two jobs under way at once each report their own printer, in the order
// they end: lp here waits while a file named for its printer exists.
TEST_F(PrintFlow, TwoJobsEachReportTheirOwnPrinterWhenDone) {
  VL_SKIP_WITHOUT_CORPUS();
  open("Office\\nLabel\\n", "Office");
  const fs::path holds = fake_.folder();
  fake_.install("lp", "while [ \"$1\" != -d ]; do shift; done; i=0\nwhile [ -e '" + holds.string() +
                          "/hold.'\"$2\" ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n");
  for (const char* printer : {"Office", "Label"}) {
    ASSERT_TRUE(testkit::write_file(holds / (std::string("hold.") + printer), base::as_bytes("")));
    open_dialog();
    print_settings().printer = printer;
    pump();
    click("Print");
    EXPECT_EQ(app_.notice()->text, std::string("Sending to ") + printer + "\u2026");
  }
  fs::remove(holds / "hold.Label");
  EXPECT_EQ(wait_for_notice("Sent to"), "Sent to Label: spooled 2 sheet(s)");
  fs::remove(holds / "hold.Office");
  EXPECT_EQ(wait_for_notice("Sent to Office"), "Sent to Office: spooled 2 sheet(s)");
}

// A printer without options of its own says so.
TEST_F(PrintFlow, APrinterWithoutOptionsSaysSo) {
  VL_SKIP_WITHOUT_CORPUS();
  fake_.install("lpoptions", "exit 0\n");
  open("Office\\n", "Office");
  open_dialog();
  click("Printer options\u2026");
  for (int frame = 0; frame < 2000 && !print_settings().driver_options; ++frame) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pump();
  }
  EXPECT_TRUE(shows_label(app_, "This printer offers no settings of its own."));
  EXPECT_FALSE(button(app_, "Reset to printer defaults"));
}

// A lister and a spooler whose threads end without a result: the dialog
// stops looking for printers and keeps the list it had; the job is
// reported as stopped.
TEST_F(PrintFlow, ThreadsThatEndWithoutAResultAreReportedNotWaitedFor) {
  VL_SKIP_WITHOUT_CORPUS();
  open("Office\\n", "Office");
  open_dialog();
  ASSERT_EQ(print_settings().printers.size(), 1u);
  app_.unit<PrintWorkflow>().set_jobs(std::make_unique<print_ui::PrintJobs>(
      []() -> std::vector<print::Printer> { throw std::runtime_error("no spooler"); },
      [](base::ByteVec, print::PrintJob) -> base::Result<std::string, std::string> {
        throw std::runtime_error("lost");
      }));
  open_dialog();
  EXPECT_EQ(print_settings().printers.size(), 1u) << "the list shown stays";
  EXPECT_EQ(print_settings().printer, "Office");
  click("Print");
  EXPECT_EQ(wait_for_notice("the print"), print_ui::kJobStopped);
}

// Every choice of the record shows the label its number stands for: the
// combos read their value, the radio buttons are the chosen one.
TEST_F(PrintFlow, EachChoiceNumberShowsItsLabel) {
  VL_SKIP_WITHOUT_CORPUS();
  open("", "");
  open_dialog();
  using print_ui::PrintSettings;
  struct Case {
    const char* role;
    void (*set)(PrintSettings&, std::uint8_t);
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"ComboBox",
       [](PrintSettings& s, std::uint8_t v) { s.duplex = static_cast<print::Duplex>(v); },
       {"Off", "Flip on long edge", "Flip on short edge"}},
      {"ComboBox",
       [](PrintSettings& s, std::uint8_t v) { s.paper = v; },
       {"US Letter", "US Legal", "Tabloid", "A3", "A4", "A5"}},
      {"RadioButton",
       [](PrintSettings& s, std::uint8_t v) { s.page_choice = static_cast<print_ui::PageChoice>(v); },
       {"All", "Current page", "Pages"}},
      {"ComboBox",
       [](PrintSettings& s, std::uint8_t v) { s.subset = static_cast<print::Subset>(v); },
       {"All pages in range", "Odd pages only", "Even pages only"}},
      {"RadioButton",
       [](PrintSettings& s, std::uint8_t v) { s.size_choice = static_cast<print_ui::SizeChoice>(v); },
       {"Fit", "Actual size", "Shrink oversized pages", "Custom scale:"}},
      {"ComboBox",
       [](PrintSettings& s, std::uint8_t v) {
         s.layout_mode = print_ui::LayoutMode::Multiple, s.page_order = static_cast<print::PageOrder>(v);
       },
       {"Horizontal", "Horizontal reversed", "Vertical", "Vertical reversed", "Cut and stack"}},
      {"ComboBox",
       [](PrintSettings& s, std::uint8_t v) {
         s.layout_mode = print_ui::LayoutMode::Booklet, s.booklet_subset = static_cast<print::BookletSides>(v);
       },
       {"Both sides", "Front side only", "Back side only"}},
      {"ComboBox",
       [](PrintSettings& s, std::uint8_t v) {
         s.layout_mode = print_ui::LayoutMode::Booklet, s.binding = static_cast<print::Binding>(v);
       },
       {"Left", "Right"}},
      {"RadioButton",
       [](PrintSettings& s, std::uint8_t v) { s.orientation = static_cast<print::Orientation>(v); },
       {"Auto portrait/landscape", "Portrait", "Landscape"}},
      {"ComboBox",
       [](PrintSettings& s, std::uint8_t v) { s.content = static_cast<print::Content>(v); },
       {"Document", "Document and markups", "Document and stamps", "Form fields only"}},
  };
  const auto shown = [&](const std::string& role, const std::string& label) {
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role != role) continue;
      if (role == "ComboBox" && node.value == label) return true;
      if (role == "RadioButton" && node.label == label && node.value == "true") return true;
    }
    return false;
  };
  for (const Case& c : cases) {
    for (std::size_t value = 0; value < c.labels.size(); ++value) {
      c.set(print_settings(), static_cast<std::uint8_t>(value));
      pump();
      EXPECT_TRUE(shown(c.role, c.labels[value])) << value << " " << c.labels[value];
    }
  }
  // The tabs are the layout modes in their order.
  const std::vector<std::string> tabs = {"Size", "Poster", "Multiple", "Booklet"};
  for (std::size_t mode = 0; mode < tabs.size(); ++mode) {
    print_settings().layout_mode = static_cast<print_ui::LayoutMode>(mode);
    pump();
    const a11y::Node* tab = nullptr;
    for (const auto& [id, node] : app_.tree().nodes) {
      if (node.role == "Tab" && node.label == tabs[mode]) tab = &node;
    }
    ASSERT_TRUE(tab) << tabs[mode];
    EXPECT_TRUE(tab->selected.value_or(false)) << tabs[mode];
  }
}

// The node of that role and label the last frame drew.
const a11y::Node* node_of(const App& app, const std::string& role, const std::string& label) {
  for (const auto& [id, node] : app.tree().nodes) {
    if (node.role == role && node.label == label) return &node;
  }
  return nullptr;
}

TEST_F(PrintFlow, SectionHeadingsTabsAndPillButtons) {
  VL_SKIP_WITHOUT_CORPUS();
  open("", "");
  open_dialog();
  for (const char* heading : {"PAGES TO PRINT", "PAGE SIZING & HANDLING", "COMMENTS & FORMS"}) {
    EXPECT_TRUE(shows_label(app_, heading)) << heading;
  }
  // One tab selected, the layout mode's; a click on another chooses it and
  // goes back to the first sheet.
  for (const char* tab : {"Size", "Poster", "Multiple", "Booklet"}) {
    const a11y::Node* node = node_of(app_, "Tab", tab);
    ASSERT_TRUE(node) << tab;
    EXPECT_EQ(node->selected, std::string(tab) == "Size") << tab;
  }
  print_settings().sheet_index = 1;
  shell_.send({shell::WidgetAction{shell::WidgetActionKind::Click, node_of(app_, "Tab", "Booklet")->id}});
  pump();
  EXPECT_EQ(print_settings().layout_mode, print_ui::LayoutMode::Booklet);
  EXPECT_EQ(print_settings().sheet_index, 0u);
  EXPECT_TRUE(node_of(app_, "Tab", "Booklet")->selected.value_or(false));
  EXPECT_FALSE(node_of(app_, "Tab", "Size")->selected.value_or(true));
  // The primary button at the right end of the bar, Cancel before it, both
  // 28 high; the sheet drawn inside the preview.
  const a11y::Node* primary = node_of(app_, "Button", "Save as PDF");
  const a11y::Node* cancel = node_of(app_, "Button", "Cancel");
  ASSERT_TRUE(primary && cancel);
  EXPECT_LT((*cancel->rect)[2], (*primary->rect)[0]);
  EXPECT_FLOAT_EQ((*primary->rect)[3] - (*primary->rect)[1], 28);
  const a11y::Node* dialog = node_of(app_, "Image", "Print dialog");
  const a11y::Node* sheet = node_of(app_, "Image", "Sheet preview");
  ASSERT_TRUE(dialog && sheet);
  EXPECT_GT((*sheet->rect)[0], (*dialog->rect)[0] + 470) << "right of the settings column";
  EXPECT_LT((*sheet->rect)[2], (*dialog->rect)[2]);
  click("Cancel");
  EXPECT_FALSE(app_.dialog());
}

bool inside(const std::array<float, 4>& inner, const std::array<float, 4>& outer) {
  return inner[0] >= outer[0] - 0.5f && inner[1] >= outer[1] - 0.5f && inner[2] <= outer[2] + 0.5f &&
         inner[3] <= outer[3] + 0.5f;
}

std::string text_of(const std::array<float, 4>& r) {
  return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," + std::to_string(r[3]);
}

// In a window too small for the whole dialog at a large interface scale,
// the dialog keeps inside the window with its buttons in sight at the
// bottom right, the body scrolling above them; the preview narrows beside
// the settings, or goes under them where even that leaves it too little.
TEST_F(PrintFlow, TheDialogFitsASmallWindowWithItsButtonsInSight) {
  VL_SKIP_WITHOUT_CORPUS();
  open("", "");
  struct Case {
    shell::Size window;
    const char* scale;
    bool beside;  // the preview right of the settings column
  };
  for (const Case& c : {Case{{1440, 920}, "200", true}, Case{{900, 600}, "100", true}, Case{{900, 600}, "150", false},
                        Case{{1440, 920}, "300", false}}) {
    SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height) + " at " + c.scale + " %");
    shell_.set_inner_size(c.window);
    ASSERT_TRUE(app_.apply_setting_override("ui-scale", c.scale).ok());
    open_dialog();
    pump();
    const float scale = std::stof(c.scale) / 100;
    const std::array<float, 4> window{0, 0, static_cast<float>(c.window.width), static_cast<float>(c.window.height)};
    const a11y::Node* dialog = node_of(app_, "Image", "Print dialog");
    const a11y::Node* primary = node_of(app_, "Button", "Save as PDF");
    const a11y::Node* cancel = node_of(app_, "Button", "Cancel");
    const a11y::Node* sheet = node_of(app_, "Image", "Sheet preview");
    ASSERT_TRUE(dialog && primary && cancel && sheet);
    EXPECT_TRUE(inside(*dialog->rect, window)) << text_of(*dialog->rect);
    for (const a11y::Node* button : {primary, cancel}) {
      EXPECT_TRUE(inside(*button->rect, *dialog->rect))
          << *button->label << " " << text_of(*button->rect) << " in " << text_of(*dialog->rect);
    }
    EXPECT_LT((*cancel->rect)[2], (*primary->rect)[0]);
    EXPECT_GT((*primary->rect)[2], (*dialog->rect)[2] - 40 * scale) << "at the right end";
    EXPECT_GT((*primary->rect)[3], (*dialog->rect)[3] - 40 * scale) << "at the bottom";
    EXPECT_GE((*sheet->rect)[0], (*dialog->rect)[0]);
    EXPECT_LE((*sheet->rect)[2], (*dialog->rect)[2]);
    EXPECT_EQ((*sheet->rect)[0] > (*dialog->rect)[0] + 470 * scale, c.beside) << text_of(*sheet->rect);
    click("Save as PDF");
    EXPECT_FALSE(app_.dialog());
    ASSERT_EQ(test::save_request(app_), app_.documents()[0].id);
    test::answer_choice<SaveChoice>(app_, std::nullopt);
  }
}

TEST_F(PrintFlow, SettingsThatCannotPrintKeepTheButtonDisabled) {
  VL_SKIP_WITHOUT_CORPUS();
  open("", "");
  open_dialog();
  print_settings().page_choice = print_ui::PageChoice::Pages;
  print_settings().range_text = "5-2,0,999999";
  pump();
  EXPECT_FALSE(button(app_, "Save as PDF"));
  bool message_shown = false;
  for (const auto& [id, node] : app_.tree().nodes) {
    message_shown |= node.role == "Label" && node.label == "page 5 is out of range (1\u20132)";
  }
  EXPECT_TRUE(message_shown);
  click("Cancel");
  EXPECT_FALSE(app_.dialog());
  EXPECT_FALSE(fs::exists(print_file()));
}

TEST_F(PrintFlow, ALongMessageWrapsInsideThePreview) {
  VL_SKIP_WITHOUT_CORPUS();
  open("", "");
  open_dialog();
  print_settings().layout_mode = print_ui::LayoutMode::Multiple;
  print_settings().page_order = print::PageOrder::CutAndStack;
  print_settings().duplex = print::Duplex::LongEdge;
  pump();
  const a11y::Node* message = node_of(app_, "Label", "Cut and stack needs Two-sided: Off. Print single-sided sheets.");
  const a11y::Node* dialog = node_of(app_, "Image", "Print dialog");
  ASSERT_TRUE(message && message->rect && dialog && dialog->rect);
  const auto& r = *message->rect;
  // Inset 16 either side of the preview's 320; a line of the toolkit's text
  // is 13 high, so a wrapped message is more than one.
  EXPECT_LE(r[2] - r[0], print_ui::kPreviewWidth - 32);
  EXPECT_GE(r[3] - r[1], 2 * 13.0f);
  EXPECT_LE(r[2], (*dialog->rect)[2]);
  click("Cancel");
}

}  // namespace
}  // namespace vl::desktop
