// New security checked by an independent reader: the test writes a small PDF
// whose /Encrypt values, content stream and strings come from a new handler,
// and asks qpdf which password opens it, with which file key, and what the
// decrypted data is. Skipped when qpdf is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crypt/security_handler.hpp"
#include "test_support.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::crypt {

namespace {

using crypt_test::from_hex;
using crypt_test::to_hex;

// build_pdf writes these bytes into /ID, and qpdf computes the older file keys from them. They
// have to match what the handler was created with.
const base::ByteVec kFileId = from_hex("5e1d0a11f00dfeed5e1d0a11f00dfeed");
constexpr std::string_view kContent = "0 0 m 100 100 l S\n";
constexpr std::string_view kTitle = "Hello title";

// Hex strings spare the encrypted bytes from escaping, as they may contain parentheses,
// backslashes or line ends.
std::string hex_string(base::ByteSpan bytes) { return "<" + to_hex(bytes) + ">"; }

// The /Encrypt dictionary as the document layer writes it.
std::string encrypt_dictionary(const SecurityHandler& handler) {
  const auto& d = handler.dictionary();
  std::string out = "<< /Filter /Standard /V " + std::to_string(d.v) + " /R " + std::to_string(d.r) + " /Length " +
                    std::to_string(d.length) + " /O " + hex_string(d.o) + " /U " + hex_string(d.u) + " /P " +
                    std::to_string(d.p);
  // /V 4 and 5 name their cipher through a crypt filter. The RC4 versions below them are described
  // by /V and /Length alone.
  if (d.v > 3) {
    out += d.v == 4 ? " /CF << /StdCF << /Type /CryptFilter /CFM /AESV2 /Length 16"
                    : " /CF << /StdCF << /Type /CryptFilter /CFM /AESV3 /Length 32";
    out += " /AuthEvent /DocOpen >> >> /StmF /StdCF /StrF /StdCF";
    // A missing /EncryptMetadata means true, so only false is written.
    if (!d.encrypt_metadata) out += " /EncryptMetadata false";
  }
  if (d.v > 4) {
    out += " /OE " + hex_string(d.oe) + " /UE " + hex_string(d.ue) + " /Perms " + hex_string(d.perms);
  }
  return out + " >>";
}

std::string build_pdf(const SecurityHandler& handler) {
  // The object numbers 4 and 5 go into the keys, so they must be the numbers under which the
  // stream and the title are written below. Moving an entry in the objects array without changing
  // them would make the data undecryptable for the methods with keys per object.
  const auto stream = handler.encrypt_stream(4, 0, base::as_bytes(kContent), StreamFilter{});
  const auto title = handler.encrypt_string(5, 0, base::as_bytes(kTitle));
  // Entry i becomes object i + 1. The stream's /Length is the encrypted size, which for AES
  // includes IV and padding. The encryption dictionary comes last, with its own strings left
  // unencrypted because a reader needs them before it has a key.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + std::string(base::as_chars(stream)) +
          "\nendstream",
      "<< /Title " + hex_string(title) + " >>",
      encrypt_dictionary(handler),
  };
  std::string pdf = "%PDF-1.7\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < std::size(objects); ++i) {
    // The offset is taken before the object is appended, as the table must point at the first
    // digit of "N 0 obj".
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // Seven entries: the free entry 0 and the six objects, which is also the /Size in the trailer.
  pdf += "xref\n0 7\n0000000000 65535 f \n";
  for (auto offset : offsets) {
    char line[24];
    // A table entry must be exactly 20 bytes: 10 digits, a space, 5 digits, a space, "n", a space
    // and the newline. With the closing null that is 21, which fits the 24-byte buffer.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 7 /Root 1 0 R /Info 5 0 R /Encrypt 6 0 R /ID [" + hex_string(kFileId) + " " +
         hex_string(kFileId) + "] >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// Gives each test a temporary directory of its own and lets qpdf judge the files written there. A
// test creates a handler, writes it out with write, and passes both handler and path to judge,
// which compares qpdf's findings with the handler's key.
class QpdfReadsNewSecurity : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves SetUp before the directory is made, and the test body does not run.
    if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
    char pattern[] = "/tmp/vl-crypt-qpdf-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // TearDown runs after a skip too, and dir_ is then still empty.
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string write(const SecurityHandler& handler, const std::string& name) {
    const std::string path = dir_ + "/" + name + ".pdf";
    // The temporary stream is closed at the end of this statement, so qpdf finds a complete file.
    std::ofstream(path, std::ios::binary) << build_pdf(handler);
    return path;
  }

  // "owner", "user" or "refused", checking the file key and the decrypted
  // data whenever the password is accepted.
  std::string judge(const SecurityHandler& handler, const std::string& path, const std::string& password,
                    const std::string& mode = "auto") {
    // Puts the program name and password options in front and the path at the end, so the calls
    // below pass only what they ask for.
    const auto qpdf = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {"qpdf", "--password-mode=" + mode, "--password=" + password});
      args.push_back(path);
      return testkit::run_tool(args);
    };
    const testkit::ProcessResult shown = qpdf({"--show-encryption-key", "--show-encryption"});
    // qpdf says "invalid password" on standard error, "Incorrect password
    // supplied" on standard output.
    if (shown.err.find("invalid password") != std::string::npos ||
        shown.out.find("Incorrect password supplied") != std::string::npos) {
      return "refused";
    }
    EXPECT_TRUE(shown.ok()) << shown.describe() << ": " << shown.err;
    // The newline after the key makes the match end there; a longer key that begins with the same
    // digits does not pass.
    EXPECT_NE(shown.out.find("Encryption key = " + to_hex(handler.file_key()) + "\n"), std::string::npos) << shown.out;
    const testkit::ProcessResult content = qpdf({"--show-object=4", "--filtered-stream-data"});
    EXPECT_EQ(content.out, kContent) << content.err;
    const testkit::ProcessResult info = qpdf({"--show-object=5"});
    // The title went in as encrypted hex, and qpdf shows the decrypted string in parentheses.
    EXPECT_NE(info.out.find("(" + std::string(kTitle) + ")"), std::string::npos) << info.out;
    const testkit::ProcessResult check = qpdf({"--check"});
    EXPECT_TRUE(check.ok()) << check.describe() << ": " << check.out << check.err;
    // The owner line is looked for first, so a password that fits both roles counts as the
    // owner's.
    if (shown.out.find("Supplied password is owner password") != std::string::npos) return "owner";
    if (shown.out.find("Supplied password is user password") != std::string::npos) return "user";
    // Equal to none of the expected answers, so the calling test fails if qpdf's wording is not
    // recognised.
    return "unknown";
  }

  std::string dir_;
};

