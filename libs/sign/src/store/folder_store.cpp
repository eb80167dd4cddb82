#include "sign/folder_store.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/whole_file.hpp"
#include "sign/certificate_file.hpp"
#include "sign/pkcs12.hpp"
#include "sign/private_key.hpp"
#include "sign/signature.hpp"
#include "sign/store.hpp"

namespace vl::sign::windows {
namespace {

namespace fs = std::filesystem;

class FolderKey final : public StoreKey {
 public:
  explicit FolderKey(keys::PrivateKey key) : key_(std::move(key)) {}

  PlatformResult<std::string> algorithm_group() const override {
    return std::string(key_.public_key().kind == KeyAlgorithm::Kind::Rsa ? "RSA" : "ECDSA");
  }

  PlatformResult<std::uint32_t> length_bits() const override {
    const KeyAlgorithm& k = key_.public_key();
    if (k.kind == KeyAlgorithm::Kind::Rsa) return static_cast<std::uint32_t>(8 * k.modulus.size());
    return k.kind == KeyAlgorithm::Kind::P384 ? 384u : 256u;
  }

  PlatformResult<base::ByteVec> sign_hash(base::ByteSpan digest, bool rsa) const override {
    const HashAlgorithm hash = digest.size() == 32   ? HashAlgorithm::Sha256
                               : digest.size() == 48 ? HashAlgorithm::Sha384
                                                     : HashAlgorithm::Sha512;
    auto sig = key_.sign_digest(hash, digest);
    if (!sig.ok()) return base::err(PlatformError::of_text(sig.error().fmt()));
    if (rsa) return std::move(sig).value();
    // The store gives ECDSA signatures as r followed by s.
    keys::Notes dropped;
    const std::size_t width = key_.public_key().kind == KeyAlgorithm::Kind::P384 ? 48 : 32;
    auto raw = keys::decode_ecdsa_signature(*sig, width, dropped);
    if (!raw) return base::err(PlatformError::of_text("ECDSA signing failed"));
    return std::move(*raw);
  }

 private:
  keys::PrivateKey key_;
};

class FolderCertificate final : public StoreCertificate {
 public:
  FolderCertificate(fs::path file, base::ByteVec der) : file_(std::move(file)), der_(std::move(der)) {}

  base::ByteSpan der() const override { return der_; }

  PlatformResult<std::unique_ptr<StoreKey>> acquire_key(bool /*silent: a file never prompts*/) const override {
    fs::path key_file = file_;
    key_file.replace_extension(".key");
    struct stat info {};
    if (::stat(key_file.c_str(), &info) != 0) return base::err(PlatformError::of_code(codes::kNoKeyProperty));
    if ((info.st_mode & 077) != 0) {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
      return base::err(PlatformError::of_text("the key file " + key_file.filename().string() +
                                              " can be read by other users (mode " + mode + "; it must be 0600)"));
    }
    auto bytes = platform::read_whole_file(key_file);
    if (!bytes.ok()) return base::err(PlatformError::of_text(key_file.filename().string() + ": " + bytes.error()));
    auto der = pkcs12::decode_input(**bytes);
    auto key = der.ok() ? keys::PrivateKey::from_pkcs8(der->bytes()) : Result<keys::PrivateKey>(base::err(der.error()));
    if (!key.ok())
      return base::err(PlatformError::of_text("the key file " + key_file.filename().string() +
                                              " is not an unencrypted PKCS #8 key: " + key.error().fmt()));
    // A key of the certificate's algorithm that is not its own key would
    // sign with a key the certificate does not vouch for.
    auto cert = x509::Certificate::parse(der_);
    if (cert.ok() && cert->public_key.kind == key->public_key().kind && cert->public_key != key->public_key())
      return base::err(PlatformError::of_text("the key file " + key_file.filename().string() +
                                              " holds another key than the certificate"));
    return std::unique_ptr<StoreKey>(std::make_unique<FolderKey>(std::move(key).value()));
  }

  std::optional<std::vector<ChainLink>> chain() const override { return std::nullopt; }

 private:
  fs::path file_;
  base::ByteVec der_;
};

class FolderOpenStore final : public OpenStore {
 public:
  explicit FolderOpenStore(fs::path folder) : folder_(std::move(folder)) {}

  PlatformResult<Certificates> enumerate() const override {
    Certificates out;
    std::error_code ec;
    if (!fs::exists(folder_, ec)) return out;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string ext = it->path().extension().string();
      if (ext == ".pem" || ext == ".crt" || ext == ".der") files.push_back(it->path());
    }
    if (ec) return base::err(PlatformError::of_text(ec.message()));
    std::sort(files.begin(), files.end());  // a stable store order
    for (const fs::path& file : files) {
      auto bytes = platform::read_whole_file(file);
      if (!bytes.ok()) return base::err(PlatformError::of_text(file.filename().string() + ": " + bytes.error()));
      // A PEM file stands for its first certificate; what does not read is
      // listed as it is, to be reported unreadable.
      auto certs = x509::parse_certificates(**bytes);
      base::ByteVec der = certs.ok() ? certs->front().der : (*bytes)->to_vec();
      out.push_back(std::make_shared<const FolderCertificate>(file, std::move(der)));
    }
    return out;
  }

 private:
  fs::path folder_;
};

}  // namespace

fs::path FolderStore::default_folder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && *data_home) return fs::path(data_home) / "vellarin" / "certificate-store";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "vellarin" / "certificate-store";
  return {};
}

PlatformResult<std::unique_ptr<OpenStore>> FolderStore::open() const {
  std::error_code ec;
  if (fs::exists(folder_, ec) && !fs::is_directory(folder_, ec))
    return base::err(PlatformError::of_text(folder_.string() + " is not a folder"));
  return std::unique_ptr<OpenStore>(std::make_unique<FolderOpenStore>(folder_));
}

#ifndef _WIN32
std::unique_ptr<StorePlatform> system_store() { return std::make_unique<FolderStore>(FolderStore::default_folder()); }
#endif

}  // namespace vl::sign::windows
