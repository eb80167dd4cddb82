// The JavaScript Console: its output keeps to its line and byte budget and
// says when older lines went; a run changes the active document's fields
// as one undo step and writes the script's lines, errors and result. A
// field's script runs for its field, writes to the same output and shows
// its failures as the notice with the field's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <string>

#include "desktop/requests/scripts.hpp"
#include "dialogs/js_console/js_console_dialog.hpp"
#include "forms/read_fields.hpp"
#include "platform/whole_file.hpp"
#include "support/unit_harness.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

using Lines = std::deque<std::string>;

// The sum covers the texts of the lines alone and adds nothing for line ends; output.bytes() is
// held to the same count, with the top line about removed lines included.
std::size_t sum_bytes(const Lines& lines) {
  return std::accumulate(lines.begin(), lines.end(), std::size_t{0},
                         [](std::size_t sum, const std::string& line) { return sum + line.size(); });
}

// Each row fills a fresh output and checks both limits after the last append. Once anything is
// removed, the line that says so takes one of the 5000 places: of 5001 numbered lines, 4999 stay
// below it.
TEST(ConsoleOutputCap, KeepsTheNewestLinesWithinBothLimitsAndSaysSo) {
  constexpr std::size_t kKiB = 1024;
  const std::string removed(ConsoleOutput::kRemoved);
  const struct {
    const char* name;
    std::size_t count;
    std::size_t line_bytes;  // 0: the line's number as its text
    std::size_t kept;        // lines after the last append, the top line included
    bool trimmed;
  } rows[] = {
      {"at the line limit", 5000, 0, 5000, false},
      {"one line over", 5001, 0, 5000, true},
      {"far over", 12000, 0, 5000, true},
      {"at the byte limit", 4, 256 * kKiB, 4, false},
      {"over the byte limit", 3, 400 * kKiB, 3, true},
      {"one line bigger than the budget", 2, 2048 * kKiB, 2, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ConsoleOutput output;
    for (std::size_t i = 0; i < row.count; ++i) {
      // The letter changes from line to line, so of three lines of 400 KiB the first is all 'a'
      // and the last all 'c', and a wrong line at the end is noticed.
      output.append(row.line_bytes ? std::string(row.line_bytes, static_cast<char>('a' + i % 26)) : std::to_string(i));
    }
    const Lines& lines = output.lines();
    // An assertion, because front() and back() below need a line to read.
    ASSERT_EQ(lines.size(), row.kept);
    EXPECT_LE(lines.size(), ConsoleOutput::kMaxLines);
    EXPECT_EQ(output.bytes(), sum_bytes(lines));
    EXPECT_LE(output.bytes(), ConsoleOutput::kMaxBytes);
    EXPECT_EQ(lines.front() == removed, row.trimmed);
    // The newest line is always the last one, whole when it fits.
    const std::string newest = row.line_bytes
                                   ? std::string(row.line_bytes, static_cast<char>('a' + (row.count - 1) % 26))
                                   : std::to_string(row.count - 1);
    // The newest line shares the byte budget with the top line, so it stays whole only when both
    // fit together: 400 KiB does, 2048 KiB does not.
    if (newest.size() + removed.size() <= ConsoleOutput::kMaxBytes) {
      EXPECT_EQ(lines.back(), newest);
    } else {
      // A line too big for the budget is cut to fill it exactly. Its letters take one byte each,
      // so no character boundary can shorten it further.
      EXPECT_EQ(output.bytes(), ConsoleOutput::kMaxBytes);
      EXPECT_TRUE(newest.ends_with(lines.back()));
    }
    // The lines kept are the newest ones, in order.
    if (!row.line_bytes && row.trimmed) {
      // lines[0] is the top line, so the oldest kept number is at 1. For 5001 lines that is 5001 -
      // 4999 = "2", as "0" and "1" went; for 12000 it is "7001".
      EXPECT_EQ(lines[1], std::to_string(row.count - (row.kept - 1)));
    }
    output.clear();
    output.append("again");
    // Clearing also forgets that lines were removed: the next line stands alone, without the top
    // line.
    EXPECT_EQ(output.lines(), Lines{"again"});
  }
}

TEST(ConsoleOutputCap, AnOverlongLineIsCutOnACharacterBoundary) {
  ConsoleOutput output;
  // The cut falls just after the first byte of a two-byte letter.
  std::string line(ConsoleOutput::kMaxBytes + 1, 'x');
  // The index of the first byte kept if the tail filled the budget exactly. The line is one byte
  // over the limit, so this is the size of kRemoved plus 1.
  const std::size_t cut = line.size() - (ConsoleOutput::kMaxBytes - ConsoleOutput::kRemoved.size());
  line[cut - 1] = '\xcf';
  line[cut] = '\x80';
  output.append(line);
  ASSERT_EQ(output.lines().size(), 2u);
  EXPECT_EQ(output.lines().front(), ConsoleOutput::kRemoved);
  const std::string& kept = output.lines().back();
  ASSERT_FALSE(kept.empty());
  // In UTF-8 the second and later bytes of a character have 10 as their top two bits. A cut by
  // bytes alone would begin with the 0x80 set above and fail here.
  EXPECT_NE(static_cast<unsigned char>(kept.front()) & 0xC0, 0x80);
  // Not an equality as for the one-byte letters above: leaving out the half letter puts the total
  // a little under the limit.
  EXPECT_LE(output.bytes(), ConsoleOutput::kMaxBytes);
}

// Every test starts with the form open and the dialog added to the harness but not shown; a test
// that needs it on screen runs tools.js_console first.
struct JsConsoleFlow : ::testing::Test {
  void SetUp() override {
    const std::filesystem::path form = std::filesystem::path(VL_CORPUS_DIR) / "qpdf__field-types.pdf";
    // A skip in SetUp also keeps the test body from running, so a machine without the corpus
    // reports skipped tests and not failed ones.
    if (!std::filesystem::exists(form)) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
    auto bytes = platform::read_whole_file(form);
    ASSERT_TRUE(bytes.ok());
    const auto opened = h.open("field-types.pdf", bytes.value());
    ASSERT_TRUE(opened);
    id = *opened;
  }
  // Finds only an enabled widget, so a disabled button fails the test. The assertion leaves just
  // this helper; the calling test goes on.
  void click(const std::string& label) {
    const std::optional<a11y::NodeId> widget = enabled_widget(h.tree(), "Button", label);
    ASSERT_TRUE(widget) << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *widget}});
  }
  // The value of the named field as the file now holds it.
  std::string field_value(std::string_view name) {
    // Read from the engine's parsed document and not from the dialog, so it shows what a run or an
    // undo really left in the file. A field with no value and one with an empty value both give
    // "".
    const auto file = h.engine().parsed_document(id);
    EXPECT_TRUE(file.ok());
    for (const forms::Field& field : forms::read_fields(*file.value())) {
      if (field.name == name) return field.value.empty() ? std::string() : field.value.front();
    }
    // A misspelt name must fail, as the "" returned next would pass for an empty field.
    ADD_FAILURE() << "no field " << name;
    return {};
  }
  // Puts the script into the input directly, without key events, then presses the real button,
  // which must be enabled.
  void run(const std::string& script) {
    dialog->input() = script;
    click("Run");
  }

  // Must stay declared before the dialog: members are initialized in this order, and the dialog's
  // initializer calls h.add.
  test::UnitHarness h;
  JsConsoleDialog* dialog = h.add<JsConsoleDialog>();
  engine::DocumentId id{};
};

