#include "gui_support.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "base/base64.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::gui_test {

Home::Home() {
  // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array and not
  // a string literal.
  char pattern[] = "/tmp/vl-gui-XXXXXX";
  path_ = ::mkdtemp(pattern);
  // The XDG rules want the runtime folder open to its owner alone, hence mode 0700 whatever the
  // umask left.
  std::filesystem::create_directories(runtime());
  ::chmod(runtime().c_str(), 0700);
}

Home::~Home() {
  // The error_code overload keeps a failed removal from throwing out of the destructor; at worst a
  // folder stays behind in /tmp.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// The list is built from nothing instead of copied from the test's own environment, so a
// developer's settings do not reach the program. Only the two X variables below are passed
// through.
std::vector<std::string> Home::environment(const std::string& log_filter) const {
  std::vector<std::string> env = {
      "HOME=" + path_.string(),
      "XDG_DATA_HOME=" + (path_ / "data").string(),
      "XDG_CONFIG_HOME=" + (path_ / "config").string(),
      "XDG_RUNTIME_DIR=" + runtime().string(),
      "LIBGL_ALWAYS_SOFTWARE=1",
      "PATH=/usr/bin:/bin",
  };
  if (const char* display = std::getenv("DISPLAY")) env.push_back(std::string("DISPLAY=") + display);
  if (const char* auth = std::getenv("XAUTHORITY")) env.push_back(std::string("XAUTHORITY=") + auth);
  if (!log_filter.empty()) env.push_back("VELLARIN_LOG=" + log_filter);
  // A setting given again replaces the one above (a PATH with fake programs first).
  for (const std::string& setting : extra_) {
    // The name keeps its '=', so "PATH=/x" replaces "PATH=/usr/bin:/bin" but would leave
    // "PATHEXT=..." alone. Settings must have the form NAME=value: without '=' the name would be
    // empty and match every entry.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&](const std::string& old) { return old.rfind(name, 0) == 0; });
    env.push_back(setting);
  }
  return env;
}

// Forks and replaces the child with the program. The constructor does not wait for it to come up;
// a program that cannot be executed shows only later, as exit status 127.
AppProcess::AppProcess(const Home& home, const std::vector<std::string>& args, const std::string& log_filter,
                       const std::string& program) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::vector<std::string> env = home.environment(log_filter);
  pid_ = ::fork();
  if (pid_ == 0) {
    std::vector<char*> a;
    // execve takes pointers to non-const char but does not write through them. They point into
    // argv and env, which stay alive until the call.
    for (const std::string& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    std::vector<char*> e;
    for (const std::string& s : env) e.push_back(const_cast<char*>(s.c_str()));
    e.push_back(nullptr);
    // Only stderr is silenced; stdout stays the test's. The working folder becomes the home before
    // execve, which does not search PATH, so a relative program path would be looked up from
    // there.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    ::chdir(home.path().c_str());
    ::execve(a[0], a.data(), e.data());
    ::_exit(127);
  }
}

AppProcess::~AppProcess() {
  // Once the process has been reaped its number may belong to another one, so the kill is held
  // back then. Otherwise the wait after SIGKILL keeps a zombie from staying behind.
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

// Lets Xvfb pick a free display number itself and report it through a pipe, so that displays
// started side by side do not clash. The name is set only after the number has arrived, when the
// server is ready for clients.
OwnDisplay::OwnDisplay(const std::vector<std::string>& options) {
  std::vector<std::string> argv = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset"};
  argv.insert(argv.end(), options.begin(), options.end());
  std::vector<char*> args;
  // These pointers lead into the strings of argv, so argv must not change from here on.
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  int ends[2];
  if (::pipe(ends) != 0) return;
  server_ = ::fork();
  if (server_ == 0) {
    // Xvfb writes the display number it chose to descriptor 3.
    ::dup2(ends[1], 3);
    ::execvp("Xvfb", args.data());
    ::_exit(127);
  }
  ::close(ends[1]);
  // The parent has closed its write end, so a server that dies early gives end of file at once
  // instead of a full wait. The 10 s limit applies to each byte read.
  std::string number;
  pollfd wait{ends[0], POLLIN, 0};
  char c = 0;
  while (server_ > 0 && ::poll(&wait, 1, 10000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(ends[0]);
  // The newline proves that the number is whole: "99" and a newline give ":99", while "9" followed
  // by end of file leaves the name empty.
  if (!number.empty() && c == '\n') name_ = ":" + number;
}

OwnDisplay::~OwnDisplay() {
  // SIGTERM, unlike SIGKILL, lets Xvfb remove its lock file and socket.
  if (server_ <= 0) return;
  ::kill(server_, SIGTERM);
  ::waitpid(server_, nullptr, 0);
}

// Polls every 20 ms without blocking. The status can be collected once: after running() or an
// earlier call has reaped the process, this gives none.
std::optional<int> AppProcess::wait_exit(std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      reaped_ = true;
      // A death by signal is reported the shell's way: SIGKILL, number 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// Asking also reaps a process that has ended, which is why the result is noted for the destructor.
bool AppProcess::running() {
  if (reaped_) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    reaped_ = true;
    return false;
  }
  return true;
}

std::optional<Json> wait_for_control_file(const std::filesystem::path& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions turns a missing, empty or half-written file into a value that is
    // no object, so the loop simply tries again.
    Json value = Json::parse(text.str(), nullptr, false);
    if (value.is_object() && value.contains("port")) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// The next line received is taken as the answer without comparing ids, so only one request may be
// under way per client. No line gives null and an unreadable one a discarded value;
// contains("result") is false for both.
Json Client::call(const std::string& method, const Json& params) {
  Json request = {{"id", next_id_++}, {"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
  send(request.dump() + "\n");
  const std::optional<std::string> reply = line();
  return reply ? Json::parse(*reply, nullptr, false) : Json();
}

std::optional<Client> Client::authenticated(const Json& control) {
  Client client(control["port"].get<std::uint16_t>());
  if (!client.connected()) return std::nullopt;
  // The token has to be accepted before the client is handed out; an error reply has no "result"
  // and gives none.
  const Json reply = client.call("auth", {{"token", control["token"]}});
  if (!reply.is_object() || !reply.contains("result")) return std::nullopt;
  return client;
}

std::optional<Client> connect(const Home& home) {
  const std::optional<Json> control = wait_for_control_file(home.control_file());
  return control ? Client::authenticated(*control) : std::nullopt;
}

namespace {

// The home with the start's PATH, before the program starts in it.
const Home& with_path(Home& home, const WindowStart& start) {
  if (start.programs) home.add_environment("PATH=" + start.programs->string() + ":/usr/bin:/bin");
  if (start.path) home.add_environment("PATH=" + *start.path);
  return home;
}

std::vector<std::string> with_control(const Home& home, const std::vector<std::string>& args) {
  // The path given here is the one connect() polls, so the two must come from the same home.
  std::vector<std::string> all = {"--control", home.control_file().string()};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

}  // namespace

// Relies on the order of the members: home exists before app starts in it, and client connects
// after that. Destruction runs backwards, so the program is killed before its home is removed.
Window::Window(const std::vector<std::string>& args, const WindowStart& start)
    : app(std::in_place, with_path(home, start), with_control(home, args)), client(connect(home)) {
  if (!client) return;
  // Resizing comes before the wait, so the state kept is that of the page drawn at the asked size.
  if (start.size) client->call("ui.resize", {{"width", (*start.size)[0]}, {"height", (*start.size)[1]}});
  if (start.wait_for_page) state = wait_for_page(*client);
}

std::optional<Picture> decode_png(const std::vector<std::uint8_t>& bytes) {
  // libpng's simplified reader needs the structure zeroed and its version set before the first
  // call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // The format must be set before the size is computed, as it decides the bytes per pixel: 1024 by
  // 768 in RGBA takes 3145728 bytes. The reader converts other PNG kinds to it.
  image.format = PNG_FORMAT_RGBA;
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, so pixel (x, y) starts at 4 * (y * width
  // + x).
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return std::nullopt;
  return picture;
}

std::optional<Picture> read_png(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives no bytes, which the decoder refuses, so the caller sees
  // none.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode_png(bytes);
}

std::string wait_for_log(const Home& home, const std::string& text) {
  std::string log;
  for (int attempt = 0; attempt < 600; ++attempt) {
    log = testkit::read_text(home.log_file());
    if (log.find(text) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return log;
}

Json wait_for_page(Client& client) {
  Json state;
  for (int attempt = 0; attempt < 300; ++attempt) {
    state = client.call("ui.state")["result"];
    const Json& active = state["active"];
    // No pending requests is not enough by itself, as that also holds when no page has been
    // rastered; at least one must be counted too.
    if (active.is_object() && active["raster_memory"]["page_count"] >= 1 &&
        active["raster_memory"]["pending_requests"] == 0) {
      return state;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return state;
}

// A failed ASSERT leaves only this function, not the test that called it. The same goes for
// click_widget and type_file_choice.
void ok(Client& client, const std::string& method, const Json& params) {
  const Json answer = client.call(method, params);
  ASSERT_TRUE(answer["result"].is_object()) << method << " " << params.dump() << ": " << answer.dump();
}

Json fit_one_page(Client& client) {
  if (!client.call("ui.command", {{"id", "view.fit_one_page"}})["result"].is_object()) return nullptr;
  // The rectangle is read after the wait, so that it belongs to the new zoom and not to the view
  // before the command.
  const Json pages = wait_for_page(client)["active"]["pages_on_screen"];
  return pages.empty() ? Json(nullptr) : pages[0]["rect"];
}

std::optional<Picture> screenshot(Client& client, const Json& region) {
  // Null parameters ask for the whole window; a region is wrapped in an object under its name.
  const Json shot = client.call("ui.screenshot", region.is_null() ? Json(nullptr) : Json{{"region", region}})["result"];
  if (!shot.is_object() || !shot["png_base64"].is_string()) return std::nullopt;
  const auto png = base::base64_decode(shot["png_base64"].get<std::string>());
  if (!png) return std::nullopt;
  return decode_png(*png);
}

std::filesystem::path corpus_file(const std::string& name) { return std::filesystem::path(VL_CORPUS_DIR) / name; }

std::uint64_t page_count(const std::filesystem::path& file) {
  const testkit::ProcessResult run = testkit::run_tool({"qpdf", "--show-npages", file.string()}, {.seconds = 60});
  // Only a clean exit counts. qpdf ends with 3 on warnings, so a damaged but readable file gives 0
  // here, unlike in objects_of.
  return run.exited_with(0) ? std::stoull(run.out) : 0;
}

void write_program(const std::filesystem::path& path, const std::string& body) {
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before it becomes executable.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

void write_recording_program(const std::filesystem::path& path, const std::filesystem::path& argv_file,
                             const std::string& body) {
  // A NUL after each argument keeps spaces and newlines inside arguments apart from the ends:
  // --title and "Save as" become "--title\0Save as\0". The redirection empties the file on each
  // run. The path sits in single quotes, so it must not contain one.
  write_program(path, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + argv_file.string() + "'\n" + body);
}

std::vector<std::string> recorded_arguments(const std::filesystem::path& argv_file) {
  std::ifstream in(argv_file, std::ios::binary);
  std::vector<std::string> out;
  // Empty arguments are kept: "a\0\0b\0" reads back as "a", "" and "b", with nothing added after
  // the last NUL. A missing file gives an empty list.
  for (std::string one; std::getline(in, one, '\0');) out.push_back(one);
  return out;
}

AnsweringDialog::AnsweringDialog(const std::string& corpus_name, const std::string& copy_name)
    : document(folder / copy_name) {
  // Without the corpus there is no copy, and the test skips on that.
  std::error_code missing;
  std::filesystem::copy_file(corpus_file(corpus_name), document, missing);
  std::filesystem::create_directory(programs);
  // The answer is read when the dialog is run, so a test can change it between two dialogs. While
  // the file does not exist, cat prints nothing and fails, and its status becomes that of the
  // script, as with a cancelled zenity.
  write_recording_program(programs / "zenity", argv, "cat '" + answer.string() + "'\n");
}

std::string wait_for_notice(Client& client, const std::string& start) {
  std::string notice;
  for (int attempt = 0; attempt < 300; ++attempt) {
    const Json value = client.call("ui.state")["result"]["notice"];
    notice = value.is_string() ? value.get<std::string>() : "";
    // rfind from position 0 tests the beginning only: "Saved" matches "Saved a copy" but not "Not
    // Saved". An empty start matches at once, even with no notice showing.
    if (notice.rfind(start, 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return notice;
}

std::vector<Word> words_of(const std::filesystem::path& file, int page) {
  const testkit::ProcessResult listed = testkit::run_tool(
      {"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-bbox", file.string(), "-"},
      {.seconds = 60});
  std::vector<Word> words;
  // Takes one word per output line. Coordinates with a minus sign do not match, so words reaching
  // past the top or left edge are left out. The text is kept as written in the markup, with
  // entities not decoded.
  const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, word)) {
      words.push_back({std::stof(m[1]), std::stof(m[2]), std::stof(m[3]), std::stof(m[4]), m[5]});
    }
  }
  return words;
}

bool have_display() {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY counts as having none.
  return display && *display;
}

Json listed_widget(Client& client, const std::string& role, const std::string& label) {
  // Asks once without waiting, with a high limit so that the widget is not cut off the list in a
  // crowded window.
  const Json answer = client.call("ui.inspect", {{"role", role}, {"limit", 2000}});
  for (const Json& w : answer["result"]["widgets"]) {
    if (w.value("label", "") == label) return w;
  }
  return nullptr;
}

Json shown_widget(Client& client, const std::string& role, const std::string& label, bool enabled_only) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const Json answer = client.call("ui.inspect", {{"query", label}});
    for (const Json& w : answer["result"]["widgets"]) {
      // The query only narrows the list; label and role are compared exactly here. A disabled
      // widget is passed over until it becomes enabled, unless enabled_only is false.
      if (w["label"] == label && w["role"] == role && (!enabled_only || w["enabled"] == true)) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

void click_widget(Client& client, const std::string& role, const std::string& label) {
  // Waiting for the widget first means the click below is sent once, to something that is already
  // enabled.
  ASSERT_TRUE(shown_widget(client, role, label).is_object()) << label;
  const Json clicked = client.call("ui.click", {{"label", label}, {"role", role}});
  ASSERT_TRUE(clicked.contains("result")) << label << ": " << clicked.dump();
}

void type_file_choice(Client& client, const std::filesystem::path& path, const std::string& confirm) {
  Json focused;
  for (int attempt = 0; attempt < 100; ++attempt) {
    focused = client.call("ui.focus", {{"label", "File"}});
    if (focused.contains("result")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(focused.contains("result")) << focused.dump();
  // Keys go to the focused field, so this must follow the focus loop. Selecting all and deleting
  // keeps the typed path from being joined to a name already there.
  client.call("ui.key", {{"key", "A"}, {"modifiers", {"ctrl"}}});
  client.call("ui.key", {{"key", "Backspace"}});
  ASSERT_TRUE(client.call("ui.type", {{"text", path.string()}}).contains("result"));
  const Json confirmed = client.call("ui.click", {{"label", confirm}});
  ASSERT_TRUE(confirmed.contains("result")) << confirmed.dump();
}

Json objects_of(const std::filesystem::path& file) {
  // The unpacked copy is written beside the file, as "x.pdf.unpacked" for "x.pdf", so that folder
  // must be writable.
  const std::filesystem::path unpacked = file.string() + ".unpacked";
  const testkit::ProcessResult unpack =
      testkit::run_tool({"qpdf", "--object-streams=disable", file.string(), unpacked.string()}, {.seconds = 120});
  // qpdf's status 3 means it finished with warnings, so the output is still usable.
  EXPECT_TRUE(unpack.exited_with(0) || unpack.exited_with(3)) << file << unpack.err;
  const testkit::ProcessResult json =
      testkit::run_tool({"qpdf", "--json=1", "--json-key=objects", unpacked.string()}, {.seconds = 120});
  EXPECT_TRUE(json.exited_with(0) || json.exited_with(3)) << file << json.err;
  Json objects = Json::parse(json.out, nullptr, false)["objects"];
  if (!objects.is_object()) return objects;
  for (auto& [key, object] : objects.items()) {
    if (!object.is_object()) continue;
    // Only an object's own /ModDate is dropped; one in a dictionary nested inside it stays in the
    // comparison. /ID is dropped from the trailer alone.
    object.erase("/ModDate");
    if (key == "trailer") object.erase("/ID");
  }
  return objects;
}

testkit::ProcessResult run_script(const std::filesystem::path& folder, const Json& steps) {
  const std::filesystem::path script = folder / "steps.json";
  // The stream is closed before the tool starts, so the script is complete. A second run in the
  // same folder overwrites it.
  std::ofstream(script) << steps.dump();
  return testkit::run_tool({VL_VELLARIN_CLI, "run", "--script", script.string(), "--root", folder.string()});
}

std::vector<std::filesystem::path> recovery_copies(const Home& home) {
  std::vector<std::filesystem::path> copies;
  std::error_code error;
  // With the error_code a missing folder gives an empty range instead of an exception, so no
  // copies means an empty list. The order of the entries is not defined.
  for (const auto& entry :
       std::filesystem::directory_iterator(home.path() / ".local" / "state" / "Vellarin" / "Recovery", error)) {
    if (entry.path().extension() == ".pdf") copies.push_back(entry.path());
  }
  return copies;
}

std::vector<int> rotations(const std::filesystem::path& file) {
  const testkit::ProcessResult info = testkit::run_tool({"pdfinfo", "-l", "1000", file.string()}, {.seconds = 60});
  std::vector<int> found;
  // Matches the numbered lines of pdfinfo -l: "Page    2 rot:  90" gives 90. Pages after the
  // 1000th are not listed.
  const std::regex rot(R"(^Page\s+\d+ rot:\s+(\d+))");
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, rot)) found.push_back(std::stoi(m[1]));
  }
  return found;
}

std::vector<std::string> page_marks(const std::filesystem::path& file, int pages, const std::regex& mark) {
  std::vector<std::string> found;
  for (int page = 1; page <= pages; ++page) {
    const std::string text =
        testkit::run_tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"},
                          {.seconds = 60})
            .out;
    std::smatch m;
    // Adds exactly one entry per page, so the mark of page n is at n - 1. The whole match is kept,
    // not a group of it.
    found.push_back(std::regex_search(text, m, mark) ? m[0].str() : "?");
  }
  return found;
}

// The exit status is not looked at, so a page that cannot be read gives whatever was printed,
// often nothing. pdftotext ends a page with a form feed, which stays in the text.
std::string page_text(const std::filesystem::path& file, int page) {
  return testkit::run_tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), file.string(), "-"},
                           {.seconds = 60})
      .out;
}

Json wait_for_click(Client& client, const std::string& label, const std::string& role) {
  Json params{{"label", label}};
  if (!role.empty()) params["role"] = role;
  Json answer;
  for (int attempt = 0; attempt < 100; ++attempt) {
    answer = client.call("ui.click", params);
    // Stops at the first accepted click, so the widget is not clicked twice. When time runs out
    // the last refusal is returned, and the caller tells the two apart by "result".
    if (answer.contains("result")) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return answer;
}

}  // namespace vl::gui_test
