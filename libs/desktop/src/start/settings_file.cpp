/*
 * Keeps settings as string pairs in memory, read from a JSON file at construction and written back
 * by flush. set_string only marks a change, so nothing reaches the disk until flush is called.
 */
#include "desktop/start/settings_file.hpp"

#include <nlohmann/json.hpp>

#include "base/log.hpp"
#include "desktop/start/user_folders.hpp"
#include "platform/private_folder.hpp"
#include "platform/staging.hpp"
#include "platform/whole_file.hpp"

namespace vl::desktop {
namespace {

constexpr const char* kLogTarget = "vellarin";
// A settings file larger than this is no settings file of ours.
constexpr std::size_t kMaxStorageBytes = 64 * 1024 * 1024;

}  // namespace

FileStorage::FileStorage(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file_, error);
  // Here and below, a file that is missing or can't be used leaves the store empty instead of
  // reporting an error.
  if (error || size > kMaxStorageBytes) return;
  auto bytes = platform::read_whole_file(file_);
  if (!bytes.ok()) return;
  // With exceptions off, bad JSON yields a discarded value, which is no object and is caught by
  // the next check.
  const nlohmann::json stored = nlohmann::json::parse(base::as_chars(*bytes.value()), nullptr, false);
  if (!stored.is_object()) return;
  for (const auto& [key, value] : stored.items()) {
    if (value.is_string()) values_.emplace(key, value.get<std::string>());
  }
}

std::optional<std::string> FileStorage::get_string(std::string_view key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void FileStorage::set_string(std::string_view key, std::string value) {
  const auto found = values_.find(key);
  // Setting the value already held leaves changed_ alone and so saves flush a write.
  if (found != values_.end() && found->second == value) return;
  values_.insert_or_assign(std::string(key), std::move(value));
  changed_ = true;
}

void FileStorage::flush() {
  if (!changed_) return;
  if (auto folder = platform::ensure_private_folder(file_.parent_path()); !folder.ok()) {
    VL_LOG(Warn, kLogTarget, "settings not saved: " << folder.error());
    return;
  }
  // Text that is not valid UTF-8 gets replacement characters; the default handler would throw.
  const std::string text = nlohmann::json(values_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const auto written = platform::staging::replace_file(
      file_, base::as_bytes(text), platform::staging::NameForm::Desktop, platform::staging::Access::OwnerOnly);
  if (!written.ok()) {
    VL_LOG(Warn, kLogTarget, "settings not saved: " << written.error().message);
    return;
  }
  // Cleared only after a successful write, so a flush that failed is tried again by the next one.
  changed_ = false;
}

std::shared_ptr<FileStorage> open_settings_storage() {
  const std::optional<std::filesystem::path> folder = settings_folder();
  // Callers get null when there is no settings folder and must check for it.
  if (!folder) return nullptr;
  return std::make_shared<FileStorage>(*folder / kStorageFileName);
}

}  // namespace vl::desktop