TEST_F(JsConsoleFlow, ARunChangesTheFieldAsOneUndoStepAndPrintsItsLines) {
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  ASSERT_EQ(h.dialog(), DialogKind::JsConsole);
  EXPECT_TRUE(shows_label(h.tree(), "Output appears here."));
  ASSERT_EQ(field_value("text"), "");
  const std::string script = "this.getField(\"text\").value = \"x\"; console.println(1+1)";
  run(script);
  EXPECT_EQ(h.dialog(), DialogKind::JsConsole);
  // A run first writes the script after "> ". The last call, println, gives no result line of its
  // own, while the plain expression 6 * 7 in the next test does.
  EXPECT_EQ(dialog->output().lines(), (Lines{"> " + script, "2"}));
  EXPECT_TRUE(shows_label(h.tree(), "2"));
  EXPECT_EQ(dialog->input(), script);
  EXPECT_EQ(field_value("text"), "x");
  // One step takes the change back, and there is none before it.
  const auto undone = h.engine().undo(id);
  ASSERT_TRUE(undone.ok());
  EXPECT_EQ(undone.value(), "Run JavaScript");
  EXPECT_EQ(field_value("text"), "");
  // No label means nothing is left to undo, so the run added exactly one step and opening the file
  // added none.
  EXPECT_FALSE(h.engine().document(id)->undo_label());
}

