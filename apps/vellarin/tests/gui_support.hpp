// Running the built desktop program in a test: its own home and XDG
// folders, the control file, a control-channel client and PNG decoding.
// The tests need an X display (scripts/test.sh gives them Xvfb).
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/line_client.hpp"
#include "testkit/process_result.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::gui_test {

using Json = nlohmann::json;

// A home folder of its own with private XDG folders under it.
class Home {
 public:
  Home();
  ~Home();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path control_file() const { return path_ / "control.json"; }
  std::filesystem::path log_file() const { return path_ / ".local" / "state" / "vellarin" / "logs" / "vellarin.log"; }
  std::filesystem::path settings_file() const { return path_ / "config" / "vellarin" / "settings.json"; }
  std::filesystem::path runtime() const { return path_ / "run"; }
  std::vector<std::string> environment(const std::string& log_filter = "") const;
  // More NAME=value settings for the programs started in this home.
  void add_environment(std::string setting) { extra_.push_back(std::move(setting)); }

 private:
  std::filesystem::path path_;
  std::vector<std::string> extra_;
};

class AppProcess {
 public:
  // program: the built desktop program unless another copy is named.
  AppProcess(const Home& home, const std::vector<std::string>& args, const std::string& log_filter = "",
             const std::string& program = VL_VELLARIN);
  ~AppProcess();
  pid_t pid() const { return pid_; }
  // The exit status when it ended within the time; none otherwise.
  std::optional<int> wait_exit(std::chrono::seconds limit);
  bool running();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// A virtual X display of its own, started with these Xvfb options (a
// screen of other than 24-bit colour, an extension left out); `name`
// (":N") is empty when Xvfb did not start within 10 s.
class OwnDisplay {
 public:
  explicit OwnDisplay(const std::vector<std::string>& options);
  // 16-bit colour, where the program cannot draw the window's pixels itself.
  static std::vector<std::string> shallow() { return {"-screen", "0", "1024x768x16"}; }
  ~OwnDisplay();
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;
  const std::string& name() const { return name_; }

 private:
  pid_t server_ = -1;
  std::string name_;
};

// Waits (at most 10 s) for the control file to appear and be complete.
std::optional<Json> wait_for_control_file(const std::filesystem::path& path);

class Client : public testkit::LineClient {
 public:
  using LineClient::LineClient;
  // The reply object of one request.
  Json call(const std::string& method, const Json& params = nullptr);
  // Connects and authenticates with the control file's details.
  static std::optional<Client> authenticated(const Json& control);

 private:
  int next_id_ = 1;
};

// The program started in home, once its control file is written; none when
// it is not written in time or the client is refused.
std::optional<Client> connect(const Home& home);

// How a test's window starts: stand-in programs first on PATH (or PATH as
// given), a window size set before the first page, and whether to wait for
// the first page on screen.
struct WindowStart {
  std::optional<std::filesystem::path> programs = std::nullopt;
  std::optional<std::string> path = std::nullopt;
  std::optional<std::array<int, 2>> size = std::nullopt;
  bool wait_for_page = true;
};

// The program started in a home of its own on these arguments with its
// control file, connected; `client` is none when it did not come up.
struct Window {
  explicit Window(const std::vector<std::string>& args, const WindowStart& start = {});
  Home home;
  std::optional<AppProcess> app;
  std::optional<Client> client;
  // The state once the first page was on screen (null when not waited for).
  Json state;
};

struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};
std::optional<Picture> decode_png(const std::vector<std::uint8_t>& bytes);
std::optional<Picture> read_png(const std::filesystem::path& path);

// Calls `method`; the test fails unless a result object comes back.
void ok(Client& client, const std::string& method, const Json& params);

// Asks ui.state until the active view's pictures are on screen and
// nothing more is asked for (at most about 30 s); the last state.
Json wait_for_page(Client& client);
// The whole first page in view (View -> Fit one page), once drawn: its
// rectangle on screen, null when none shows.
Json fit_one_page(Client& client);

// The home's log once it holds text (read about every 50 ms, for at most
// about 30 s); the last one read.
std::string wait_for_log(const Home& home, const std::string& text);

