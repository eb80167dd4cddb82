// The certificate store as the listing logic sees it: open the user's
// personal store, enumerate its certificates, open a certificate's private
// key (silently or with the store's own prompt), read the key's algorithm
// group and length, sign a digest, ask for a chain. On Windows these are
// crypt32 and ncrypt; elsewhere a folder stands in (folder_store.hpp), and
// tests script a fake.
//
// Thread-safety: implementations say.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "base/result.hpp"

namespace vl::sign::windows {

// Windows error codes the listing logic tells apart.
namespace codes {
inline constexpr std::uint32_t kSilentContext = 0x80090022;  // NTE_SILENT_CONTEXT
inline constexpr std::uint32_t kUiRequired = 0x8009002E;     // NTE_UI_REQUIRED
inline constexpr std::uint32_t kNoKeyProperty = 0x8009200B;  // CRYPT_E_NO_KEY_PROPERTY
}  // namespace codes

// A platform failure: a Windows error code, or a text of the platform's own
// ("Invalid hash length").
struct PlatformError {
  std::uint32_t code = 0;
  std::string text;  // used instead of the code when not empty

  static PlatformError of_code(std::uint32_t c) { return {c, {}}; }
  static PlatformError of_text(std::string t) { return {0, std::move(t)}; }
  bool operator==(const PlatformError&) const = default;
};

template <typename T>
using PlatformResult = base::Result<T, PlatformError>;

class StoreKey {
 public:
  virtual ~StoreKey() = default;
  // "RSA", "ECDSA" or "ECDH".
  virtual PlatformResult<std::string> algorithm_group() const = 0;
  virtual PlatformResult<std::uint32_t> length_bits() const = 0;
  // RSA: the PKCS #1 v1.5 signature naming the hash by the digest's
  // length; ECDSA: r followed by s.
  virtual PlatformResult<base::ByteVec> sign_hash(base::ByteSpan digest, bool rsa) const = 0;
};

class StoreCertificate {
 public:
  virtual ~StoreCertificate() = default;
  // The encoded certificate as the store holds it.
  virtual base::ByteSpan der() const = 0;
  virtual PlatformResult<std::unique_ptr<StoreKey>> acquire_key(bool silent) const = 0;
  struct ChainLink {
    base::ByteVec der;
    bool self_signed = false;
  };
  // The store's chain from the leaf towards the root; nothing when it
  // cannot build one.
  virtual std::optional<std::vector<ChainLink>> chain() const = 0;
};

// An open store: closed when dropped, while the certificates it gave out
// stay usable.
class OpenStore {
 public:
  virtual ~OpenStore() = default;
  using Certificates = std::vector<std::shared_ptr<const StoreCertificate>>;
  // Every certificate, in store order.
  virtual PlatformResult<Certificates> enumerate() const = 0;
};

class StorePlatform {
 public:
  virtual ~StorePlatform() = default;
  // The current user's personal store.
  virtual PlatformResult<std::unique_ptr<OpenStore>> open() const = 0;
};

}  // namespace vl::sign::windows