TEST_F(JsConsoleFlow, FailuresAndResultsAreWrittenBelowTheScript) {
  const struct {
    const char* script;
    Lines after;  // the lines after "> " and the script; "Error: " alone: any message
  } rows[] = {
      {"console.println('a'); console.println('b'); throw new Error('stop')", {"a", "b", "Error: "}},
      {"6 * 7", {"42"}},
      {"for (;;) {}", {"Error: "}},
      {"   ", {}},
  };
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.script);
    // All rows share one console, so the lines of the row before must go. In the first row the
    // output is still empty and the button must be enabled even then.
    click("Clear");
    run(row.script);
    const Lines& lines = dialog->output().lines();
    // A script of blanks writes nothing at all, not even the "> " line.
    if (row.after.empty()) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), row.after.size() + 1);
    EXPECT_EQ(lines.front(), std::string("> ") + row.script);
    for (std::size_t i = 0; i < row.after.size(); ++i) {
      // "Error: " has 7 characters, so a size above 7 asks for some message after it without
      // fixing its words.
      if (row.after[i] == "Error: ") {
        EXPECT_TRUE(lines[i + 1].starts_with("Error: ") && lines[i + 1].size() > 7) << lines[i + 1];
      } else {
        EXPECT_EQ(lines[i + 1], row.after[i]);
      }
    }
    EXPECT_EQ(h.dialog(), DialogKind::JsConsole);
    EXPECT_FALSE(h.engine().document(id)->undo_label());
  }
}

// A run a bound stopped changes nothing it set before the stop: the field
// keeps its value and no undo step is added; the output names the bound.
TEST_F(JsConsoleFlow, ARunStoppedByABoundChangesNothing) {
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  // The field is set and the line printed before the endless loop, so both have happened when the
  // bound stops the run. The printed line stays; the field's change is dropped.
  const std::string script = "this.getField(\"text\").value = \"x\"; console.println('set'); while (true) {}";
  run(script);
  EXPECT_EQ(dialog->output().lines(),
            (Lines{"> " + script, "set", "Error: the script ran more than 1,000,000 loop iterations"}));
  EXPECT_EQ(field_value("text"), "");
  EXPECT_FALSE(h.engine().document(id)->undo_label());
}

TEST_F(JsConsoleFlow, TheLastAlertBecomesTheNoticeAndCloseKeepsTheOutput) {
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  run("app.alert('first'); app.alert('second')");
  ASSERT_TRUE(h.notice());
  EXPECT_EQ(h.notice()->text, "second");
  click("Close");
  EXPECT_EQ(h.dialog(), std::nullopt);
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  // The output belongs to the dialog object, which outlives its closing, so the lines are there
  // when the command shows it again.
  EXPECT_EQ(dialog->output().lines().front(), "> app.alert('first'); app.alert('second')");
  EXPECT_TRUE(shows_label(h.tree(), "> app.alert('first'); app.alert('second')"));
}

TEST_F(JsConsoleFlow, WithJavaScriptOffTheConsoleSaysSoAndARunIsRefusedInItsOutput) {
  h.engine().set_javascript_enabled(false);
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  EXPECT_TRUE(shows_label(h.tree(), "JavaScript is turned off (Preferences \u25b8 JavaScript)."));
  // Turning JavaScript off leaves the Run button enabled, since the helper finds only enabled
  // widgets; the run itself is what gets refused.
  run("this.getField(\"text\").value = \"x\"");
  const Lines& lines = dialog->output().lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines.back().starts_with("Error: ") && lines.back().size() > 7) << lines.back();
  EXPECT_EQ(field_value("text"), "");
  // A console run reports its refusal in the output alone, while a refused field script, tested
  // below, raises a notice.
  EXPECT_FALSE(h.notice());
  // Without a document nothing runs and nothing is written.
  h.engine().set_javascript_enabled(true);
  // JavaScript is on again by now, so the closed document is the only reason left for the run to
  // do nothing. The two lines are those of the refused run.
  h.close_tab(0);
  dialog->run(h.ctx());
  EXPECT_EQ(dialog->output().lines().size(), 2u);
}

