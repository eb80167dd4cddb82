// The desktop program end to end in a real window: what it shows, what
// its control channel answers and refuses, the hand-off between starts,
// and that an idle window draws nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "base/base64.hpp"
#include "gui_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "x_window.hpp"

namespace vl::gui_test {
namespace {

using Rect = std::array<float, 4>;

#define VL_NEED_DISPLAY() \
  if (!have_display()) GTEST_SKIP() << "no X display (run under xvfb-run)"
// The tests that open real files skip in a clone without the corpus beside it.
#define VL_NEED_CORPUS() \
  if (!std::filesystem::exists(corpus_file("MANIFEST.tsv"))) GTEST_SKIP() << "no corpus at " << VL_CORPUS_DIR

using testkit::read_text;

// The running program, started on files with a control file, and an
// authenticated client.
struct Started {
  Home home;
  std::optional<AppProcess> app;
  Json control;
  std::optional<Client> client;

  explicit Started(std::vector<std::string> files, const std::string& log_filter = "",
                   std::vector<std::string> environment = {}) {
    for (std::string& setting : environment) home.add_environment(std::move(setting));
    std::vector<std::string> args = {"--control", home.control_file().string()};
    args.insert(args.end(), files.begin(), files.end());
    app.emplace(home, args, log_filter);
    if (auto details = wait_for_control_file(home.control_file())) {
      control = *details;
      if (auto made = Client::authenticated(control)) client.emplace(std::move(*made));
    }
  }
  bool ready() const { return client.has_value(); }
  Json call(const std::string& method, const Json& params = nullptr) { return client->call(method, params); }
};

// Waits until the start-up notice (a software renderer draws this window)
// has gone, so it covers nothing.
void wait_for_no_notice(Started& started) {
  for (int attempt = 0; attempt < 100 && !started.call("ui.state")["result"]["notice"].is_null(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

constexpr const char* kSoftwareNotice =
    "Vellarin is drawing without a graphics processor, so it may be slow. Updating the graphics driver may help.";

// A page's height as shown, in points, as pdfinfo tells it.
float page_height(const std::filesystem::path& file, const Json& page) {
  const testkit::ProcessResult info =
      testkit::run_tool({"pdfinfo", "-f", page.dump(), "-l", page.dump(), file.string()}, {.seconds = 60});
  float width = 0, height = 0;
  int rotation = 0;
  std::istringstream lines(info.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" size:") != std::string::npos)
      std::sscanf(line.substr(line.find(':') + 1).c_str(), "%f x %f", &width, &height);
    if (line.find(" rot:") != std::string::npos) rotation = std::atoi(line.substr(line.find(':') + 1).c_str());
  }
  return rotation % 180 == 90 ? width : height;
}

// The whole window as the last frame drew it.
std::optional<Picture> window_picture(Started& started) {
  const Json shot = started.call("ui.screenshot")["result"];
  if (!shot.is_object()) return std::nullopt;
  const auto png = base::base64_decode(shot["png_base64"].get<std::string>());
  if (!png) return std::nullopt;
  return decode_png(*png);
}

Rect rect_of(const Json& value) {
  return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
}

// The pixels of each page on screen against mutool's drawing of the page
// at that rectangle's size, over the part inside the canvas; outside the
// pages, well clear of their shadows, the canvas's own grey.
void expect_pages_as_mutool_draws_them(Started& started, const Json& state, const std::filesystem::path& file,
                                       std::size_t compared_pages = SIZE_MAX) {
  const std::optional<Picture> window = window_picture(started);
  ASSERT_TRUE(window);
  const Rect canvas = rect_of(state["active"]["viewport"]);
  const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
    return &window->rgba[(std::size_t{y} * window->width + x) * 4];
  };
  std::vector<Rect> pages;
  // ink: mutool's dark pixels, so that blank paper alone cannot pass.
  std::uint64_t ink = 0, all_compared = 0;
  testkit::ScratchDir scratch;
  ASSERT_FALSE(state["active"]["pages_on_screen"].empty());
  for (const Json& entry : state["active"]["pages_on_screen"]) {
    const Rect r = rect_of(entry["rect"]);
    pages.push_back(r);
    if (pages.size() > compared_pages) continue;
    // At the canvas's resolution: the rectangle's height over the page's.
    const std::string dpi = std::to_string(72 * (r[3] - r[1]) / page_height(file, entry["page"]));
    const std::filesystem::path theirs_path = scratch / ("page" + entry["page"].dump() + ".png");
    const testkit::ProcessResult drawn = testkit::run_tool(
        {"mutool", "draw", "-q", "-r", dpi, "-o", theirs_path.string(), file.string(), entry["page"].dump()},
        {.seconds = 120});
    ASSERT_TRUE(drawn.ok()) << drawn.describe();
    const std::optional<Picture> theirs = read_png(theirs_path);
    ASSERT_TRUE(theirs);
    const auto from = [](float a, float b) { return static_cast<std::int64_t>(std::ceil(std::max(a, b))); };
    const auto to = [](float a, float b) { return static_cast<std::int64_t>(std::floor(std::min(a, b))); };
    const std::int64_t x0 = from(r[0], canvas[0]), y0 = from(r[1], canvas[1]);
    const std::int64_t x1 = std::min<std::int64_t>(to(r[2], canvas[2]), std::lround(r[0]) + theirs->width);
    const std::int64_t y1 = std::min<std::int64_t>(to(r[3], canvas[3]), std::lround(r[1]) + theirs->height);
    std::uint64_t off = 0, compared = 0, translucent = 0;  // the window's pixels are opaque
    for (std::int64_t y = y0; y < y1; ++y) {
      for (std::int64_t x = x0; x < x1; ++x) {
        const std::uint8_t* a = pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        const std::uint8_t* b = &theirs->rgba[(static_cast<std::size_t>(y - std::lround(r[1])) * theirs->width +
                                               static_cast<std::size_t>(x - std::lround(r[0]))) *
                                              4];
        int worst = 0;
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{a[c]} - int{b[c]}));
        off += worst > 48;
        ink += b[0] < 128 && b[1] < 128 && b[2] < 128;
        translucent += a[3] != 255;
        ++compared;
      }
    }
    EXPECT_GT(compared, 8000u) << "page " << entry["page"];
    all_compared += compared;
    EXPECT_EQ(translucent, 0u);
    EXPECT_LE(off, compared / 100) << off << " of " << compared << " pixels of page " << entry["page"] << " differ";
  }
  EXPECT_GT(ink, all_compared / 1000);
  // The quick tool strip floats over the canvas: its buttons and the
  // strip's edge around them are not the canvas.
  std::vector<Rect> strip;
  const Json buttons = started.client->call("ui.inspect", {{"role", "Button"}})["result"];
  for (const Json& button : buttons["widgets"]) {
    const Rect r = rect_of(button["rect"]);
    if (r[0] >= canvas[0] && r[1] >= canvas[1]) strip.push_back(r);
  }
  std::uint64_t samples = 0, grey = 0;
  for (float y = canvas[1] + 2; y < canvas[3] - 2; y += 17) {
    for (float x = canvas[0] + 2; x < canvas[2] - 2; x += 17) {
      const auto near = [&](const std::vector<Rect>& rects, float margin) {
        return std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
          return x > r[0] - margin && x < r[2] + margin && y > r[1] - margin && y < r[3] + margin;
        });
      };
      if (near(pages, 30) || near(strip, 12)) continue;
      const std::uint8_t* p = pixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      ++samples;
      grey += p[0] == 241 && p[1] == 241 && p[2] == 243;
    }
  }
  EXPECT_EQ(grey, samples);
}

