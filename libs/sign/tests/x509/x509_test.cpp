#include "sign/x509.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "sign/certificate_file.hpp"
#include "sign/chain.hpp"
#include "sign/der_writer.hpp"
#include "test_pki.hpp"
#include "testkit/hex.hpp"

namespace vl::sign::x509 {
namespace {

using test::openssl;

// A name as openssl writes it with -nameopt sep_comma_plus_space,oid,utf8.
std::string oid_text(const Name& name) {
  std::string out;
  for (const auto& [oid, value] : name.attributes) out += (out.empty() ? "" : ", ") + oid + "=" + value;
  return out;
}

std::string iso(const der::Time& t) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02uZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

// The key usage, subject key identifier and path length as openssl x509
// -text shows them, one line each.
std::string key_usage_text(const Certificate& c) {
  if (!c.key_usage) return {};
  static constexpr const char* kNames[] = {"Digital Signature", "Non Repudiation", "Key Encipherment",
                                           "Data Encipherment", "Key Agreement",   "Certificate Sign",
                                           "CRL Sign",          "Encipher Only",   "Decipher Only"};
  std::string out;
  for (unsigned bit = 0; bit < std::size(kNames); ++bit)
    if (*c.key_usage & (1u << bit)) out += (out.empty() ? "" : ", ") + std::string(kNames[bit]);
  return "KU " + out + "\n";
}

std::string subject_key_id_text(const Certificate& c) {
  if (!c.subject_key_id) return {};
  std::string hex = testkit::to_hex(*c.subject_key_id), out;
  for (std::size_t i = 0; i < hex.size(); i += 2)
    out += (out.empty() ? "" : ":") +
           std::string{static_cast<char>(std::toupper(hex[i])), static_cast<char>(std::toupper(hex[i + 1]))};
  return "SKI " + out + "\n";
}

std::string path_len_text(const Certificate& c) {
  return c.path_len ? "pathlen " + std::to_string(*c.path_len) + "\n" : std::string();
}

// Compares every certificate of a PEM file with openssl's reading of it.
void expect_agrees_with_openssl(const std::filesystem::path& pem_file, const testkit::ScratchDir& dir) {
  auto certs = parse_certificates(test::read(pem_file));
  ASSERT_TRUE(certs.ok()) << certs.error().fmt();
  for (std::size_t i = 0; i < certs->size(); ++i) {
    const Certificate& c = (*certs)[i];
    const auto one = dir / ("one" + std::to_string(i) + ".der");
    testkit::write_file(one, c.der);
    const std::string fields =
        openssl({"x509", "-inform", "DER", "-in", one.string(), "-noout", "-subject", "-issuer", "-serial", "-dates",
                 "-dateopt", "iso_8601", "-nameopt", "sep_comma_plus_space,oid,utf8"});
    std::string serial = c.serial_hex();
    if (serial.starts_with("00") && serial.size() > 2) serial.erase(0, 2);
    const std::string ours = "subject=" + oid_text(c.subject) + "\nissuer=" + oid_text(c.issuer) +
                             "\nserial=" + serial + "\nnotBefore=" + iso(c.not_before) +
                             "\nnotAfter=" + iso(c.not_after) + "\n";
    EXPECT_EQ(ours, fields);
    const std::string text = openssl({"x509", "-inform", "DER", "-in", one.string(), "-noout", "-text"});
    std::smatch bits;
    const bool rsa = c.public_key.kind == KeyAlgorithm::Kind::Rsa;
    if (rsa && std::regex_search(text, bits, std::regex("Public-Key: \\((\\d+) bit\\)"))) {
      EXPECT_EQ(c.public_key.name(), "RSA " + bits[1].str() + "-bit");
    }
    EXPECT_EQ(c.is_ca, text.find("CA:TRUE") != std::string::npos);
    EXPECT_NE(text.find("Version: " + std::to_string(c.version + 1) + " "), std::string::npos);
    const std::string ours_text = key_usage_text(c) + subject_key_id_text(c) + path_len_text(c);
    std::string theirs_text;
    std::smatch m;
    if (std::regex_search(text, m, std::regex("X509v3 Key Usage:[^\n]*\n *([^\n]*)")))
      theirs_text += "KU " + m[1].str() + "\n";
    if (std::regex_search(text, m, std::regex("Subject Key Identifier:[^\n]*\n *([^\n]*)")))
      theirs_text += "SKI " + m[1].str() + "\n";
    if (std::regex_search(text, m, std::regex("pathlen:(\\d+)"))) theirs_text += "pathlen " + m[1].str() + "\n";
    EXPECT_EQ(ours_text, theirs_text);
    EXPECT_EQ(c.to_pem(), openssl({"x509", "-inform", "DER", "-in", one.string(), "-outform", "PEM"}));
  }
}

// The signature's CMS, cut from the PDF's first /Contents.
std::filesystem::path certificates_of(const std::string& corpus_name, const testkit::ScratchDir& dir) {
  const base::ByteVec pdf = testkit::read_file(testkit::corpus_dir() / corpus_name);
  const std::string text(pdf.begin(), pdf.end());
  // (std::regex recurses per character: no use on long hex strings.)
  const std::size_t key = text.find("/Contents");
  const std::size_t open = text.find('<', key);
  const std::size_t close = text.find('>', open);
  EXPECT_NE(key, std::string::npos);
  base::ByteVec cms = testkit::from_hex(text.substr(open + 1, close - open - 1));
  auto next = der::read_next(cms, true);
  EXPECT_TRUE(next.ok());
  cms.resize(next->element.raw.size());
  testkit::write_file(dir / "cms.der", cms);
  openssl({"pkcs7", "-inform", "DER", "-in", (dir / "cms.der").string(), "-print_certs", "-out",
           (dir / "certs.pem").string()});
  return dir / "certs.pem";
}

TEST(Certificate, CorpusSignersAgreeWithOpenssl) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* name : {"pdfjs__bug854315.pdf", "pdfjs__issue17069.pdf"}) {
    SCOPED_TRACE(name);
    testkit::ScratchDir dir;
    expect_agrees_with_openssl(certificates_of(name, dir), dir);
  }
}

