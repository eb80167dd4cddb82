// A small PKI made by openssl for the certificate tests: a root, CA and
// end-entity certificates with the extensions each case needs.
#pragma once

#include <string>
#include <vector>

#include "openssl_oracle.hpp"
#include "sign/certificate_file.hpp"
#include "sign/private_key.hpp"

namespace vl::sign::test {

class TestPki {
 public:
  // Makes the root: CN=Test Root, a CA for ten years.
  TestPki() {
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", key("root"),
             "-out", pem("root"), "-subj", "/CN=Test Root", "-days", "3650", "-addext",
             "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
  }

  // A certificate for name issued by issuer, with the given extension
  // lines (openssl x509v3 config syntax) and lifetime.
  void issue(const std::string& name, const std::string& issuer, const std::vector<std::string>& extensions,
             int days = 3650) {
    openssl({"req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", key(name),
             "-out", path(name + ".csr"), "-subj", "/O=Acme/CN=" + name});
    std::string config = "[v3]\n";
    for (const auto& line : extensions) config += line + "\n";
    testkit::write_file(dir_ / (name + ".ext"), base::as_bytes(config));
    openssl({"x509", "-req", "-in", path(name + ".csr"), "-CA", pem(issuer), "-CAkey", key(issuer), "-CAcreateserial",
             "-out", pem(name), "-days", std::to_string(days), "-extfile", path(name + ".ext"), "-extensions", "v3"});
  }

  x509::Certificate certificate(const std::string& name) const {
    auto certs = x509::parse_certificates(read(dir_ / (name + ".pem")));
    if (!certs.ok()) {
      ADD_FAILURE() << name << ": " << certs.error().fmt();
      return {};
    }
    return certs->front();
  }

  // The key of name's certificate, as the signing code takes it.
  keys::PrivateKey private_key(const std::string& name) const {
    const std::string p8 = path(name + ".p8");
    openssl({"pkcs8", "-topk8", "-nocrypt", "-in", key(name), "-outform", "DER", "-out", p8});
    auto k = keys::PrivateKey::from_pkcs8(read(p8));
    EXPECT_TRUE(k.ok()) << name;
    return k.ok() ? *k : keys::PrivateKey{};
  }

  std::string pem(const std::string& name) const { return path(name + ".pem"); }
  std::string key(const std::string& name) const { return path(name + ".key"); }
  std::string path(const std::string& file) const { return (dir_ / file).string(); }
  const testkit::ScratchDir& dir() const { return dir_; }

 private:
  testkit::ScratchDir dir_;
};

}  // namespace vl::sign::test
