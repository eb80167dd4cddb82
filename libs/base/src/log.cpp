/*
 * Decides which log messages pass and writes them to a sink or to stderr. A filter text is split
 * at commas into a default level and directives for targets, and the longest directive matching a
 * target sets its level. Filter and sink share one state, made on first use from an environment
 * variable and guarded by a mutex. Writing does not consult the filter, so a caller has to ask
 * enabled first.
 */
#include "base/log.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "base/ascii.hpp"
#include "base/thread_name.hpp"

namespace vl::base::log {
namespace {

std::optional<Level> parse_level(std::string_view s) {
  const std::string lower = ascii_lower(s);
  if (lower == "off") return Level::Off;
  if (lower == "error") return Level::Error;
  if (lower == "warn") return Level::Warn;
  if (lower == "info") return Level::Info;
  if (lower == "debug") return Level::Debug;
  if (lower == "trace") return Level::Trace;
  return std::nullopt;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Logging is the one piece of process-wide mutable state.
struct State {
  std::mutex mutex;
  Filter filter;
  Sink sink;
};

State& state() {
  // Allocated once and never freed, so destructors that run at process exit can still log. An
  // unset or blank variable gives the default filter.
  static State* s = [] {
    auto* st = new State;
    const std::string_view asked = requested_filter();
    st->filter = Filter::parse(asked.empty() ? kDefaultFilter : asked);
    return st;
  }();
  return *s;
}

}  // namespace

std::string_view requested_filter() {
  const char* env = std::getenv(kFilterVariable);
  // The view points into the environment's own storage, so it is good only until the variable is
  // changed.
  return env ? trim(env) : std::string_view();
}

std::string_view level_name(Level level) {
  switch (level) {
    case Level::Off: return "off";
    case Level::Error: return "error";
    case Level::Warn: return "warn";
    case Level::Info: return "info";
    case Level::Debug: return "debug";
    case Level::Trace: return "trace";
  }
  return "?";
}

// Parsing never fails as a whole: an item with a bad level or no target is skipped and the rest
// still count. "warn,net=debug,gfx*" gives warn by default, net at debug, and targets beginning
// with gfx at trace.
Filter Filter::parse(std::string_view text) {
  Filter f;
  while (!text.empty()) {
    auto comma = text.find(',');
    std::string_view item = trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    if (item.empty()) continue;
    auto eq = item.find('=');
    Directive d;
    std::string_view target = item;
    if (eq == std::string_view::npos) {
      if (auto l = parse_level(item)) {
        f.default_level_ = *l;
        continue;
      }
      // A bare target name lets everything of it through.
      d.level = Level::Trace;
    } else {
      auto level = parse_level(trim(item.substr(eq + 1)));
      target = trim(item.substr(0, eq));
      if (!level || target.empty()) continue;
      d.level = *level;
    }
    // The length is taken before the '*' is cut off, so "net*" (4) outranks "net" (3) for the
    // target net. A lone '*' leaves an empty prefix, which matches every target.
    d.length = target.size();
    if (target.back() == '*') {
      d.wildcard = true;
      target.remove_suffix(1);
    }
    d.prefix = std::string(target);
    f.directives_.push_back(std::move(d));
  }
  return f;
}

Level Filter::level_for(std::string_view target) const {
  Level best = default_level_;
  size_t best_len = 0;
  bool found = false;
  for (const auto& d : directives_) {
    // "a" covers "a" and its modules "a::b"; "a*" every target beginning with "a".
    const bool match = d.wildcard ? target.starts_with(d.prefix)
                                  : target == d.prefix || (target.starts_with(d.prefix) &&
                                                           target.substr(d.prefix.size()).starts_with("::"));
    // At equal length the later directive wins, hence >=. With "a=warn,a::b=debug" the target
    // a::b::c matches both and gets debug.
    if (match && (!found || d.length >= best_len)) {
      best = d.level;
      best_len = d.length;
      found = true;
    }
  }
  return best;
}

void set_filter(Filter filter) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.filter = std::move(filter);
}

void set_sink(Sink sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

bool enabled(Level level, std::string_view target) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The comparison relies on Level counting up from severe to verbose. Off is a setting for
  // filters, so a message at that level never passes.
  return level != Level::Off && static_cast<int>(level) <= static_cast<int>(s.filter.level_for(target));
}

void write(Level level, std::string_view target, std::string_view message) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The sink runs with the mutex held: calls to it never overlap, and it must not log or change
  // the filter itself, as the same thread can't lock the mutex twice.
  if (s.sink) {
    s.sink(level, target, message);
    return;
  }
  // Named threads show their whole name, which the system's thread list
  // may shorten.
  const std::string_view thread = thread_name();
  std::fprintf(stderr, "[%.*s %.*s%s%.*s] %.*s\n", int(level_name(level).size()), level_name(level).data(),
               int(target.size()), target.data(), thread.empty() ? "" : " ", int(thread.size()), thread.data(),
               int(message.size()), message.data());
}

}  // namespace vl::base::log
