// The logging facade every library uses. Levels error..trace, a target per
// module, and a filter read once from VELLARIN_LOG (default
// "warn,vellarin*=info"). Output goes to stderr unless a sink is installed.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vl::base::log {

enum class Level { Off = 0, Error = 1, Warn = 2, Info = 3, Debug = 4, Trace = 5 };

std::string_view level_name(Level level);

// Parses a filter such as "warn,vellarin*=info,vellarin::cos=trace". A
// level name alone (any letter case) sets the default level, which is
// error without one; "target=level" sets the level of the target and its
// modules ("target::..."), or of every target starting with it when it
// ends in '*'; a target name alone lets everything of it through. Bad
// directives are skipped. The longest matching directive wins, the later
// one among equally long ones.
class Filter {
 public:
  static Filter parse(std::string_view text);
  Level level_for(std::string_view target) const;

 private:
  struct Directive {
    std::string prefix;
    bool wildcard = false;
    std::size_t length = 0;  // of the directive's target text, '*' included
    Level level = Level::Warn;
  };
  Level default_level_ = Level::Error;
  std::vector<Directive> directives_;
};

inline constexpr std::string_view kDefaultFilter = "warn,vellarin*=info";
inline constexpr const char* kFilterVariable = "VELLARIN_LOG";

// The filter VELLARIN_LOG gives, the blanks around it dropped; empty when
// it is unset or blank, when each program keeps its own default.
std::string_view requested_filter();

using Sink = std::function<void(Level, std::string_view target, std::string_view message)>;

// Replaces the global filter (tests, programs with their own settings).
void set_filter(Filter filter);
// Replaces the output; an empty sink restores stderr.
void set_sink(Sink sink);
bool enabled(Level level, std::string_view target);
void write(Level level, std::string_view target, std::string_view message);

}  // namespace vl::base::log

// VL_LOG(Level, "vellarin::cos", "text " << value): the message is only built
// when the level is enabled for the target.
#define VL_LOG(level, target, stream_expr)                                             \
  do {                                                                                 \
    if (::vl::base::log::enabled(::vl::base::log::Level::level, target)) {             \
      std::ostringstream vl_log_os_;                                                   \
      vl_log_os_ << stream_expr;                                                       \
      ::vl::base::log::write(::vl::base::log::Level::level, target, vl_log_os_.str()); \
    }                                                                                  \
  } while (0)