// Asks ui.state until the predicate holds of it (about 30 s); the last state.
template <typename Predicate>
Json wait_for_state(Client& client, Predicate holds) {
  Json state;
  for (int attempt = 0; attempt < 300; ++attempt) {
    state = client.call("ui.state")["result"];
    if (holds(state)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return state;
}

// Asks ui.state until the predicate holds of the active view (about 30 s);
// the last active view.
template <typename Predicate>
Json wait_for(Client& client, Predicate holds) {
  return wait_for_state(
      client, [&holds](const Json& state) { return state["active"].is_object() && holds(state["active"]); })["active"];
}

// A point of a US Letter page shown at `page` ([x0, y0, x1, y1] on
// screen), from PDF user space.
struct PageSpot {
  float left, top, scale;
  explicit PageSpot(const Json& page)
      : left(page[0].get<float>()), top(page[1].get<float>()), scale((page[2].get<float>() - left) / 612) {}
  Json at(double x, double y) const {
    return Json::array({left + static_cast<float>(x) * scale, top + static_cast<float>(792 - y) * scale});
  }
};

// The window's picture of a region ([x0, y0, x1, y1] in points; null for
// the whole window); none when the program gives none.
std::optional<Picture> screenshot(Client& client, const Json& region = nullptr);

std::filesystem::path corpus_file(const std::string& name);

// The page count qpdf reads in the file; 0 when it reads none.
std::uint64_t page_count(const std::filesystem::path& file);

// Writes an executable shell script with that body, standing in for a
// system program the window runs.
void write_program(const std::filesystem::path& path, const std::string& body);

// A stand-in that writes each of its arguments, ended by a NUL, to
// argv_file, then runs body.
void write_recording_program(const std::filesystem::path& path, const std::filesystem::path& argv_file,
                             const std::string& body);
// The arguments a recording stand-in wrote last.
std::vector<std::string> recorded_arguments(const std::filesystem::path& argv_file);

// A scratch folder with a copy of a corpus file (none without the corpus,
// for the test to skip on) and a stand-in zenity (in `programs`, for the
// window's PATH) that records its arguments in `argv` and answers what the
// file `answer` holds then: nothing, that is Cancel,
// until a test writes it.
struct AnsweringDialog {
  AnsweringDialog(const std::string& corpus_name, const std::string& copy_name);
  testkit::ScratchDir folder;
  std::filesystem::path document;
  std::filesystem::path programs = folder / "programs";
  std::filesystem::path answer = folder / "answer";
  std::filesystem::path argv = folder / "argv";
};

// Waits (about 30 s at most) for the notice that starts so; the last notice.
std::string wait_for_notice(Client& client, const std::string& start);

// A word of a page as pdftotext -bbox places it: points from the page's
// top-left corner.
struct Word {
  float x0, y0, x1, y1;
  std::string text;
};
// The words of one page (from 1), in pdftotext's reading order.
std::vector<Word> words_of(const std::filesystem::path& file, int page);
// What each page (from 1 to pages) of the file says that matches mark, by
// pdftotext; "?" for a page where nothing matches.
std::vector<std::string> page_marks(const std::filesystem::path& file, int pages, const std::regex& mark);
// Each page's /Rotate as pdfinfo reads it.
std::vector<int> rotations(const std::filesystem::path& file);
bool have_display();
// The crash-recovery copies (the PDF files) of this home's window, in
// ~/.local/state as no XDG state folder is set.
std::vector<std::filesystem::path> recovery_copies(const Home& home);

// The widget of that role and label as ui.inspect lists it now; null when none.
Json listed_widget(Client& client, const std::string& role, const std::string& label);
// The widget of that role and label once it shows (about 5 s at most),
// enabled unless enabled_only is false; null when it never does.
Json shown_widget(Client& client, const std::string& role, const std::string& label, bool enabled_only = true);
// Clicks it once it shows; the test fails when it never does.
void click_widget(Client& client, const std::string& role, const std::string& label);

// Types the path into the program's own file choice (its field emptied
// first) and confirms it with that button. The choice opens on a frame
// after the click that asked for it, which may come late while thumbnails
// are drawn, so its field is looked for for about 10 s.
void type_file_choice(Client& client, const std::filesystem::path& path, const std::string& confirm);

// Every object qpdf lists once the object streams are unpacked, leaving
// out what a save stamps afresh: the file's /ID and the /ModDate.
Json objects_of(const std::filesystem::path& file);

// The page's text as pdftotext reads it (1-based).
std::string page_text(const std::filesystem::path& file, int page);
// Clicks the widget once it is enabled (about 10 s), of that role unless
// role is empty; the last answer.
Json wait_for_click(Client& client, const std::string& label, const std::string& role = "");

// Runs the steps as a vellarin-cli script with that folder as its root, the
// command line's side of a window-against-CLI check.
testkit::ProcessResult run_script(const std::filesystem::path& folder, const Json& steps);

}  // namespace vl::gui_test