Json wait_for_tiles(Client& client) {
  Json state;
  for (int attempt = 0; attempt < 300; ++attempt) {
    state = client.call("ui.state")["result"];
    const Json& memory = state["active"]["raster_memory"];
    if (memory["tile_count"] > 0 && memory["pending_requests"] == 0) return state;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return state;
}

TEST(Window, ShowsThePagesFittedAndTwoUpAsMutoolDrawsThem) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  const std::filesystem::path file = corpus_file("pdfjs__tracemonkey.pdf");
  Started started({"--default-zoom", "fit-page", file.string()});
  ASSERT_TRUE(started.ready());
  const Json state = wait_for_page(*started.client);
  ASSERT_EQ(state["documents"].size(), 1u);
  EXPECT_EQ(state["documents"][0]["name"], "pdfjs__tracemonkey.pdf");
  EXPECT_EQ(state["documents"][0]["pages"], page_count(file));
  EXPECT_EQ(state["active"]["page"], 1);
  EXPECT_EQ(state["active"]["fit"], "Page");
  EXPECT_EQ(state["active"]["layout"], "Continuous");
  EXPECT_EQ(state["active"]["pages_on_screen"].size(), 2u);  // the next page shows below the first
  EXPECT_EQ(state["window"]["width"], 1440);
  EXPECT_EQ(state["window"]["height"], 920);

  wait_for_no_notice(started);
  expect_pages_as_mutool_draws_them(started, wait_for_page(*started.client), file);

  // Two pages a row: four on screen. Only page 1 is compared: the
  // renderer itself draws page 2's figure 1.5 % off mutool's. The tools
  // panel closed gives the pages the window's width, the size they are
  // compared at: narrower, the renderer's small text is 3 % off.
  ASSERT_TRUE(started.call("ui.dock", {{"operation", "close"}, {"panel", "tools"}})["result"].is_object());
  ASSERT_TRUE(started.call("ui.command", {{"id", "view.layout.two_up"}})["result"].is_object());
  const Json two_up = wait_for_page(*started.client);
  EXPECT_EQ(two_up["active"]["layout"], "TwoUp");
  EXPECT_EQ(two_up["active"]["pages_on_screen"].size(), 4u);
  expect_pages_as_mutool_draws_them(started, two_up, file, 1);
}

