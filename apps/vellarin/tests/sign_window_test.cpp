// Digital signing in the real window. The Sign dialog's three steps as
// drawn; and on a form and on a paper: a new self-signed ID made in the
// dialog (a private 0600 file in a 0700 folder that openssl opens with its
// password only, valid for about five years), a rectangle dragged on
// page 1, an invisible certification at level 2 and an unsigned signature
// field clicked and signed. pdfsig calls every signature valid, qpdf
// checks each copy, and each copy begins with the unsigned bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>

#include "golden.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {
namespace {

namespace fs = std::filesystem;

// One password serves the ID made in the dialog, the openssl calls that open it and each signing.
// It has to keep at least six characters, the shortest the dialog accepts.
constexpr const char* kIdPassword = "s3cret-pw";

// Uses lstat, so a symbolic link would report its own mode and not its target's. Only the nine
// permission bits are kept, and a path that can't be read gives 0, which matches neither mode
// expected below.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

// The program in a home prepared before it starts, with the answering
// dialog's stand-ins first on PATH.
struct Started {
  // PATH is added to the home before the process is created from it. When connect fails, client
  // stays empty, so a test must assert it before dereferencing it.
  Started(Home& home, const AnsweringDialog& dialog, const fs::path& file) {
    home.add_environment("PATH=" + dialog.programs.string() + ":/usr/bin:/bin");
    app.emplace(home, std::vector<std::string>{"--control", home.control_file().string(), file.string()});
    if (auto made = connect(home)) client.emplace(std::move(*made));
  }
  // Members are destroyed in reverse order of declaration, so the client goes before the process
  // it talks to.
  std::optional<AppProcess> app;
  std::optional<Client> client;
};

// Ctrl+A selects what the field holds, so the typed text replaces it and the helper can be used
// again on a filled field. A failed ASSERT returns from this helper only; the calling test goes
// on.
void type_into(Client& client, const std::string& field, const std::string& text) {
  ASSERT_TRUE(client.call("ui.focus", {{"label", field}}).contains("result")) << field;
  ASSERT_TRUE(client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}}).contains("result")) << field;
  ASSERT_TRUE(client.call("ui.type", {{"text", text}}).contains("result")) << field;
}