TEST(Certificate, TestPkiAgreesWithOpenssl) {
  test::TestPki pki;
  pki.issue("Signer", "root",
            {"keyUsage=critical,digitalSignature,nonRepudiation", "extendedKeyUsage=emailProtection"});
  for (const char* name : {"root", "Signer"}) expect_agrees_with_openssl(pki.pem(name), pki.dir());
  const Certificate signer = pki.certificate("Signer");
  EXPECT_EQ(signer.key_usage, key_usage::kDigitalSignature | key_usage::kNonRepudiation);
  EXPECT_EQ(signer.version, 2u);
  EXPECT_EQ(signer.display_name(), "Signer");
  EXPECT_TRUE(signer.is_signed_by(pki.certificate("root")));
  EXPECT_TRUE(pki.certificate("root").is_self_signed());
  EXPECT_FALSE(signer.is_self_signed());
}

TEST(Certificate, RefusesBrokenOuterShape) {
  test::TestPki pki;
  const Certificate root = pki.certificate("root");
  base::ByteVec trailing = root.der;
  trailing.push_back(0);
  EXPECT_EQ(Certificate::parse(trailing).error().fmt(), "malformed data: trailing bytes after DER element");
  auto whole = der::parse(root.der);
  auto parts = whole->children();
  const base::ByteVec two = der::encode_sequence({base::ByteVec((*parts)[0].raw.begin(), (*parts)[0].raw.end()),
                                                  base::ByteVec((*parts)[1].raw.begin(), (*parts)[1].raw.end())});
  EXPECT_EQ(Certificate::parse(two).error().fmt(), "malformed data: Certificate");
  EXPECT_EQ(parse_certificates({}).error().fmt(), "malformed data: no certificate found (expected DER or PEM)");
}

TEST(Name, BuiltAndShown) {
  EXPECT_EQ(Name::build("Ann Lee", "", "Acme", "", "de").to_text(), "C=DE, O=Acme, CN=Ann Lee");
  EXPECT_EQ(Name::build("", "", "", "", " gb ").to_text(), "C=GB");
  EXPECT_EQ(Name::build("", "", "", "", "GBR").to_text(), "");
  EXPECT_EQ(testkit::to_hex(Name::build("", "", "", "", "").der), "3000");
  EXPECT_EQ(Name::build("", "", "Acme", "", "").display_name(), "Acme");
  Certificate c;
  c.serial = {0x00, 0xFF, 0x10};
  EXPECT_EQ(c.serial_hex(), "00FF10");
}

TEST(Certificate, SigningUseChecksInOrder) {
  struct Case {
    std::optional<std::uint16_t> key_usage;
    std::optional<std::vector<std::string>> eku;
    std::vector<std::string> critical;
    std::optional<std::string> message;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {}, std::nullopt},
      {4,
       std::vector<std::string>{"1.3.6.1.5.5.7.3.1"},
       {},  // keyEncipherment only, and a wrong purpose
       "The signer's certificate does not allow digital signatures (its key usage has neither digital signature nor "
       "non-repudiation)."},
      {2,
       std::vector<std::string>{"1.3.6.1.5.5.7.3.1"},
       {},
       "The signer's certificate is not issued for signing documents (its extended key usage has no document-signing "
       "purpose)."},
      {1,
       std::vector<std::string>{},
       {},
       "The signer's certificate is not issued for signing documents (its extended key usage has no document-signing "
       "purpose)."},
      {1,
       std::vector<std::string>{"1.3.6.1.5.5.7.3.36"},
       {"2.5.29.30"},
       "The signer's certificate has critical extensions Vellarin does not recognize (2.5.29.30)."},
  };
  for (const Case& c : cases) {
    Certificate cert;
    cert.key_usage = c.key_usage;
    cert.extended_key_usage = c.eku;
    cert.unrecognised_critical = c.critical;
    EXPECT_EQ(cert.check_signing_use(), c.message);
  }
}