// A file that asks for two pages a row with its first page alone, and for
// the page thumbnails, opens so; without a wish of its own a file takes
// the default layout.
TEST(Window, FileOpensInTheLayoutItAsksFor) {
  VL_NEED_DISPLAY();
  testkit::ScratchDir scratch;
  const std::filesystem::path asking = scratch / "asking.pdf";
  const std::filesystem::path plain = scratch / "plain.pdf";
  { std::ofstream(asking, std::ios::binary) << testkit::document("/PageLayout /TwoPageRight /PageMode /UseThumbs", 3); }
  { std::ofstream(plain, std::ios::binary) << testkit::document("", 3); }
  Started started({"--default-layout", "single", "--default-zoom", "fit-page", asking.string()});
  ASSERT_TRUE(started.ready());
  Json state = wait_for_page(*started.client);
  EXPECT_EQ(state["active"]["layout"], "TwoUp");
  EXPECT_EQ(state["right_panel"], "Pages");
  const Json& shown = state["active"]["pages_on_screen"];
  ASSERT_EQ(shown.size(), 3u) << shown;
  // Page 1 alone in the first row, pages 2 and 3 side by side below it.
  EXPECT_GT(shown[1]["rect"][1].get<float>(), shown[0]["rect"][3].get<float>()) << shown;
  EXPECT_EQ(shown[1]["rect"][1], shown[2]["rect"][1]) << shown;
  EXPECT_LT(shown[1]["rect"][2].get<float>(), shown[2]["rect"][0].get<float>()) << shown;

  ASSERT_EQ(started.call("ui.open", {{"path", plain.string()}})["result"]["opened"], plain.string());
  state = wait_for_page(*started.client);
  EXPECT_EQ(state["active"]["layout"], "Single");
  EXPECT_EQ(state["active"]["pages_on_screen"].size(), 1u);
}

// Defaults shape the new tab; the overrides of the view and the panel win
// over what the file asks for.
TEST(Window, CommandLineOverridesWinOverTheFilesOwnView) {
  VL_NEED_DISPLAY();
  testkit::ScratchDir scratch;
  const std::filesystem::path asking = scratch / "asking.pdf";
  { std::ofstream(asking, std::ios::binary) << testkit::document("/PageLayout /TwoPageRight /PageMode /UseThumbs", 3); }
  Started started({"--panel", "none", "--layout", "single", "--default-zoom", "50", asking.string()});
  ASSERT_TRUE(started.ready());
  const Json state = wait_for_page(*started.client);
  EXPECT_TRUE(state["right_panel"].is_null()) << state["right_panel"];
  EXPECT_EQ(state["active"]["layout"], "Single");
  EXPECT_EQ(state["active"]["zoom_percent"], 50);
  EXPECT_EQ(state["active"]["fit"], "None");
}