// The enabled button of that label once it shows (the dialog may be a
// frame behind); null when it never does.
Json enabled_button(Client& client, const std::string& label) {
  // Fifty tries with 100 ms between them give the button about five seconds, plus the time of the
  // calls.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Kept whole: the widgets array lives inside the answer.
    const Json answer = client.call("ui.inspect", {{"query", label}});
    // The label is compared whole and the role and state are checked too, so a heading that merely
    // begins with the word Sign is not taken for the Sign button.
    for (const Json& w : answer["result"]["widgets"]) {
      if (w["label"] == label && w["role"] == "Button" && w["enabled"] == true) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The null pointer turns into a JSON null, which is why callers test is_object(). A caller that
  // expects no button waits out all fifty tries.
  return nullptr;
}

// Waiting for the enabled button first keeps the click from landing on a step that is not drawn
// yet or on a button still greyed out.
void click_button(Client& client, const std::string& label) {
  ASSERT_TRUE(enabled_button(client, label).is_object()) << label;
  const Json clicked = client.call("ui.click", {{"label", label}, {"role", "Button"}});
  ASSERT_TRUE(clicked.contains("result")) << label << ": " << clicked.dump();
}

// Returns the first widget the query finds, whatever its role or state. After about ten seconds it
// records a failure without stopping the test and returns null, so a caller that needs the widget
// must check it.
Json wait_for_text(Client& client, const std::string& text) {
  Json found;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The widgets are copied into found within this statement, so nothing refers to the temporary
    // answer afterwards.
    found = client.call("ui.inspect", {{"query", text}})["result"]["widgets"];
    if (!found.empty()) return found[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ADD_FAILURE() << "never shown: " << text;
  return nullptr;
}

// The dialog from its heading to the button that ends the step.
void expect_golden(Client& client, const std::string& heading, const std::string& last_button,
                   const std::string& name) {
  // Both corners must exist before the picture is taken: the heading gives its top left and the
  // button its bottom right.
  const Json title = wait_for_text(client, heading);
  const Json button = enabled_button(client, last_button);
  ASSERT_TRUE(title.is_object() && button.is_object()) << name;
  // Two frames, so hover and focus have settled.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // A rect holds left, top, right and bottom. Each side moves out by 6 and is rounded: a heading
  // at left 200.4 starts the picture at 194, and a button ending at 500.3 ends it at 506.
  const Json region = {std::lround(title["rect"][0].get<float>() - 6), std::lround(title["rect"][1].get<float>() - 6),
                       std::lround(button["rect"][2].get<float>() + 6),
                       std::lround(button["rect"][3].get<float>() + 6)};
  const std::optional<Picture> picture = screenshot(client, region);
  ASSERT_TRUE(picture) << name;
  // An empty string means the picture matches; otherwise the text returned appears in the failure.
  EXPECT_EQ(golden_mismatch(*picture, name), "");
}

// Joins both output streams and leaves the exit status out, so callers judge only by the text they
// search for.
std::string pdfsig(const fs::path& file) {
  const testkit::ProcessResult checked = testkit::run_tool({"pdfsig", file.string()});
  return checked.out + checked.err;
}

// The page's width and height in points, as pdfinfo reads page 1.
std::array<float, 2> page_size(const fs::path& file) {
  const testkit::ProcessResult info = testkit::run_tool({"pdfinfo", file.string()});
  std::smatch size;
  // Output with "Page size: 595.32 x 841.92 pts" gives 595.32 and 841.92. Without such a line the
  // result falls back to 612 by 792, US Letter, and no failure is recorded.
  if (!std::regex_search(info.out, size, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))"))) return {612, 792};
  return {std::stof(size[1]), std::stof(size[2])};
}

// The certificate's notAfter year, read by openssl from the ID file.
int end_year(const fs::path& id_file, const fs::path& scratch) {
  const fs::path pem = scratch / "id-cert.pem";
  // The private key is left out and only the ID's own certificate is written, so the next openssl
  // call reads a plain PEM certificate.
  const testkit::ProcessResult exported =
      testkit::run_tool({"openssl", "pkcs12", "-in", id_file.string(), "-nokeys", "-clcerts", "-passin",
                         std::string("pass:") + kIdPassword, "-out", pem.string()});
  EXPECT_TRUE(exported.ok()) << exported.describe() << exported.err;
  const testkit::ProcessResult end = testkit::run_tool({"openssl", "x509", "-in", pem.string(), "-noout", "-enddate"});
  std::smatch year;
  // An end date such as "Dec 30 12:00:00 2031 GMT" gives 2031. No match gives 0, which fails the
  // caller's comparison.
  if (!std::regex_search(end.out, year, std::regex(R"( (\d{4}) GMT)"))) return 0;
  return std::stoi(year[1]);
}

// One valid signature more than the unsigned file had, appended to its
// bytes, in a file qpdf finds sound.
void expect_signed_incrementally(const fs::path& unsigned_file, const fs::path& signed_file, int signatures) {
  const std::string checked = pdfsig(signed_file);
  // Finding the expected number and not the next one fixes the count: for 1, "Signature #1" must
  // appear and "Signature #2" must not.
  EXPECT_NE(checked.find("Signature #" + std::to_string(signatures)), std::string::npos) << checked;
  EXPECT_EQ(checked.find("Signature #" + std::to_string(signatures + 1)), std::string::npos) << checked;
  // With several signatures one valid line would satisfy the next check by itself, so an invalid
  // one is ruled out separately.
  EXPECT_EQ(checked.find("Signature is Invalid"), std::string::npos) << checked;
  EXPECT_NE(checked.find("Signature is Valid."), std::string::npos) << checked;
  EXPECT_NE(checked.find("Test Signer"), std::string::npos) << checked;
  const std::string original = testkit::read_text(unsigned_file), signed_bytes = testkit::read_text(signed_file);
  // The signed file must be strictly longer, since an unchanged copy would also pass the prefix
  // comparison below.
  ASSERT_GT(signed_bytes.size(), original.size()) << signed_file;
  // The comparison covers exactly the unsigned file's length. Earlier bytes may not change,
  // because signing is expected to append only.
  EXPECT_TRUE(signed_bytes.compare(0, original.size(), original) == 0) << signed_file;
  const testkit::ProcessResult check = testkit::run_tool({"qpdf", "--check", signed_file.string()});
  EXPECT_TRUE(check.ok()) << signed_file << ": " << check.out << check.err;
}

// Signs the dialog's sign-as step with the ID's password into the file.
void sign_into(Client& client, const fs::path& answer, const fs::path& out) {
  type_into(client, "Digital ID password", kIdPassword);
  std::ofstream(answer) << out.string() << "\n";
  click_button(client, "Sign");
  // The whole text: the last signing's notice may still show.
  const std::string saved = "Signed and saved to " + out.string();
  EXPECT_EQ(wait_for_notice(client, saved), saved);
}

// The count is the total expected after opening, not the number added. The wait's result is not
// checked here, so a timeout shows up only in later steps.
void open_in_window(Client& client, const fs::path& file, std::size_t documents) {
  ASSERT_TRUE(client.call("ui.open", {{"path", file.string()}}).contains("result"));
  wait_for_state(client, [documents](const Json& s) { return s["documents"].size() == documents; });
}

// True as soon as one tool is missing, which makes the caller skip the test.
bool needs_tools() {
  for (const char* tool : {"qpdf", "pdfsig", "pdfinfo", "openssl"}) {
    if (!testkit::tool_available(tool)) return true;
  }
  return false;
}

TEST(SignWindow, TheDialogsThreeStepsAsDrawn) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (!fs::exists(corpus_file("pdfjs__tracemonkey.pdf"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  AnsweringDialog dialog("pdfjs__tracemonkey.pdf", "paper.pdf");
  Home home;
  // Two IDs kept from earlier runs, so the dates shown are fixed.
  const Json ids = Json::array({{{"path", (dialog.folder / "Test Signer.p12").string()},
                                 {"name", "Test Signer"},
                                 {"issuer", "Test Signer"},
                                 {"email", "test@example.org"},
                                 {"expires", "2031.12.30"}},
                                {{"path", (dialog.folder / "Jane Roe.p12").string()},
                                 {"name", "Jane Roe"},
                                 {"issuer", "Example Issuing CA"},
                                 {"email", ""},
                                 {"expires", "2029.06.01"}}});
  const fs::path settings = home.settings_file();
  fs::create_directories(settings.parent_path());
  // The value under "vellarin" is itself JSON text inside a string, hence the two dumps. It is
  // written before the program starts, so the IDs are there when the dialog first opens.
  std::ofstream(settings) << Json{{"vellarin", Json{{"digital_ids", ids}}.dump()}}.dump();
  Started started(home, dialog, dialog.document);
  ASSERT_TRUE(started.client);
  Client& client = *started.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  const float left = page[0], top = page[1];
  // Screen units per point, taking this paper to be 612 points wide: a page drawn 918 wide gives
  // 1.5, so a point 100 from the left edge lies 150 to the right of it.
  const float scale = (page[2].get<float>() - left) / 612;

  ASSERT_TRUE(client.call("ui.command", {{"id", "sign.digital"}})["result"].is_object());
  // The sign tool must be active before the drag, or the drag would go to another tool.
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "sign"; })["quick_tool"], "sign");
  // Drags a rectangle of 200 by 60 points, its top edge 600 points below the page's top.
  ASSERT_TRUE(client
                  .call("ui.drag", {{"from", Json::array({left + 100 * scale, top + 600 * scale})},
                                    {"to", Json::array({left + 300 * scale, top + 660 * scale})}})
                  .contains("result"));
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "Sign"; })["dialog"], "Sign");

  expect_golden(client, "Sign with a Digital ID", "Continue", "sign_dialog_choose");
  click_button(client, "Configure New Digital ID");
  expect_golden(client, "Configure a Digital ID for Signing", "Save", "sign_dialog_configure");
  click_button(client, "Back");
  wait_for_text(client, "Sign with a Digital ID");
  // No ID is picked by hand. The last step's heading names Test Signer, the first of the two
  // listed.
  click_button(client, "Continue");
  // The role directs the click to the check box, because the text typed next goes in under the
  // same label.
  ASSERT_TRUE(client.call("ui.click", {{"label", "Reason"}, {"role", "CheckBox"}}).contains("result"));
  type_into(client, "Reason", "I approve this document");
  expect_golden(client, "Sign as \"Test Signer\"", "Sign", "sign_dialog_sign_as");
  // Leaves at the last step, so no signature is made and no file is asked for.
  click_button(client, "Cancel");
  EXPECT_TRUE(wait_for_state(client, [](const Json& s) { return s["dialog"].is_null(); })["dialog"].is_null());
  client.call("ui.quit", Json::object());
  EXPECT_EQ(started.app->wait_exit(std::chrono::seconds(30)), 0);
}