SecurityOptions options_for(EncryptionMethod method, std::string user, std::string owner) {
  SecurityOptions options;
  options.seed.fill(0x5A);
  options.user_password = std::move(user);
  options.owner_password = std::move(owner);
  options.permissions = 0x0B04;  // print, high-quality print, assemble
  options.method = method;
  return options;
}

TEST_F(QpdfReadsNewSecurity, EveryMethodOpensWithTheSameKey) {
  const EncryptionMethod methods[] = {EncryptionMethod::Rc4Key40, EncryptionMethod::Rc4Key128, EncryptionMethod::Aes128,
                                      EncryptionMethod::Aes256};
  for (auto method : methods) {
    for (bool metadata : {true, false}) {
      auto options = options_for(method, "user", "owner");
      options.encrypt_metadata = metadata;
      const auto handler = SecurityHandler::create(options, kFileId);
      // Method number and metadata flag keep the file names apart within the one directory of this
      // test.
      const auto name = "m" + std::to_string(static_cast<int>(method)) + (metadata ? "t" : "f");
      SCOPED_TRACE(name);
      const auto path = write(handler, name);
      EXPECT_EQ(judge(handler, path, "user"), "user");
      EXPECT_EQ(judge(handler, path, "owner"), "owner");
      EXPECT_EQ(judge(handler, path, ""), "refused");
    }
  }
}

TEST_F(QpdfReadsNewSecurity, EmptyOwnerPasswordNeverOpensWithoutAPassword) {
  const auto handler = SecurityHandler::create(options_for(EncryptionMethod::Aes256, "secret", ""), kFileId);
  const auto path = write(handler, "aes256-empty-owner");
  EXPECT_EQ(judge(handler, path, "secret"), "owner");
  EXPECT_EQ(judge(handler, path, ""), "refused");
}

TEST_F(QpdfReadsNewSecurity, UnicodePasswordsOpen) {
  const std::string cyrillic = "\u043F\u0430\u0440\u043E\u043B\u044C";
  const std::string chinese = "\u5BC6\u7801";
  // Revisions 2 to 4 store such passwords as their UTF-8 bytes.
  for (auto method : {EncryptionMethod::Rc4Key128, EncryptionMethod::Aes128}) {
    // The "bytes" mode hands qpdf the password unchanged. Its automatic mode may convert the text
    // to another encoding for these revisions, and the result would not be the UTF-8 bytes stored
    // here.
    const auto handler = SecurityHandler::create(options_for(method, cyrillic, chinese), kFileId);
    const auto path = write(handler, "unicode" + std::to_string(static_cast<int>(method)));
    EXPECT_EQ(judge(handler, path, cyrillic, "bytes"), "user");
    EXPECT_EQ(judge(handler, path, chinese, "bytes"), "owner");
  }
  const auto handler = SecurityHandler::create(options_for(EncryptionMethod::Aes256, cyrillic, chinese), kFileId);
  const auto path = write(handler, "unicode-aes256");
  // Revision 6 passwords are UTF-8 by definition, so the automatic mode is enough.
  EXPECT_EQ(judge(handler, path, cyrillic), "user");
  EXPECT_EQ(judge(handler, path, chinese), "owner");
}

}  // namespace

}  // namespace vl::crypt
