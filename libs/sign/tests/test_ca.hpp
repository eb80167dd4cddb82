// The test PKI's root run as a certificate authority by `openssl ca` and
// `openssl ocsp`: revoking certificates, issuing CRLs and answering OCSP
// requests from its index.
#pragma once

#include <string>
#include <vector>

#include "test_pki.hpp"

namespace vl::sign::test {

class TestCa {
 public:
  explicit TestCa(TestPki& pki) : pki_(pki) {
    testkit::write_file(pki.path("index.txt"), {});
    testkit::write_file(pki.path("crlnumber"), base::as_bytes(std::string_view("01\n")));
    const std::string config = "[ca]\ndefault_ca = test_ca\n[test_ca]\ndatabase = " + pki.path("index.txt") +
                               "\ncrlnumber = " + pki.path("crlnumber") +
                               "\ndefault_md = sha256\ndefault_crl_days = 1\n";
    testkit::write_file(pki.path("ca.cnf"), base::as_bytes(config));
  }

  void revoke(const std::string& name) { ca({"-revoke", pki_.pem(name)}); }
  void mark_valid(const std::string& name) { ca({"-valid", pki_.pem(name)}); }

  // A CRL of the root as DER.
  base::ByteVec crl() {
    ca({"-gencrl", "-out", pki_.path("crl.pem")});
    openssl({"crl", "-in", pki_.path("crl.pem"), "-outform", "DER", "-out", pki_.path("crl.der")});
    return read(pki_.path("crl.der"));
  }

  // The OCSP response about name, signed by signer (the root or a
  // delegated responder), with openssl's extra options.
  base::ByteVec ocsp(const std::string& name, const std::string& signer = "root",
                     const std::vector<std::string>& extra = {}) {
    openssl(
        {"ocsp", "-issuer", pki_.pem("root"), "-cert", pki_.pem(name), "-no_nonce", "-reqout", pki_.path("ocsp.req")});
    std::vector<std::string> args{"ocsp",
                                  "-index",
                                  pki_.path("index.txt"),
                                  "-rsigner",
                                  pki_.pem(signer),
                                  "-rkey",
                                  pki_.key(signer),
                                  "-CA",
                                  pki_.pem("root"),
                                  "-reqin",
                                  pki_.path("ocsp.req"),
                                  "-respout",
                                  pki_.path("ocsp.der"),
                                  "-ndays",
                                  "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    openssl(args);
    return read(pki_.path("ocsp.der"));
  }

 private:
  void ca(std::vector<std::string> args) {
    std::vector<std::string> argv{"ca",       "-config",       pki_.path("ca.cnf"), "-cert", pki_.pem("root"),
                                  "-keyfile", pki_.key("root")};
    argv.insert(argv.end(), args.begin(), args.end());
    openssl(argv);
  }

  TestPki& pki_;
};

}  // namespace vl::sign::test