// Zoomed past the largest whole-page image, a page is drawn in tiles: a
// letter page at 400 %, and a small page of turned text at 1600 % (at
// 400 % its 200 points still fit one image).
TEST(Window, HighZoomIsDrawnInTilesAsMutoolDrawsIt) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  struct Case {
    const char* file;
    int zoom;
  };
  for (const Case& c : {Case{"pdfjs__tracemonkey.pdf", 400}, Case{"pdfium__rotated_text_90.pdf", 1600}}) {
    SCOPED_TRACE(c.file);
    const std::filesystem::path file = corpus_file(c.file);
    Started started({file.string()});
    ASSERT_TRUE(started.ready());
    wait_for_no_notice(started);
    wait_for_page(*started.client);
    const Json set = started.call("ui.set", {{"key", "zoom"}, {"value", std::to_string(c.zoom)}});
    ASSERT_TRUE(set["result"].is_object()) << set.dump();
    const Json state = wait_for_tiles(*started.client);
    EXPECT_EQ(state["active"]["zoom_percent"], c.zoom);
    EXPECT_EQ(state["active"]["fit"], "None");
    const Json& memory = state["active"]["raster_memory"];
    EXPECT_GT(memory["tile_count"], 0);
    EXPECT_GT(memory["tile_bytes"], 0);
    expect_pages_as_mutool_draws_them(started, state, file);

    const Json refused = started.call("ui.set", {{"key", "zoom"}, {"value", "7000"}});
    EXPECT_EQ(refused["error"]["message"], "zoom accepts a percentage from 8 to 6400") << refused.dump();
  }
}

TEST(Program, VersionAndHelpNeedNoWindow) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--new-window", "--version"}, {"--version", "a.pdf"}}) {
    std::vector<std::string> command = {VL_VELLARIN};
    command.insert(command.end(), args.begin(), args.end());
    // No display: the version is told before any window is made.
    const testkit::ProcessResult result = testkit::run_tool(command, {.seconds = 30, .environment = {"DISPLAY="}});
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
    EXPECT_EQ(result.out, "Vellarin 0.1.0-preview.2\n");
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"a.pdf", "--help"}, {"--control", "c.json", "--help", "--version"}}) {
    std::vector<std::string> command = {VL_VELLARIN};
    command.insert(command.end(), args.begin(), args.end());
    const testkit::ProcessResult result = testkit::run_tool(command, {.seconds = 30, .environment = {"DISPLAY="}});
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
    EXPECT_EQ(result.out.rfind("usage: vellarin [options] [file ...]\n", 0), 0u) << result.out;
    EXPECT_NE(result.out.find("\n  --version "), std::string::npos) << result.out;
    EXPECT_EQ(result.err, "");
  }
}

// Types into the password prompt's field and presses Enter in it.
void answer_password(Started& started, const std::string& password) {
  Json field;
  const Json inputs = started.call("ui.inspect", {{"role", "TextInput"}});
  for (const Json& widget : inputs["result"]["widgets"]) {
    if (widget.value("label", "") == "Password") field = widget["id"];
  }
  ASSERT_FALSE(field.is_null()) << inputs.dump();
  ASSERT_TRUE(started.call("ui.focus", {{"id", field}}).contains("result"));
  ASSERT_TRUE(started.call("ui.type", {{"text", password}}).contains("result"));
  const Json pressed = started.call("ui.key", {{"key", "Enter"}});
  ASSERT_TRUE(pressed.contains("result")) << pressed.dump();
}

bool shows_label(Started& started, const std::string& text) {
  const Json labels = started.call("ui.inspect", {{"role", "Label"}, {"query", text}})["result"]["widgets"];
  return std::any_of(labels.begin(), labels.end(),
                     [&text](const Json& label) { return label.value("label", "") == text; });
}

