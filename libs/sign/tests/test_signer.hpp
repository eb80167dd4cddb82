// Self-signed signers made by openssl for the signing tests, in the three
// key kinds new signatures use.
#pragma once

#include <string>
#include <vector>

#include "openssl_oracle.hpp"
#include "sign/private_key.hpp"
#include "sign/x509.hpp"

namespace vl::sign::test {

// A self-signed signer made by openssl: its key as PKCS #8 and its
// certificate, both also kept as files for openssl's side.
struct Signer {
  std::string key_pem;
  std::string cert_pem;
  keys::PrivateKey key;
  x509::Certificate certificate;
};

inline Signer make_signer(const testkit::ScratchDir& dir, const std::string& name,
                          const std::vector<std::string>& newkey) {
  Signer s{(dir / (name + ".key")).string(), (dir / (name + ".pem")).string(), {}, {}};
  std::vector<std::string> args{"req", "-x509"};
  args.insert(args.end(), newkey.begin(), newkey.end());
  args.insert(args.end(), {"-nodes", "-keyout", s.key_pem, "-out", s.cert_pem, "-subj", "/O=Acme/CN=" + name, "-days",
                           "30", "-addext", "subjectKeyIdentifier=hash"});
  openssl(args);
  const std::string p8 = (dir / (name + ".p8")).string();
  openssl({"pkcs8", "-topk8", "-nocrypt", "-in", s.key_pem, "-outform", "DER", "-out", p8});
  auto key = keys::PrivateKey::from_pkcs8(test::read(p8));
  const std::string der = (dir / (name + ".der")).string();
  openssl({"x509", "-in", s.cert_pem, "-outform", "DER", "-out", der});
  auto cert = x509::Certificate::parse(test::read(der));
  EXPECT_TRUE(key.ok() && cert.ok()) << name;
  if (key.ok()) s.key = *key;
  if (cert.ok()) s.certificate = *cert;
  return s;
}

inline const std::vector<std::string> kRsa{"-newkey", "rsa:2048"};
inline const std::vector<std::string> kP256{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"};
inline const std::vector<std::string> kP384{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-384"};

}  // namespace vl::sign::test