// Holds no state of its own; the parameter is the name of the corpus file to sign.
class SignWindowOn : public testing::TestWithParam<const char*> {};

TEST_P(SignWindowOn, ANewIdSignsCertifiesAndFillsASignatureField) {
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)";
  if (needs_tools()) GTEST_SKIP() << "needs qpdf, pdfsig, pdfinfo and openssl";
  if (!fs::exists(corpus_file(GetParam()))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR;
  // The copy's extension is upper case, while the name suggested for saving is later expected to
  // be paper_signed.pdf.
  AnsweringDialog dialog(GetParam(), "paper.PDF");
  // The two corpus files may differ in page size, so positions below are worked out from the
  // measured width and height.
  const std::array<float, 2> size = page_size(dialog.document);
  // The same file with an unsigned signature field near the page's foot.
  const fs::path with_field = dialog.folder / "field.pdf";
  fs::copy_file(dialog.document, with_field);
  const fs::path script = dialog.folder / "steps.json";
  // The script's paths are relative to the folder passed as the root. The field's y values count
  // down from the page's top: on a page 792 high it spans 672 to 732.
  std::ofstream(script) << Json::array({{{"tool", "doc_open"}, {"args", {{"path", "field.pdf"}}}},
                                        {{"tool", "form_add_field"},
                                         {"args",
                                          {{"doc", 1},
                                           {"page", 1},
                                           {"type", "signature"},
                                           {"name", "Approval"},
                                           {"rect", Json::array({300, size[1] - 120, 500, size[1] - 60})}}}},
                                        {{"tool", "doc_save"}, {"args", {{"doc", 1}, {"path", "field.pdf"}}}}})
                               .dump();
  const testkit::ProcessResult prepared =
      testkit::run_tool({VL_VELLARIN_CLI, "run", "--script", script.string(), "--root", dialog.folder.path().string()});
  ASSERT_TRUE(prepared.exited_with(0)) << prepared.describe() << prepared.err;

  Home home;
  Started started(home, dialog, dialog.document);
  ASSERT_TRUE(started.client);
  Client& client = *started.client;
  const Json page = fit_one_page(client);
  ASSERT_TRUE(page.is_array());
  const float left = page[0], top = page[1], right = page[2];
  const float scale = (right - left) / size[0];

  ASSERT_TRUE(client.call("ui.command", {{"id", "sign.digital"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "sign"; })["quick_tool"], "sign");
  // A drag too small for a signature places nothing.
  const Json at = Json::array({left + 100 * scale, top + 100 * scale});
  // This drag is 40 points high but only 3 wide, so one short side is enough to refuse it.
  ASSERT_TRUE(client.call("ui.drag", {{"from", at}, {"to", Json::array({left + 103 * scale, top + 140 * scale})}})
                  .contains("result"));
  // That no dialog opens can't be waited for, so the test pauses a fixed time and then reads the
  // state once.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(client.call("ui.state")["result"]["dialog"].is_null());
  // From (100, 100) below the top across the page's right edge: held to it.
  ASSERT_TRUE(
      client.call("ui.drag", {{"from", at}, {"to", Json::array({right + 40, top + 160 * scale})}}).contains("result"));
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "Sign"; })["dialog"], "Sign");

  // No IDs yet: the dialog starts by configuring a new one.
  wait_for_text(client, "Configure a Digital ID for Signing");
  // With no ID to choose there is no step to go back to.
  EXPECT_FALSE(enabled_button(client, "Back").is_object());
  // The first Save has two faults, a name of spaces and a five-character password, and must report
  // the name. With the name corrected, the second Save gets as far as the password.
  type_into(client, "Name", "   ");
  type_into(client, "Password", "five5");
  type_into(client, "Confirm Password", "five5");
  click_button(client, "Save");
  wait_for_text(client, "Enter a name.");
  type_into(client, "Name", "Test Signer");
  click_button(client, "Save");
  wait_for_text(client, "The password must have at least 6 characters.");
  type_into(client, "Password", kIdPassword);
  type_into(client, "Confirm Password", kIdPassword);
  click_button(client, "Save");
  wait_for_text(client, "Sign with a Digital ID");

  const fs::path folder = home.path() / ".local" / "state" / "Vellarin";
  const fs::path id_file = folder / "Test Signer.p12";
  ASSERT_TRUE(fs::exists(id_file));
  EXPECT_EQ(mode_of(id_file), 0600u);
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_TRUE(testkit::run_tool({"openssl", "pkcs12", "-info", "-noout", "-in", id_file.string(), "-passin",
                                 std::string("pass:") + kIdPassword})
                  .ok());
  // Shows that the successful opening above depended on the password.
  EXPECT_FALSE(
      testkit::run_tool({"openssl", "pkcs12", "-info", "-noout", "-in", id_file.string(), "-passin", "pass:wrong"})
          .ok());
  const std::time_t now = std::time(nullptr);
  // tm_year counts from 1900, so 126 stands for 2026, and the certificate should then end in 2031.
  const int this_year = std::gmtime(&now)->tm_year + 1900;
  EXPECT_EQ(end_year(id_file, dialog.folder.path()), this_year + 5);

  click_button(client, "Continue");
  wait_for_text(client, "Sign as \"Test Signer\"");
  // A wrong password keeps the dialog and says so.
  type_into(client, "Digital ID password", "not-it");
  click_button(client, "Sign");
  wait_for_text(client, "The password is incorrect.");
  const fs::path signed_file = dialog.folder / "paper_signed.pdf";
  // The wrong password is still in the field; sign_into selects and replaces it.
  sign_into(client, dialog.answer, signed_file);
  const std::vector<std::string> asked = recorded_arguments(dialog.argv);
  EXPECT_NE(std::find(asked.begin(), asked.end(), "--filename=" + signed_file.string()), asked.end());
  expect_signed_incrementally(dialog.document, signed_file, 1);
  // The placed rectangle, in user space, clipped at the page's right edge.
  const testkit::ProcessResult json = testkit::run_tool({"qpdf", "--json", signed_file.string()});
  std::smatch rect;
  // Excluding the closing brace keeps the match from running past the signature's object into
  // another one. The four groups are left, bottom, right and top.
  const std::regex signature_rect(
      R"re("/FT": "/Sig"[^}]*?"/Rect": \[\s*([\d.]+),\s*([\d.]+),\s*([\d.]+),\s*([\d.]+))re");
  ASSERT_TRUE(std::regex_search(json.out, rect, signature_rect)) << "no signature /Rect";
  EXPECT_NEAR(std::stod(rect[1]), 100, 2);
  EXPECT_NEAR(std::stod(rect[3]), size[0], 2);
  // User space counts up from the page's foot, so a drag begun 100 points below the top of a
  // 792-point page has its upper edge at 692. The 2-point margin allows for the drag's screen
  // positions.
  EXPECT_NEAR(std::stod(rect[4]), size[1] - 100, 2);

  // An invisible certification of the unsigned file with the same ID.
  open_in_window(client, dialog.document, 2);
  // Certifying invisibly needs no rectangle, so the dialog opens straight from the command.
  ASSERT_TRUE(client.call("ui.command", {{"id", "sign.certify_invisible"}})["result"].is_object());
  wait_for_text(client, "Sign with a Digital ID");
  click_button(client, "Continue");
  wait_for_text(client, "Certify as \"Test Signer\"");
  wait_for_text(client, "The signature will be invisible.");
  wait_for_text(client, "Form fill-in and digital signatures");
  const fs::path certified = dialog.folder / "certified.pdf";
  sign_into(client, dialog.answer, certified);
  expect_signed_incrementally(dialog.document, certified, 1);
  const std::string certified_json = testkit::run_tool({"qpdf", "--json", certified.string()}).out;
  EXPECT_NE(certified_json.find("/DocMDP"), std::string::npos);
  // P is the DocMDP permission level, and 2 allows form filling and signing, as the dialog's text
  // said. The word boundary keeps 20 or 21 from matching.
  EXPECT_TRUE(std::regex_search(certified_json, std::regex(R"re("/P":\s*2\b)re")));

  // A click on the unsigned field signs into it.
  open_in_window(client, with_field, 3);
  fit_one_page(client);
  ASSERT_TRUE(client.call("ui.command", {{"id", "sign.digital"}})["result"].is_object());
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["quick_tool"] == "sign"; })["quick_tool"], "sign");
  // The page is measured again once the tool is active, as positions taken from the first document
  // need not hold for this one.
  const Json field_page = fit_one_page(client);
  const float field_scale = (field_page[2].get<float>() - field_page[0].get<float>()) / size[0];
  // Aims at the middle of the field, which spans 300 to 500 across and 120 to 60 points above the
  // foot: 400 across and, on a 792-point page, 702 down.
  ASSERT_TRUE(client
                  .call("ui.click", {{"x", field_page[0].get<float>() + 400 * field_scale},
                                     {"y", field_page[1].get<float>() + (size[1] - 90) * field_scale}})
                  .contains("result"));
  ASSERT_EQ(wait_for_state(client, [](const Json& s) { return s["dialog"] == "Sign"; })["dialog"], "Sign");
  click_button(client, "Continue");
  wait_for_text(client, "Appearance");
  const fs::path field_signed = dialog.folder / "field_signed.pdf";
  sign_into(client, dialog.answer, field_signed);
  // The baseline is the copy with the field, since that is the file being signed here.
  expect_signed_incrementally(with_field, field_signed, 1);
  EXPECT_NE(pdfsig(field_signed).find("Approval"), std::string::npos);
  const std::string fields = testkit::run_tool({"qpdf", "--json", "--json-key=acroform", field_signed.string()}).out;
  // Still one signature field: the one that was there, now with a value.
  const std::regex signature_field(R"("fieldtype": "/Sig")");
  // The iterators refer to both the text and the regex, so each is a named variable that outlives
  // the count.
  EXPECT_EQ(std::distance(std::sregex_iterator(fields.begin(), fields.end(), signature_field), std::sregex_iterator()),
            1);

  client.call("ui.quit", Json::object());
  EXPECT_EQ(started.app->wait_exit(std::chrono::seconds(30)), 0);
}

// Test names must be unique within the suite. Every index after 0 gives Paper, so a third file
// needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(Corpus, SignWindowOn, testing::Values("pypdf__libreoffice-form.pdf", "pdfjs__tracemonkey.pdf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return info.index == 0 ? std::string("Form") : std::string("Paper");
                         });

}  // namespace
}  // namespace vl::gui_test