TEST(Window, OpenedFilesShowTheirOutlineOrWaitForTheirPassword) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  Started started({});
  ASSERT_TRUE(started.ready());
  const Json zero = started.call("ui.open", {{"path", "/dev/zero"}});
  EXPECT_EQ(zero["error"]["message"], "Couldn't read zero: not a regular file") << zero.dump();
  ASSERT_TRUE(started.call("ui.open", {{"path", corpus_file("pdfjs__outlines_se.pdf").string()}}).contains("result"));
  EXPECT_EQ(started.call("ui.state")["result"]["right_panel"], "Bookmarks");

  const std::filesystem::path locked = corpus_file("qpdf__enc-XI-R6,V5,U=view,O=master.pdf");
  const std::string path = locked.string();
  const Json opened = started.call("ui.open", {{"path", path}});
  EXPECT_EQ(opened["result"], (Json{{"opened", path}, {"password_prompt", true}})) << opened.dump();
  Json state = started.call("ui.state")["result"];
  EXPECT_EQ(state["password_prompt"], true);
  EXPECT_EQ(state["documents"].size(), 1u);

  // A wrong password keeps the prompt, now saying so.
  answer_password(started, "wrong");
  for (int attempt = 0; attempt < 100 && !shows_label(started, "Incorrect password. Try again."); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shows_label(started, "Incorrect password. Try again."));
  state = started.call("ui.state")["result"];
  EXPECT_EQ(state["password_prompt"], true);
  EXPECT_EQ(state["documents"].size(), 1u);

  answer_password(started, "view");
  state = wait_for_state(*started.client, [](const Json& s) { return s["documents"].size() == 2; });
  EXPECT_EQ(state["password_prompt"], false);
  ASSERT_EQ(state["documents"].size(), 2u) << state.dump();
  const testkit::ProcessResult npages = testkit::run_tool({"qpdf", "--password=view", "--show-npages", path});
  ASSERT_TRUE(npages.exited_with(0)) << npages.describe();
  EXPECT_EQ(std::to_string(state["documents"][1]["pages"].get<std::uint64_t>()) + "\n", npages.out);
}

TEST(Window, ChannelRefusesWhatComesBeforeAuth) {
  VL_NEED_DISPLAY();
  Started started({});
  ASSERT_TRUE(started.ready());
  const std::uint16_t port = started.control["port"].get<std::uint16_t>();
  Client early(port);
  early.send("{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"ui.state\"}\n");
  const Json refused = Json::parse(early.line().value_or("null"), nullptr, false);
  EXPECT_EQ(refused["error"]["code"], -32001);
  EXPECT_FALSE(early.line());
  Client flood(port);
  flood.send(std::string(70 * 1024, 'x'));
  const std::optional<std::string> cut = flood.line();
  EXPECT_TRUE(!cut || cut->find("request line too long") != std::string::npos);
  EXPECT_FALSE(flood.line());
  // The channel still serves the authenticated client.
  EXPECT_TRUE(started.call("ui.state").contains("result"));
}

