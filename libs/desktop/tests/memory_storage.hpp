// A settings store held in memory, for tests that save and load settings
// records without touching the disk.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/storage.hpp"

namespace vl::desktop::test {

class MemoryStorage : public shell::Storage {
 public:
  std::optional<std::string> get_string(std::string_view key) const override {
    const auto found = values_.find(std::string(key));
    return found == values_.end() ? std::nullopt : std::optional(found->second);
  }
  void set_string(std::string_view key, std::string value) override { values_[std::string(key)] = std::move(value); }
  void flush() override {}

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace vl::desktop::test
