// The certificate store where the system has none: a folder of certificate
// files (.pem, .crt, .der), each with an optional unencrypted PKCS #8 key
// of the same name ending .key, readable by its owner only (mode 0600).
// The store is $XDG_DATA_HOME/vellarin/certificate-store, by default
// ~/.local/share/vellarin/certificate-store; a missing folder holds nothing.
//
// Thread-safety: any number of listings may run at once.
#pragma once

#include <filesystem>

#include "sign/store_platform.hpp"

namespace vl::sign::windows {

class FolderStore final : public StorePlatform {
 public:
  explicit FolderStore(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // From XDG_DATA_HOME or HOME; empty when neither is set.
  static std::filesystem::path default_folder();

  PlatformResult<std::unique_ptr<OpenStore>> open() const override;

 private:
  std::filesystem::path folder_;
};

}  // namespace vl::sign::windows