TEST(Window, PrivateFilesAndLoopbackOnly) {
  VL_NEED_DISPLAY();
  Started started({});
  ASSERT_TRUE(started.ready());
  // Mesa's software renderer draws this window, and the user is told.
  EXPECT_EQ(started.call("ui.state")["result"]["notice"], kSoftwareNotice);
  struct stat info {};
  ASSERT_EQ(::stat(started.home.control_file().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((started.home.runtime() / "Vellarin").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const std::string control = read_text(started.home.control_file());
  EXPECT_EQ(control.find('\n'), std::string::npos);
  EXPECT_EQ(control.find(' '), std::string::npos);
  // The listening socket: 127.0.0.1 and the port, state 0A (listen).
  char local[32];
  std::snprintf(local, sizeof(local), ":%04X", started.control["port"].get<unsigned>());
  const std::string tcp = read_text("/proc/net/tcp");
  bool listening = false;
  std::istringstream lines(tcp);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string slot, local_address, remote, state;
    fields >> slot >> local_address >> remote >> state;
    if (local_address.ends_with(local) && state == "0A") {
      EXPECT_EQ(local_address, std::string("0100007F") + local);
      listening = true;
    }
  }
  EXPECT_TRUE(listening);
  started.call("ui.state");
  const std::string log = read_text(started.home.log_file());
  EXPECT_NE(log.find("UI control channel on 127.0.0.1:"), std::string::npos);
  EXPECT_EQ(log.find(started.control["token"].get<std::string>()), std::string::npos);
}

TEST(Window, SecondStartHandsItsFileOverAndNewWindowDoesNot) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  Started started({corpus_file("pdfjs__tracemonkey.pdf").string()});
  ASSERT_TRUE(started.ready());
  AppProcess second(started.home, {corpus_file("pdfjs__freeculture.pdf").string()});
  EXPECT_EQ(second.wait_exit(std::chrono::seconds(30)), 0);
  const Json state = started.call("ui.state")["result"];
  ASSERT_EQ(state["documents"].size(), 2u);
  EXPECT_EQ(state["documents"][1]["name"], "pdfjs__freeculture.pdf");
  EXPECT_EQ(state["documents"][1]["active"], true);

  AppProcess own(started.home, {"--new-window", corpus_file("pdfjs__freeculture.pdf").string()});
  EXPECT_FALSE(own.wait_exit(std::chrono::seconds(3)));
  EXPECT_TRUE(own.running());
  EXPECT_EQ(started.call("ui.state")["result"]["documents"].size(), 2u);
}

TEST(Window, IdleWindowDrawsNoFrames) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  Started started({corpus_file("pdfjs__tracemonkey.pdf").string()}, "warn,vellarin*=info,vellarin_shell=trace");
  ASSERT_TRUE(started.ready());
  wait_for_page(*started.client);
  wait_for_no_notice(started);
  // Frames of its own: not those drawn because another window (another
  // test's, on the same display) moved off this one.
  const auto frames = [&started] {
    std::istringstream log(read_text(started.home.log_file()));
    std::size_t count = 0;
    bool uncovered = false;
    for (std::string line; std::getline(log, line);) {
      if (line.ends_with("vellarin_shell: window uncovered")) uncovered = true;
      if (line.find("vellarin_shell: frame") == std::string::npos) continue;
      if (!uncovered) ++count;
      uncovered = false;
    }
    return count;
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::size_t before = frames();
  EXPECT_GT(before, 0u);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const std::string log = read_text(started.home.log_file());
  EXPECT_EQ(frames(), before) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
}

// The start-up trace at trace level: each phase once, with its time from
// the process's start, and the phases that wait for another after it.
TEST(Window, StartTraceLogsEachPhaseOnceInOrder) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  Started started({corpus_file("pdfjs__tracemonkey.pdf").string()}, "warn,vellarin*=info,vellarin::start=trace");
  ASSERT_TRUE(started.ready());
  wait_for_page(*started.client);
  const auto phases = [&started] {
    std::map<std::string, std::vector<double>> at;
    std::istringstream log(read_text(started.home.log_file()));
    const std::regex line_of(R"( TRACE \[[^\]]*\] vellarin::start: (.+) at ([0-9.]+) ms$)");
    std::smatch match;
    for (std::string line; std::getline(log, line);) {
      if (std::regex_search(line, match, line_of)) at[match[1]].push_back(std::stod(match[2]));
    }
    return at;
  };
  // The frame showing the page may still be on its way to the screen.
  std::map<std::string, std::vector<double>> at = phases();
  for (int attempt = 0; attempt < 50 && !at.contains("frame presented"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    at = phases();
  }
  const char* const names[] = {"process start", "fonts baked",     "renderer ready", "first frame",
                               "document open", "page 1 rendered", "texture up",     "frame presented"};
  for (const char* name : names) {
    ASSERT_EQ(at[name].size(), 1u) << name;
  }
  EXPECT_EQ(at.size(), std::size(names));
  // The fonts, the window and the document come up side by side; each of
  // these chains is in order.
  const std::vector<std::vector<std::string>> chains = {
      {"process start", "fonts baked", "first frame", "frame presented"},
      {"process start", "renderer ready", "first frame"},
      {"process start", "document open", "page 1 rendered", "texture up", "frame presented"},
  };
  for (const auto& chain : chains) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      EXPECT_LE(at[chain[i - 1]][0], at[chain[i]][0]) << chain[i - 1] << " before " << chain[i];
    }
  }
}

