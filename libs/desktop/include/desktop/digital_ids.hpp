// The digital IDs the user added: key files, and identities of the system's
// certificate stores, which are listed afresh each run and never stored.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "desktop/environment.hpp"
#include "sign/x509.hpp"

namespace vl::desktop {

struct DigitalIdEntry {
  std::string path;  // the key file, or a "keychain:"/"windows:" store entry
  std::string name;
  std::string issuer;
  std::string email;
  std::string expires;
  std::optional<std::string> unusable;  // why the identity can't be used
  bool operator==(const DigitalIdEntry&) const = default;

  // The entry of a key file: the certificate's display name, the issuer's
  // common name (else its whole name), e-mail and last day ("2031.04.07").
  static DigitalIdEntry from_certificate(std::string path, const sign::x509::Certificate& certificate);
};

// An entry of the system's certificate stores (case-sensitive prefixes).
bool is_system_store_id(std::string_view path);

// The store entries dropped, the file entries kept in their order: only
// PKCS #12 files can sign here.
void drop_store_ids(std::vector<DigitalIdEntry>& ids);
// Adds the entry, or replaces the one of the same path in place; its index.
std::size_t put_digital_id(std::vector<DigitalIdEntry>& ids, DigitalIdEntry entry);
// The first entry that can sign.
std::optional<std::size_t> first_usable(std::span<const DigitalIdEntry> ids);

// Where new ID files go: $XDG_STATE_HOME/Vellarin, else
// ~/.local/state/Vellarin (the recovery folder's parent); none without
// either.
std::optional<std::filesystem::path> digital_id_folder(const Environment& environment = process_environment);

// A new ID's file stem: the trimmed name with each character that is no
// letter, digit, space or "-" as "_".
std::string id_file_stem(std::string_view name);

// Saves a new PKCS #12 file as "{stem}.p12", else "{stem} 2.p12" ... up to
// "{stem} 10000.p12", never replacing a file. The folder is made private
// first (0700, the user's own, no symbolic link) and the file is created
// new with mode 0600; a partly written file is removed. Its path, or why
// not ("no free file name for the digital ID" when all are taken).
base::Result<std::filesystem::path, std::string> write_new_id_file(const std::filesystem::path& folder,
                                                                   std::string_view stem,
                                                                   std::span<const std::uint8_t> bytes);

}  // namespace vl::desktop