std::string chain_names(const Chain& chain) {
  std::string out;
  for (const Certificate* c : chain.certificates) out += (out.empty() ? "" : " > ") + c->display_name();
  return out;
}

// Chains agree with openssl verify, which also refuses each broken case.
TEST(Chain, VerdictsAgreeWithOpensslVerify) {
  test::TestPki pki;
  const std::vector<std::string> ca{"basicConstraints=critical,CA:TRUE", "keyUsage=critical,keyCertSign"};
  const std::vector<std::string> leaf{"keyUsage=critical,digitalSignature"};
  pki.issue("Inter", "root", ca);
  pki.issue("Leaf", "Inter", leaf);
  pki.issue("NoBc", "root", {"keyUsage=critical,keyCertSign"});
  pki.issue("Leaf2", "NoBc", leaf);
  pki.issue("Path0", "root", {"basicConstraints=critical,CA:TRUE,pathlen:0", "keyUsage=critical,keyCertSign"});
  pki.issue("Sub", "Path0", ca);
  pki.issue("Leaf3", "Sub", leaf);
  pki.issue("Short", "root", ca, 1);
  pki.issue("Leaf4", "Short", leaf);
  const auto verify = [&](const std::string& leaf_name, const std::string& untrusted,
                          const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"verify", "-CAfile", pki.pem("root"), "-untrusted", untrusted};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(pki.pem(leaf_name));
    return test::openssl_accepts(args);
  };
  const std::vector<Certificate> pool{pki.certificate("root"),  pki.certificate("Inter"), pki.certificate("NoBc"),
                                      pki.certificate("Path0"), pki.certificate("Sub"),   pki.certificate("Short")};
  const der::Time now = der::Time::from_unix(std::time(nullptr));
  const der::Time later = now.add_seconds(10 * 86400);

  EXPECT_TRUE(verify("Leaf", pki.pem("Inter")));
  const Certificate leaf1 = pki.certificate("Leaf");
  const Chain full = build_chain(leaf1, pool, now);
  EXPECT_EQ(chain_names(full), "Leaf > Inter > Test Root");
  EXPECT_FALSE(full.message);

  EXPECT_FALSE(verify("Leaf2", pki.pem("NoBc")));
  const Certificate leaf2 = pki.certificate("Leaf2");
  const Chain no_bc = build_chain(leaf2, pool, now);
  EXPECT_EQ(chain_names(no_bc), "Leaf2");
  EXPECT_EQ(no_bc.message,
            "The certificate of NoBc is not a CA certificate that may issue certificates, so it is not "
            "used to vouch for Leaf2.");

  const std::string both = pki.path("path0_sub.pem");
  base::ByteVec joined = test::read(pki.pem("Path0"));
  const base::ByteVec sub = test::read(pki.pem("Sub"));
  joined.insert(joined.end(), sub.begin(), sub.end());
  testkit::write_file(both, joined);
  EXPECT_FALSE(verify("Leaf3", both));
  const Certificate leaf3 = pki.certificate("Leaf3");
  const Chain path = build_chain(leaf3, pool, now);
  EXPECT_EQ(chain_names(path), "Leaf3 > Sub");
  EXPECT_EQ(path.message,
            "The certificate of Path0 does not allow this many CA certificates below it (path length), "
            "so it is not used to vouch for Sub.");

  const std::vector<std::string> at_later{"-attime", std::to_string(later.to_unix())};
  EXPECT_TRUE(verify("Leaf4", pki.pem("Short")));
  EXPECT_FALSE(verify("Leaf4", pki.pem("Short"), at_later));
  const Certificate leaf4 = pki.certificate("Leaf4");
  const Chain expired = build_chain(leaf4, pool, later);
  EXPECT_EQ(chain_names(expired), "Leaf4");
  EXPECT_EQ(expired.message,
            "The certificate of Short was not valid at the time of signing, so it is not used to "
            "vouch for Leaf4.");
  EXPECT_EQ(chain_names(build_chain(leaf4, pool, std::nullopt)), "Leaf4 > Short > Test Root");
}

