/*
 * Finds out whether the desktop prefers dark or light by asking the settings portal through gdbus
 * and, when that gives no clear answer, gsettings. For changes, a detached thread repeats a query
 * at an interval and queues each new answer in a channel it shares with the Watcher. The receiver
 * drains the queue with latest(), and the Watcher's destructor raises a flag that ends the thread.
 * Both sides hold the channel by shared_ptr, so either may go first.
 */
#include "platform/desktop_theme.hpp"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "base/thread_name.hpp"
#include "platform/child_output.hpp"

namespace vl::platform::desktop_theme {

// The mutex guards sent and receiver_gone; the condition signals the flag alone, not new answers.
struct Watcher::Channel {
  std::mutex mutex;
  std::condition_variable gone_changed;
  std::deque<Preference> sent;
  bool receiver_gone = false;
};

namespace {

constexpr std::chrono::milliseconds kAnswerTime{2000};
constexpr std::size_t kMaxAnswer = 256;

void watch_loop(const std::shared_ptr<Watcher::Channel>& channel, const std::function<void()>& sent,
                const Watcher::Query& query, std::chrono::milliseconds interval) {
  // Empty differs from every Preference, so the first answer is sent even when it is Unknown.
  std::optional<Preference> last;
  while (true) {
    // Asked without the lock, since a query may take seconds and latest() and the destructor need
    // the mutex meanwhile.
    const Preference answer = query();
    std::unique_lock lock(channel->mutex);
    if (channel->receiver_gone) return;
    if (answer != last) {
      channel->sent.push_back(answer);
      last = answer;
      // The callback runs unlocked so that it may call latest(), which takes the same mutex. A
      // flag raised meanwhile is not missed: wait_for tests it before sleeping.
      lock.unlock();
      if (sent) sent();
      lock.lock();
    }
    if (channel->gone_changed.wait_for(lock, interval, [&] { return channel->receiver_gone; })) return;
  }
}

}  // namespace

Preference from_color_scheme(std::string_view answer) {
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' ')) answer.remove_suffix(1);
  // The quotes are part of what gsettings prints: "'prefer-dark'\n" loses its line break and then
  // matches.
  if (answer == "'prefer-dark'") return Preference::Dark;
  if (answer == "'prefer-light'" || answer == "'default'") return Preference::Light;
  return Preference::Unknown;
}

// "(<<uint32 1>>,)" gives the digits "1", so Dark. Searching for the type first keeps the 32 of
// "uint32" from being read as the value, and taking the whole run of digits keeps 12 from passing
// for 1.
Preference from_portal_answer(std::string_view answer) {
  constexpr std::string_view kType = "uint32 ";
  const std::size_t at = answer.find(kType);
  if (at == std::string_view::npos) return Preference::Unknown;
  const std::string_view value = answer.substr(at + kType.size());
  const std::size_t digits = value.find_first_not_of("0123456789");
  const std::string_view number = value.substr(0, digits);
  if (number == "1") return Preference::Dark;
  if (number == "2") return Preference::Light;
  return Preference::Unknown;
}

bool session_bus_known(const char* address, const char* runtime_folder) {
  if (address != nullptr && *address != '\0') return true;
  if (runtime_folder == nullptr || *runtime_folder == '\0') return false;
  struct stat info {};
  return ::stat((std::string(runtime_folder) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Blocks while each program runs, up to kAnswerTime apiece, so about four seconds when neither
// answers.
Preference ask_desktop() {
  // The portal answers on the session's bus: with none to reach, gdbus
  // would spend a process finding that out (or start a bus of its own).
  std::optional<ChildOutput> portal;
  if (session_bus_known(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"))) {
    portal = run_for_output({"gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop", "--object-path",
                             "/org/freedesktop/portal/desktop", "--method", "org.freedesktop.portal.Settings.Read",
                             "org.freedesktop.appearance", "color-scheme"},
                            kMaxAnswer, kAnswerTime);
  }
  if (portal && portal->exit_status == 0) {
    if (const Preference said = from_portal_answer(portal->out); said != Preference::Unknown) return said;
  }
  const std::optional<ChildOutput> answer =
      run_for_output({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"}, kMaxAnswer, kAnswerTime);
  return answer && answer->exit_status == 0 ? from_color_scheme(answer->out) : Preference::Unknown;
}

std::unique_ptr<Watcher> Watcher::watch(std::function<void()> sent, Query query, std::chrono::milliseconds interval) {
  auto channel = std::make_shared<Channel>();
  try {
    // The thread owns copies of all it uses, because once detached it may outlive the Watcher and
    // its creator.
    std::thread([channel, sent = std::move(sent), query = std::move(query), interval] {
      base::set_thread_name("vellarin-desktop-theme");
      watch_loop(channel, sent, query, interval);
    }).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  return std::unique_ptr<Watcher>(new Watcher(std::move(channel)));
}

// Does not wait for the thread: a query under way finishes first, and a callback already past the
// flag check may still run after this returns.
Watcher::~Watcher() {
  std::lock_guard lock(channel_->mutex);
  channel_->receiver_gone = true;
  channel_->gone_changed.notify_all();
}

// Only the newest answer counts, older ones are dropped. Unknown also means that nothing arrived
// since the last call.
Preference Watcher::latest() {
  std::lock_guard lock(channel_->mutex);
  Preference last = Preference::Unknown;
  for (const Preference sent : channel_->sent) last = sent;
  channel_->sent.clear();
  return last;
}

}  // namespace vl::platform::desktop_theme
