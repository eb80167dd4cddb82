#include "sign/digital_id.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "sign/pkcs12.hpp"
#include "sign/private_key.hpp"
#include "sign/self_signed.hpp"

namespace vl::sign::digital_id {
namespace {

constexpr std::size_t kSerialBytes = 16;

Result<keys::PrivateKey> generate_key(std::string_view kind) {
  if (kind == "rsa2048") return keys::generate_rsa(2048);
  if (kind == "rsa3072") return keys::generate_rsa(3072);
  if (kind == "rsa4096") return keys::generate_rsa(4096);
  if (kind == "p256") return keys::generate_p256();
  return base::err(Error::unsupported("key kind " + std::string(kind)));
}

const char* holds_text(pkcs12::IdParts parts) {
  switch (parts) {
    case pkcs12::IdParts::Certificate: return "a certificate only";
    case pkcs12::IdParts::PrivateKey: return "a private key only";
    case pkcs12::IdParts::CertificateAndKey: return "a certificate and a private key as PEM text";
  }
  return "something else";
}

}  // namespace

bool known_key(std::string_view kind) { return std::find(kKeyKinds.begin(), kKeyKinds.end(), kind) != kKeyKinds.end(); }

Result<NewId> create(std::string_view key_kind, const x509::Name& subject, const der::Time& start, std::uint32_t years,
                     std::string_view friendly_name, std::string_view password) {
  auto key = generate_key(key_kind);
  if (!key.ok()) return base::err(std::move(key).error());
  auto serial = pkcs12::random_bytes(kSerialBytes);
  if (!serial.ok()) return base::err(std::move(serial).error());
  serial.value()[0] &= 0x7F;
  // A leading zero byte would be dropped from the encoding.
  if (serial.value()[0] == 0) serial.value()[0] = 1;
  auto certificate = x509::create_self_signed(subject, key.value(), start, years, serial.value());
  if (!certificate.ok()) return base::err(std::move(certificate).error());
  NewId made{certificate.value(), {}};
  auto file = pkcs12::write(
      Identity{std::move(key).value(), std::move(certificate).value(), {}, std::string(friendly_name)}, password);
  if (!file.ok()) return base::err(std::move(file).error());
  made.file = std::move(file).value();
  return made;
}

Result<Identity> open(base::ByteSpan file, std::string_view password, std::string_view name) {
  auto identity = pkcs12::load(file, password);
  if (identity.ok() || identity.error().is<Error::BadPassword>()) return identity;
  if (const auto parts = pkcs12::id_parts_only(file)) {
    return base::err(Error::failed(std::string(name) + " holds " + holds_text(*parts) +
                                   "; a digital ID is a PKCS #12 file (.p12 or .pfx) holding the certificate and "
                                   "its private key"));
  }
  return identity;
}

}  // namespace vl::sign::digital_id
