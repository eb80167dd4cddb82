/*
 * Checks how the desktop's light or dark preference is read, from the text of one answer up to a
 * watcher that reports changes. Parsing is tested on literal strings, while asking runs against
 * shell scripts installed as gdbus and gsettings, so each test chooses what they print and how
 * they exit. What ask_desktop() returns depends on the scripts and environment variables in place
 * when it is called, so the tests change them between calls and the order of those steps matters.
 * The watcher test starts no program: it passes in its own asking function and counts the calls.
 */
#include "platform/desktop_theme.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "testkit/fake_programs.hpp"
#include "testkit/scoped_variable.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::platform::desktop_theme {
namespace {

TEST(DesktopTheme, ColorSchemeAnswers) {
  // The quotes are part of the answer and the whole text has to match, so a bare prefer-dark or a
  // second word gives Unknown. 'default' counts as Light here, unlike the portal's 0 below, which
  // gives Unknown and so leaves the choice to gsettings.
  const std::pair<std::string_view, Preference> cases[] = {
      {"'prefer-dark'\n", Preference::Dark},
      {"'prefer-light'\n", Preference::Light},
      {"'default'\n", Preference::Light},
      {"prefer-dark", Preference::Unknown},
      {"", Preference::Unknown},
      {"'prefer-dark' 'x'\n", Preference::Unknown},
  };
  for (const auto& [answer, preference] : cases) EXPECT_EQ(from_color_scheme(answer), preference) << answer;
  // One or two layers of angle brackets are accepted. The number counts as a whole: 12 must not
  // pass for the 1 it starts with.
  const std::pair<std::string_view, Preference> portal[] = {
      {"(<<uint32 1>>,)\n", Preference::Dark},   {"(<<uint32 2>>,)\n", Preference::Light},
      {"(<uint32 1>,)\n", Preference::Dark},     {"(<<uint32 0>>,)\n", Preference::Unknown},
      {"(<<uint32 12>>,)", Preference::Unknown}, {"(<<'dark'>>,)", Preference::Unknown},
  };
  for (const auto& [answer, preference] : portal) EXPECT_EQ(from_portal_answer(answer), preference) << answer;
}

TEST(DesktopTheme, TheDesktopIsAskedThroughThePortalThenGsettings) {
  const testkit::ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus");
  testkit::FakePrograms programs;
  programs.hide_real_programs();
  EXPECT_EQ(ask_desktop(), Preference::Unknown);  // neither gdbus nor gsettings
  // With any other arguments the bracket test fails, so the script prints nothing and exits
  // non-zero; Dark therefore also proves that the right key was asked for.
  programs.install("gsettings",
                   "[ \"$1 $2 $3\" = 'get org.gnome.desktop.interface color-scheme' ] && echo \"'prefer-dark'\"");
  EXPECT_EQ(ask_desktop(), Preference::Dark);
  programs.install("gsettings", "echo \"'prefer-dark'\"; exit 1");
  EXPECT_EQ(ask_desktop(), Preference::Unknown);  // a failed run says nothing
  // The portal's answer comes first; its "no preference" leaves it to gsettings.
  programs.install("gsettings", "echo \"'prefer-dark'\"");
  // The braces in ${10} are needed, since a shell reads $10 as $1 followed by a 0.
  programs.install("gdbus",
                   "[ \"$8 $9 ${10}\" = 'org.freedesktop.portal.Settings.Read org.freedesktop.appearance "
                   "color-scheme' ] && echo '(<<uint32 2>>,)'");
  EXPECT_EQ(ask_desktop(), Preference::Light);
  programs.install("gdbus", "echo '(<<uint32 0>>,)'");
  EXPECT_EQ(ask_desktop(), Preference::Dark);
  // Taken alone the text would mean Light. The exit status of 1 discards it, and the Dark still
  // installed for gsettings shows through.
  programs.install("gdbus", "echo '(<<uint32 2>>,)'; exit 1");
  EXPECT_EQ(ask_desktop(), Preference::Dark);
}

TEST(DesktopTheme, ASessionBusIsKnownByItsAddressOrItsSocket) {
  testkit::ScratchDir dir;
  const std::filesystem::path with_socket = dir / "with socket";
  const std::filesystem::path with_file = dir / "with file";
  std::filesystem::create_directories(with_socket);
  std::filesystem::create_directories(with_file);
  std::ofstream(with_file / "bus") << "not a socket";
  const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (with_socket / "bus").string();
  // Strictly less, so at least one zero byte of the cleared address remains after the path to end
  // it.
  ASSERT_LT(socket_path.size(), sizeof(address.sun_path));
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  // Binding creates the socket file, and nothing ever listens on it, so a row expecting true can't
  // depend on a connection being accepted.
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  const std::string empty = (dir / "empty").string();
  std::filesystem::create_directories(empty);
  const struct {
    const char* address;
    std::string runtime;
    bool known;
  } rows[] = {
      {nullptr, "", false},
      {"", empty, false},
      {"unix:path=/run/user/1000/bus", "", true},
      {nullptr, with_file.string(), false},
      {nullptr, with_socket.string(), true},
      {"", with_socket.string(), true},
  };
  for (const auto& row : rows) {
    // An empty runtime stands for an unset variable and is passed as null. A null and an empty
    // address are both expected to fall back to looking for the socket.
    EXPECT_EQ(session_bus_known(row.address, row.runtime.empty() ? nullptr : row.runtime.c_str()), row.known)
        << (row.address ? row.address : "(none)") << " " << row.runtime;
  }
  ::close(listening);

  // Without one, the portal is not asked, and gsettings answers.
  const testkit::ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", "");
  // Points away from the real session's folder, whose own bus socket could otherwise make a bus
  // known.
  const testkit::ScopedVariable runtime("XDG_RUNTIME_DIR", empty);
  testkit::FakePrograms programs;
  programs.hide_real_programs();
  const std::filesystem::path asked = dir / "portal asked";
  // The script leaves a file behind when run, which tells a portal that wasn't asked from one
  // whose answer was ignored. The two programs also disagree, Dark against Light, so the result
  // shows which one was heard.
  programs.install("gdbus", "echo > '" + asked.string() + "'; echo '(<<uint32 1>>,)'");
  programs.install("gsettings", "echo \"'default'\"");
  EXPECT_EQ(ask_desktop(), Preference::Light);
  EXPECT_FALSE(std::filesystem::exists(asked));
  // Closing the descriptor did not remove the socket file, so this folder still counts as having a
  // bus.
  runtime.set(with_socket.string());
  EXPECT_EQ(ask_desktop(), Preference::Dark);
  EXPECT_TRUE(std::filesystem::exists(asked));
}

// Waits, within a generous bound, until the condition holds.
template <typename Condition>
bool eventually(Condition condition) {
  // The condition runs once more after the loop, so after a success it is called twice in a row
  // and must still hold the second time.
  for (int i = 0; i < 10000 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return condition();
}

TEST(DesktopTheme, WatcherSendsOnlyChangedAnswers) {
  // Each callback holds its own reference, so a counter lives as long as the callback that uses
  // it.
  auto asked = std::make_shared<std::atomic<int>>(0);
  auto sent = std::make_shared<std::atomic<int>>(0);
  auto watcher =
      Watcher::watch([sent] { ++*sent; }, [asked] { return ++*asked <= 3 ? Preference::Light : Preference::Dark; },
                     std::chrono::milliseconds(1));
  ASSERT_TRUE(watcher);
  std::vector<Preference> seen;
  ASSERT_TRUE(eventually([&] {
    // An answer is handed out once, and Unknown means nothing new. The extra call by eventually()
    // then adds nothing to seen, whose last entry stays Dark.
    if (const Preference latest = watcher->latest(); latest != Preference::Unknown) seen.push_back(latest);
    return !seen.empty() && seen.back() == Preference::Dark;
  }));
  // Light came first unless both were waiting at one look.
  EXPECT_TRUE(seen == std::vector<Preference>{Preference::Dark} ||
              seen == (std::vector<Preference>{Preference::Light, Preference::Dark}));
  // Lets several more identical answers come in: with after at 5, the wait ends once the count
  // reaches 9.
  const int after = *asked;
  ASSERT_TRUE(eventually([&] { return *asked > after + 3; }));
  EXPECT_EQ(watcher->latest(), Preference::Unknown);  // the same answer again is not sent
  // One for the first Light, which counts as a change, and one for the turn to Dark at the fourth
  // ask.
  EXPECT_EQ(*sent, 2);
}

}  // namespace
}  // namespace vl::platform::desktop_theme