TEST(Chain, StopsAtTenCertificates) {
  // Eleven CAs in a line below the root: the chain keeps ten.
  test::TestPki pki;
  const std::vector<std::string> ca{"basicConstraints=critical,CA:TRUE", "keyUsage=critical,keyCertSign"};
  std::vector<Certificate> pool{pki.certificate("root")};
  std::string issuer = "root";
  for (int i = 0; i < 11; ++i) {
    const std::string name = "CA" + std::to_string(i);
    pki.issue(name, issuer, ca);
    pool.push_back(pki.certificate(name));
    issuer = name;
  }
  const Certificate& bottom = pool.back();
  EXPECT_EQ(build_chain(bottom, pool, std::nullopt).certificates.size(), kMaxChainLength);
}

// Two CAs that certify each other: the chain takes each once and stops,
// where a walk without memory would go round until the length limit.
TEST(Chain, CrossCertifiedPairIsWalkedOnce) {
  testkit::ScratchDir dir;
  const auto p = [&](const std::string& f) { return (dir / f).string(); };
  testkit::write_file(dir / "ca.ext", base::as_bytes(std::string("[v3]\nbasicConstraints=critical,CA:TRUE\n"
                                                                 "keyUsage=critical,keyCertSign\n")));
  for (const char* k : {"x", "y", "leaf"})
    openssl({"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", p(std::string(k) + ".key")});
  openssl({"req", "-x509", "-key", p("y.key"), "-subj", "/CN=Y", "-days", "30", "-out", p("y0.pem")});
  int serial = 1;
  const auto issue = [&](const char* name, const char* subject, const char* ca, const char* ca_key, bool is_ca) {
    openssl({"req", "-new", "-key", p(std::string(name) + ".key"), "-subj", subject, "-out", p("r.csr")});
    std::vector<std::string> args{"x509",        "-req",
                                  "-in",         p("r.csr"),
                                  "-CA",         p(ca),
                                  "-CAkey",      p(ca_key),
                                  "-set_serial", std::to_string(++serial),
                                  "-days",       "30",
                                  "-out",        p(std::string(name) + ".pem")};
    if (is_ca) args.insert(args.end(), {"-extfile", p("ca.ext"), "-extensions", "v3"});
    openssl(args);
  };
  issue("x", "/CN=X", "y0.pem", "y.key", true);
  issue("y", "/CN=Y", "x.pem", "x.key", true);
  issue("leaf", "/CN=Leaf", "x.pem", "x.key", false);
  const auto one = [&](const char* name) { return parse_certificates(test::read(dir / name))->front(); };
  const std::vector<Certificate> pool{one("x.pem"), one("y.pem")};
  const Certificate leaf = one("leaf.pem");
  const Chain chain = build_chain(leaf, pool, std::nullopt);
  EXPECT_EQ(chain_names(chain), "Leaf > X > Y");
  EXPECT_FALSE(chain.message);
}

TEST(CertificateFile, PemBlocksInFileOrder) {
  test::TestPki pki;
  pki.issue("Inter", "root", {"basicConstraints=critical,CA:TRUE"});
  const auto text = [&](const std::string& n) {
    const auto b = test::read(pki.pem(n));
    return std::string(b.begin(), b.end());
  };
  std::string crlf = "notes\r\n" + text("Inter") + text("root") + "  " + text("Inter");
  crlf = std::regex_replace(crlf, std::regex("\n"), "\r\n");
  auto certs = parse_certificates(base::as_bytes(crlf));
  ASSERT_TRUE(certs.ok()) << certs.error().fmt();
  ASSERT_EQ(certs->size(), 3u);
  EXPECT_EQ((*certs)[1].display_name(), "Test Root");
  EXPECT_EQ((*certs)[0], (*certs)[2]);
  EXPECT_EQ(parse_certificates(base::as_bytes(text("root") + "x"))->size(), 1u);
  const std::string key = "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n";
  EXPECT_EQ(parse_certificates(base::as_bytes(key)).error().fmt(),
            "malformed data: no certificate found (expected DER or PEM)");
  const std::string bad = "-----BEGIN CERTIFICATE-----\nMII-\n-----END CERTIFICATE-----\n";
  EXPECT_EQ(parse_certificates(base::as_bytes(bad)).error().fmt(), "malformed data: PEM base64");
  EXPECT_EQ(decode_pem_base64("QU=JD"), base::to_vec("ABC"));
  Certificate thousand;
  thousand.der.assign(1000, 0x42);
  const std::string pem = thousand.to_pem();
  EXPECT_EQ(std::count(pem.begin(), pem.end(), '\n'), 23);
}

}  // namespace
}  // namespace vl::sign::x509
