// What a console run asks of the window: printing opens one print dialog
// however often it was asked, a page request moves that document's view,
// addresses go through the link prompt as a link's do, a form is never
// submitted, and the last alert is the notice.
#include <gtest/gtest.h>

#include <string>

#include "desktop/canvas/canvas.hpp"
#include "desktop/requests/print.hpp"
#include "desktop/requests/prompts.hpp"
#include "dialogs/js_console/js_console_dialog.hpp"
#include "dialogs/js_console/script_outcome.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "dialogs/print/print_dialog.hpp"
#include "engine/engine.hpp"
#include "support/unit_harness.hpp"
#include "testkit/small_pdfs.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

struct ScriptOutcomes : ::testing::Test {
  void SetUp() override {
    h.ctx().requests().answer<ListPrinters>([this](Ctx&, const ListPrinters&) { ++listings; });
    const auto opened = h.open("three.pdf", testkit::pdf(testkit::document("", 3)));
    ASSERT_TRUE(opened);
    id = *opened;
    ASSERT_TRUE(h.run("tools.js_console").ok());
    h.frame();
  }
  // Typed into the console and run with its button.
  void run(const std::string& script) {
    console->input() = script;
    const std::optional<a11y::NodeId> run_button = enabled_widget(h.tree(), "Button", "Run");
    ASSERT_TRUE(run_button);
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *run_button}});
  }
  std::string notice() const { return h.notice() ? h.notice()->text : std::string(); }
  std::uint64_t page() { return h.active_view()->canvas.current_page; }

  test::UnitHarness h;
  JsConsoleDialog* console = h.add<JsConsoleDialog>();
  PrintDialog* print = h.add<PrintDialog>();
  LinkConfirmPrompt* prompt = h.add<LinkConfirmPrompt>();
  engine::DocumentId id{};
  int listings = 0;
};

TEST_F(ScriptOutcomes, AHundredPrintsOpenOnePrintDialogAndTheAlertStaysTheNotice) {
  run("for (var i = 0; i < 100; i++) this.print(); app.alert('sent to print')");
  EXPECT_EQ(h.dialog(), DialogKind::Print);
  EXPECT_EQ(listings, 1);
  EXPECT_EQ(notice(), "sent to print");
  EXPECT_FALSE(h.engine().document(id)->undo_label());
}

TEST_F(ScriptOutcomes, PagesAndAddressesAreHandledInOrder) {
  run("pageNum = 2");
  EXPECT_EQ(page(), 2u);
  EXPECT_EQ(console->output().lines().back(), "2");
  // Only the first address waits; a second one asked meanwhile is dropped.
  run("app.launchURL('https://example.org/a'); app.launchURL('https://example.org/b'); pageNum = 0");
  ASSERT_TRUE(prompt->pending());
  EXPECT_EQ(prompt->pending()->address, "https://example.org/a");
  EXPECT_EQ(prompt->pending()->source, LinkSource::Script);
  EXPECT_EQ(page(), 0u);
  prompt->answer(h.ctx(), false);
  // The console stepped aside for the question and shows again.
  h.frame();
  // A refused address is a notice, and what follows it still runs.
  run("app.launchURL('file:///etc/passwd'); pageNum = 1");
  EXPECT_FALSE(prompt->pending());
  EXPECT_TRUE(notice().starts_with("A script in this document tried to open an address Vellarin won't open: "))
      << notice();
  EXPECT_EQ(page(), 1u);
}

TEST_F(ScriptOutcomes, ASubmittedFormSendsNothingAndSaysSo) {
  const struct {
    const char* script;
    const char* address;
  } rows[] = {
      {"submitForm({ cURL: 'https://example.org/submit' })", "https://example.org/submit"},
      {"this.submitForm('mailto:forms@example.org')", "mailto:forms@example.org"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.script);
    run(row.script);
    EXPECT_FALSE(prompt->pending());
    EXPECT_EQ(notice(), std::string("The form asks to be submitted to ") + row.address +
                            "; Vellarin doesn't send form data. Save the document to keep your entries.");
    EXPECT_EQ(h.dialog(), DialogKind::JsConsole);
  }
}

TEST_F(ScriptOutcomes, APageRequestForADocumentWithoutATabIsDropped) {
  ConsoleOutput output;
  js::ScriptOutcome outcome;
  outcome.actions = {js::GoToPage{2}};
  apply_script_outcome(h.ctx(), output, id + 100, outcome);
  EXPECT_EQ(page(), 0u);
  outcome.console_lines = {"one", "two"};
  apply_script_outcome(h.ctx(), output, id, outcome);
  EXPECT_EQ(page(), 2u);
  EXPECT_EQ(output.lines(), (std::deque<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace vl::desktop
