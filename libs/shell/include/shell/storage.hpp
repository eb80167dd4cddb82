// shell::Storage: the window shell's key/value storage, where an
// application keeps what it remembers between runs. The shell asks the
// application to save into it every 30 seconds and when the window closes,
// then flushes it. Used on the UI thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vl::shell {

inline constexpr double kSaveIntervalSeconds = 30;

class Storage {
 public:
  virtual ~Storage() = default;
  virtual std::optional<std::string> get_string(std::string_view key) const = 0;
  virtual void set_string(std::string_view key, std::string value) = 0;
  // Writes what was set to the storage's medium.
  virtual void flush() = 0;
};

}  // namespace vl::shell
