// Sorting the store's certificates into identities and unavailable
// entries, and finding one identity again.
#include <algorithm>

#include "sign/hash_algorithm.hpp"
#include "sign/signature.hpp"
#include "sign/store.hpp"

namespace vl::sign::windows {
namespace {

using Family = StoreKeyKind::Family;

// Signs through the store's key, opened anew for each signature and not
// silently, so the store may ask for a PIN or consent.
class StoreSigner final : public keys::ExternalSigner {
 public:
  StoreSigner(KeyAlgorithm key, std::shared_ptr<const StoreCertificate> certificate)
      : key_(std::move(key)), certificate_(std::move(certificate)) {}

  Result<base::ByteVec> sign(HashAlgorithm hash, base::ByteSpan message) const override {
    const base::ByteVec d = digest(hash, {message});
    auto opened = certificate_->acquire_key(false);
    if (!opened.ok())
      return base::err(Error::failed(
          "the Windows certificate store key couldn't be opened for signing (is the smart card or token connected?): " +
          describe_error(opened.error())));
    const bool length_ok = d.size() == 32 || d.size() == 48 || d.size() == 64;
    auto raw = length_ok ? (*opened)->sign_hash(d, key_.kind == KeyAlgorithm::Kind::Rsa)
                         : PlatformResult<base::ByteVec>(base::err(PlatformError::of_text("Invalid hash length")));
    if (!raw.ok())
      return base::err(Error::failed("the Windows certificate store didn't sign (key use may have been cancelled): " +
                                     describe_error(raw.error())));
    return keys::signature_from_store(key_, *raw);
  }

 private:
  KeyAlgorithm key_;
  std::shared_ptr<const StoreCertificate> certificate_;
};

std::string article(Family f) { return f == Family::Rsa ? "an RSA" : "an ECDSA"; }

// Why an opened key cannot sign for its certificate; nothing when it can.
std::optional<std::string> check_key(const StoreKey& key, const StoreKeyKind& kind) {
  auto group = key.algorithm_group();
  if (!group.ok()) return "its private key's algorithm couldn't be read: " + describe_error(group.error());
  const bool matches =
      (kind.family == Family::Rsa && *group == "RSA") || (kind.family == Family::Ecdsa && *group == "ECDSA");
  if (!matches) {
    const std::string key_kind = *group == "RSA" ? "an RSA" : *group == "ECDSA" ? "an ECDSA" : "a Ecdh";
    return "its certificate holds " + article(kind.family) + " key but the store's private key is " + key_kind + " key";
  }
  if (kind.family == Family::Rsa) return std::nullopt;
  auto length = key.length_bits();
  if (!length.ok()) return "its private key's size couldn't be read: " + describe_error(length.error());
  if (*length != kind.curve_bits)
    return "its certificate holds a P-" + std::to_string(kind.curve_bits) + " key but the store's private key has " +
           std::to_string(*length) + " bits";
  return std::nullopt;
}

struct Scanned {
  Listing listing;
  std::vector<std::shared_ptr<const StoreCertificate>> sources;  // beside listing.identities
};

Result<Scanned> scan(const StorePlatform& platform) {
  auto store = platform.open();
  if (!store.ok())
    return base::err(
        Error::failed("the Windows Current User Personal store couldn't be opened: " + describe_error(store.error())));
  auto certificates = (*store)->enumerate();
  if (!certificates.ok())
    return base::err(
        Error::failed("the Windows certificate store couldn't be searched: " + describe_error(certificates.error())));
  Scanned out;
  for (const auto& source : *certificates) {
    Unavailable entry;
    entry.thumbprint = thumbprint(source->der());
    auto cert = x509::Certificate::parse(source->der());
    if (!cert.ok()) {
      const auto subject = x509::read_subject(source->der());
      entry.name = subject ? subject->display_name() : "(unreadable certificate)";
      entry.reason = "the certificate can't be read: " + cert.error().fmt();
      out.listing.unavailable.push_back(std::move(entry));
      continue;
    }
    entry.name = cert->display_name();
    const auto kind = cert->public_key.store_kind();
    if (!kind) {
      entry.reason =
          "its " + cert->public_key.name() + " key can't sign through Vellarin yet (RSA, P-256 and P-384 only)";
      out.listing.unavailable.push_back(std::move(entry));
      continue;
    }
    auto key = source->acquire_key(true);
    if (!key.ok()) {
      const std::uint32_t code = key.error().text.empty() ? key.error().code : 0;
      if (code == codes::kNoKeyProperty) {
        entry.reason = "it has no private key in the store";
        entry.no_private_key = true;
        out.listing.unavailable.push_back(std::move(entry));
        continue;
      }
      // A key that needs a prompt exists: usable, checked when signing.
      if (code != codes::kSilentContext && code != codes::kUiRequired) {
        entry.reason = "its private key can't be opened: " + describe_error(key.error());
        out.listing.unavailable.push_back(std::move(entry));
        continue;
      }
    } else if (auto reason = check_key(**key, *kind)) {
      entry.reason = *reason;
      out.listing.unavailable.push_back(std::move(entry));
      continue;
    }
    auto signer = std::make_shared<const StoreSigner>(cert->public_key, source);
    Identity identity{keys::PrivateKey::external(signer, cert->public_key), *cert, {}, cert->display_name()};
    out.listing.identities.push_back(std::move(identity));
    out.sources.push_back(source);
  }
  return out;
}

std::vector<x509::Certificate> chain_of(const StoreCertificate& source, const x509::Certificate& own) {
  std::vector<x509::Certificate> chain;
  const auto links = source.chain();
  if (!links) return chain;
  for (std::size_t i = 0; i < links->size(); ++i) {
    const auto& link = (*links)[i];
    if (i > 0 && link.self_signed) break;
    if (link.der == own.der) continue;
    if (auto c = x509::Certificate::parse(link.der); c.ok()) chain.push_back(std::move(c).value());
  }
  return chain;
}

}  // namespace

std::string thumbprint(base::ByteSpan der) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : digest(HashAlgorithm::Sha256, {der})) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string identity_id(const x509::Certificate& certificate) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "windows:";
  for (std::uint8_t b : digest(HashAlgorithm::Sha256, {certificate.der})) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

Result<Listing> list_identities(const StorePlatform& platform) {
  VL_TRY(Scanned scanned, scan(platform));
  return std::move(scanned.listing);
}

Result<Identity> list_store_identities(const StorePlatform& platform, std::string_view id) {
  VL_TRY(Scanned scanned, scan(platform));
  auto& identities = scanned.listing.identities;
  // The exact id over the whole listing first: an earlier certificate whose
  // common name happens to read like another's id must not take its place.
  auto match = std::find_if(identities.begin(), identities.end(),
                            [&](const Identity& i) { return identity_id(i.certificate) == id; });
  if (match == identities.end()) {
    const std::string_view name = id.starts_with("windows:") ? id.substr(8) : id;
    match = std::find_if(identities.begin(), identities.end(), [&](const Identity& i) {
      const auto cn = i.certificate.subject.common_name();
      return cn && *cn == name;
    });
  }
  if (match == identities.end())
    return base::err(Error::failed("no Windows certificate store identity " + std::string(id)));
  const auto& source = scanned.sources[static_cast<std::size_t>(match - identities.begin())];
  match->chain = chain_of(*source, match->certificate);
  return std::move(*match);
}

}  // namespace vl::sign::windows
