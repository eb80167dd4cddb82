// The window shell's storage kept as one file: a JSON object of keys and
// their texts, written whole through a temporary file, owner read and write
// only, in a folder only the owner may enter. A file that cannot be read or
// is no such object starts an empty storage; failed writes are logged.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/storage.hpp"

namespace vl::desktop {

inline constexpr std::string_view kStorageFileName = "settings.json";

class FileStorage : public shell::Storage {
 public:
  explicit FileStorage(std::filesystem::path file);

  std::optional<std::string> get_string(std::string_view key) const override;
  void set_string(std::string_view key, std::string value) override;
  void flush() override;

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::map<std::string, std::string, std::less<>> values_;
  bool changed_ = false;
};

// The storage in the data folder; none without a data folder.
std::shared_ptr<FileStorage> open_settings_storage();

}  // namespace vl::desktop