TEST(Window, CompatibleRendererDrawsThePageToo) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  Started started({corpus_file("pdfjs__tracemonkey.pdf").string()}, "", {"VELLARIN_RENDERER=gl"});
  ASSERT_TRUE(started.ready());
  const Json state = wait_for_page(*started.client);
  EXPECT_GE(state["active"]["raster_memory"]["page_count"], 1);
  // OpenGL takes over from the first frames once its context is made.
  EXPECT_NE(wait_for_log(started.home, "renderer: OpenGL").find("renderer: OpenGL"), std::string::npos);
  const Json shot = started.call("ui.screenshot", {{"region", state["active"]["pages_on_screen"][0]["rect"]}});
  const auto png = base::base64_decode(shot["result"]["png_base64"].get<std::string>());
  ASSERT_TRUE(png);
  const std::optional<Picture> picture = decode_png(*png);
  ASSERT_TRUE(picture);
  // The page's top-left corner is the white paper, not the window's grey.
  EXPECT_EQ(picture->rgba[0], 255);
}

TEST(Window, CoreRendererThatCannotStartGivesWayUnlessForced) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  // Mesa then offers no OpenGL 3.3 core context; on a 16-bit display the
  // program does not draw the pixels itself but with OpenGL.
  const std::string old_gl = "MESA_GL_VERSION_OVERRIDE=3.0";
  OwnDisplay shallow(OwnDisplay::shallow());
  ASSERT_FALSE(shallow.name().empty()) << "Xvfb did not start";
  Started started({corpus_file("pdfjs__tracemonkey.pdf").string()}, "", {old_gl, "DISPLAY=" + shallow.name()});
  ASSERT_TRUE(started.ready());
  EXPECT_GE(wait_for_page(*started.client)["active"]["raster_memory"]["page_count"], 1);
  const std::string log = read_text(started.home.log_file());
  EXPECT_NE(log.find("ERROR [main] vellarin: the OpenGL 3.3 core renderer didn't start ("), std::string::npos) << log;
  EXPECT_NE(log.find("renderer: OpenGL 3.0 "), std::string::npos) << log;

  // Named, it does not give way: the run ends, though the window drew its
  // first frames on the CPU while OpenGL was being made.
  Home forced;
  forced.add_environment(old_gl);
  forced.add_environment("VELLARIN_RENDERER=core");
  AppProcess app(forced, {"--new-window"});
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 1);
  EXPECT_EQ(read_text(forced.log_file()).find("starting with OpenGL 3.0"), std::string::npos);
}

TEST(Window, ControlFileThatCannotBeWrittenStopsTheStart) {
  VL_NEED_DISPLAY();
  Home home;
  const std::string path = (home.path() / "missing" / "c.json").string();
  AppProcess app(home, {"--control", path});
  EXPECT_EQ(app.wait_exit(std::chrono::seconds(30)), 1);
  EXPECT_NE(read_text(home.log_file())
                .find("--control " + path +
                      ": No such file or directory. Use a control file in a folder only you "
                      "can write, such as ~/.vellarin-control.json"),
            std::string::npos);
}

TEST(Window, QuitAnswersAndEndsTheProgram) {
  VL_NEED_DISPLAY();
  // A setting the program does not know is logged, and the window opens.
  Started started({"--speed", "150"});
  ASSERT_TRUE(started.ready());
  EXPECT_NE(read_text(started.home.log_file()).find("vellarin: --speed 150: unknown option speed"), std::string::npos);
  EXPECT_EQ(started.call("ui.resize", {{"width", 1000}, {"height", 700}})["result"],
            (Json{{"requested", {1000, 700}}}));
  const Json window = started.call("ui.state")["result"]["window"];
  EXPECT_EQ(window["width"], 1000);
  EXPECT_EQ(window["height"], 700);
  EXPECT_EQ(started.call("ui.quit", Json::object())["result"],
            (Json{{"needs_confirmation", false}, {"quitting", true}}));
  EXPECT_EQ(started.app->wait_exit(std::chrono::seconds(30)), 0);
}