TEST_F(JsConsoleFlow, CtrlEnterRunsTheInputOnlyWhileItHasTheKeyboard) {
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  dialog->input() = "6 * 7";
  // Sends one press and one release of Enter, both with the same modifiers.
  const auto enter = [this](bool ctrl) {
    shell::Modifiers modifiers;
    modifiers.ctrl = ctrl;
    h.send({shell::KeyEvent{shell::Key::Enter, true, false, modifiers}});
    h.send({shell::KeyEvent{shell::Key::Enter, false, false, modifiers}});
  };
  // The input does not have the keyboard yet, so the same keys that run the script further down
  // must do nothing.
  enter(true);
  EXPECT_TRUE(dialog->output().lines().empty());
  const std::optional<a11y::NodeId> input =
      enabled_widget(h.tree(), "TextInput", "JavaScript, e.g. getField(\"total\").value");
  ASSERT_TRUE(input);
  h.send({shell::WidgetAction{shell::WidgetActionKind::Focus, *input}});
  enter(false);
  EXPECT_TRUE(dialog->output().lines().empty());
  // Enter alone puts a line break into the script. The run that follows still writes "> 6 * 7"
  // without it.
  EXPECT_NE(dialog->input().find('\n'), std::string::npos);
  enter(true);
  EXPECT_EQ(dialog->output().lines(), (Lines{"> 6 * 7", "42"}));
  // The input keeps the keyboard: a second Ctrl+Enter runs it again.
  enter(true);
  EXPECT_EQ(dialog->output().lines().size(), 4u);
  EXPECT_EQ(h.dialog(), DialogKind::JsConsole);
}

TEST_F(JsConsoleFlow, AFieldScriptRunsForItsFieldAsOneUndoStep) {
  const std::string before = field_value("text2");
  // If the field already held this text, the test could pass without the script changing anything.
  ASSERT_NE(before, "from text2");
  ASSERT_TRUE(
      h.ask(RunFieldScript{id, "text2", "event.target.value = 'from ' + event.target.name; console.println('ran')"}));
  EXPECT_EQ(field_value("text2"), "from text2");
  // The script itself is not written after "> " as in a console run, and the line arrives although
  // the dialog was never opened.
  EXPECT_EQ(dialog->output().lines(), (Lines{"ran"}));
  EXPECT_FALSE(h.notice());
  const auto undone = h.engine().undo(id);
  ASSERT_TRUE(undone.ok());
  EXPECT_EQ(undone.value(), "Run JavaScript");
  EXPECT_EQ(field_value("text2"), before);
  EXPECT_FALSE(h.engine().document(id)->undo_label());
}

TEST_F(JsConsoleFlow, AFieldScriptsFailureIsTheNoticeWithTheFieldsName) {
  const struct {
    const char* name;
    const char* script;
    bool javascript = true;
    const char* line = nullptr;  // the console's last line, when it gets one
  } rows[] = {
      {"a script that throws", "console.println('before'); throw new Error('stop here')", true, "Error: "},
      {"a script that never ends", "for (;;) {}", true, "Error: "},
      {"JavaScript turned off", "event.target.value = 'x'", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    h.engine().set_javascript_enabled(row.javascript);
    // The console is not cleared between rows, so each row is judged by what it adds to this
    // count.
    const std::size_t lines_before = dialog->output().lines().size();
    // The request counts as handled even when its script fails; the failure shows only in the
    // notice.
    ASSERT_TRUE(h.ask(RunFieldScript{id, "text", row.script}));
    ASSERT_TRUE(h.notice());
    EXPECT_TRUE(h.notice()->text.starts_with("text: ") && h.notice()->text.size() > 6) << h.notice()->text;
    EXPECT_EQ(field_value("text"), "");
    EXPECT_FALSE(h.engine().document(id)->undo_label());
    if (row.line) {
      ASSERT_GT(dialog->output().lines().size(), lines_before);
      EXPECT_TRUE(dialog->output().lines().back().starts_with(row.line)) << dialog->output().lines().back();
      // The notice puts the field's name where the console line has its "Error: " of 7 characters:
      // a line "Error: m" must give "text: m".
      EXPECT_EQ(h.notice()->text, "text: " + dialog->output().lines().back().substr(7));
    } else {
      // A refused run writes nothing to the console.
      EXPECT_EQ(dialog->output().lines().size(), lines_before);
    }
  }
  // The line printed before the first row's throw is still on top, so a failure removes no earlier
  // output.
  EXPECT_EQ(dialog->output().lines().front(), "before");
}

TEST_F(JsConsoleFlow, AFieldScriptsAlertIsTheNoticeAndItsLinesGoToTheOpenConsole) {
  ASSERT_TRUE(h.run("tools.js_console").ok());
  h.frame();
  ASSERT_TRUE(h.ask(RunFieldScript{id, "text", "console.println('one'); console.println('two'); app.alert('done')"}));
  h.frame();
  ASSERT_TRUE(h.notice());
  // An alert's text is shown as it is, without the "text: " that a failure gets.
  EXPECT_EQ(h.notice()->text, "done");
  EXPECT_EQ(dialog->output().lines(), (Lines{"one", "two"}));
  EXPECT_TRUE(shows_label(h.tree(), "two"));
}

}  // namespace
}  // namespace vl::desktop