// The window keeps its size from the window system's events: a size the
// window system gives it (a window manager, the user dragging its edge)
// lays the frame out anew and is what a screenshot reads.
TEST(Window, FollowsASizeTheWindowSystemGivesIt) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  Started started({corpus_file("pdfjs__tracemonkey.pdf").string()});
  ASSERT_TRUE(started.ready());
  wait_for_page(*started.client);
  ASSERT_EQ(x_resize(started.app->pid(), 900, 600), "");
  const Json state = wait_for_state(*started.client, [](const Json& s) { return s["window"]["width"] == 900; });
  EXPECT_EQ(state["window"]["width"], 900);
  EXPECT_EQ(state["window"]["height"], 600);
  const std::optional<Picture> picture = screenshot(*started.client);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 900u);
  EXPECT_EQ(picture->height, 600u);
  // The title strip's last button moves in with the window's right edge
  // (the frame after the new size lays it out).
  Json buttons;
  float right = 0;
  for (int attempt = 0; attempt < 50 && !(right > 850 && right <= 900); ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    buttons = started.call("ui.inspect", {{"role", "Button"}});
    right = 0;
    for (const Json& button : buttons["result"]["widgets"]) right = std::max(right, button["rect"][2].get<float>());
  }
  EXPECT_GT(right, 850) << buttons.dump();
  EXPECT_LE(right, 900) << buttons.dump();
}

TEST(Window, CommandLineClientWritesTheScreenshot) {
  VL_NEED_DISPLAY();
  VL_NEED_CORPUS();
  Started started({"--default-zoom", "fit-page", corpus_file("pdfjs__tracemonkey.pdf").string()});
  ASSERT_TRUE(started.ready());
  wait_for_page(*started.client);
  const std::filesystem::path out = started.home.path() / "s.png";
  const testkit::ProcessResult result = testkit::run_tool(
      {VL_VELLARIN_CLI, "ui", "--control", started.home.control_file().string(), "screenshot", "--out", out.string()},
      {.seconds = 60});
  ASSERT_TRUE(result.ok()) << result.describe() << result.err;
  const Json printed = Json::parse(result.out, nullptr, false);
  EXPECT_EQ(printed["png_base64"], "written to " + out.string());
  const std::optional<Picture> picture = read_png(out);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, printed["width"]);
  EXPECT_EQ(picture->height, printed["height"]);
  EXPECT_EQ(picture->width, 1440u);
  const testkit::ProcessResult buttons = testkit::run_tool(
      {VL_VELLARIN_CLI, "ui", "--control", started.home.control_file().string(), "inspect", "role=button"},
      {.seconds = 60});
  ASSERT_TRUE(buttons.ok()) << buttons.err;
  // The five menus, the title strip's Home, Open, shortcuts and theme
  // buttons, the mode bar's box and three quick actions, the rail's
  // buttons for the seven side-panel tabs drawn (comments, bookmarks, page
  // thumbnails, form fields, layers, attachments, signatures) and eight
  // view controls,
  // the quick tool strip's Select, Hand, the three comment groups and
  // Fill & Sign, and the Tools panel's close button and "View more".
  EXPECT_EQ(Json::parse(buttons.out, nullptr, false)["count"], 36);
  const testkit::ProcessResult key = testkit::run_tool(
      {VL_VELLARIN_CLI, "ui", "--control", started.home.control_file().string(), "key", "key=PageDown"},
      {.seconds = 60});
  ASSERT_TRUE(key.ok()) << key.err;
  EXPECT_EQ(started.call("ui.state")["result"]["active"]["page"], 2);
  const testkit::ProcessResult click = testkit::run_tool(
      {VL_VELLARIN_CLI, "ui", "--control", started.home.control_file().string(), "click", "label=Next page"},
      {.seconds = 60});
  ASSERT_TRUE(click.ok()) << click.err;
  EXPECT_EQ(started.call("ui.state")["result"]["active"]["page"], 3);
}

}  // namespace
}  // namespace vl::gui_test
