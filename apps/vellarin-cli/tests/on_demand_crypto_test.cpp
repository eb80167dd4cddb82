// libcrypto is opened only when a document needs it: a plain document is
// opened and its (absent) signatures listed without loading it, while a
// signed one loads it to check the signature, and an XFA form's pictures
// are digested without it, and so are an RC4-encrypted file's keys, while
// an AES one loads it to decrypt. The dynamic linker's own
// account (LD_DEBUG=files) says which libraries the process opened.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/small_pdfs.hpp"
#include "testkit/xfa_forms.hpp"

namespace vl::cli {
namespace {

using test::path_in;
using test::run_cli;
using test::write_in;

// Opens the file and lists its signatures; whether the process loaded
// libcrypto, and the listing's output.
std::pair<bool, std::string> list_signatures(const testkit::ScratchDir& dir, const std::string& pdf) {
  const std::string steps =
      write_in(dir, "list.json",
               R"([{"tool":"doc_open","args":{"path":")" + pdf + R"("}},{"tool":"sign_list","args":{"doc":1}}])");
  const auto ran = run_cli({"run", "--script", steps}, 120, {"LD_DEBUG=files"});
  EXPECT_TRUE(ran.exited_with(0)) << ran.err;
  return {ran.err.find("file=libcrypto.so") != std::string::npos, ran.out};
}

TEST(OnDemandCrypto, OnlyASignedDocumentLoadsLibcrypto) {
  testkit::ScratchDir dir;
  const std::string plain = write_in(dir, "plain.pdf", testkit::text_pdf({"Nothing signed here"}));
  const auto [plain_loads, plain_listing] = list_signatures(dir, plain);
  EXPECT_FALSE(plain_loads);
  EXPECT_NE(plain_listing.find("\"signed\": 0"), std::string::npos) << plain_listing;

  const std::string sign_steps =
      write_in(dir, "sign.json",
               R"([{"tool":"sign_id_create","args":{"name":"Ann","password":"secret1","key":"p256","path":")" +
                   path_in(dir, "id.p12") + R"("}},{"tool":"doc_open","args":{"path":")" + plain +
                   R"("}},{"tool":"sign_document","args":{"doc":1,"password":"secret1","id":")" +
                   path_in(dir, "id.p12") + R"(","out":")" + path_in(dir, "signed.pdf") + R"("}}])");
  const auto signed_run = run_cli({"run", "--script", sign_steps});
  ASSERT_TRUE(signed_run.exited_with(0)) << signed_run.err;
  const auto [signed_loads, signed_listing] = list_signatures(dir, path_in(dir, "signed.pdf"));
  EXPECT_TRUE(signed_loads);
  EXPECT_NE(signed_listing.find("\"signed\": 1"), std::string::npos) << signed_listing;
}

// Laying out a dynamic XFA form digests its pictures (SHA-256) without
// opening libcrypto.
TEST(OnDemandCrypto, APicturesDigestInAnXfaLayoutDoesNotLoadLibcrypto) {
  testkit::ScratchDir dir;
  const std::string png =
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
  const std::string packets =
      "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"><template "
      "xmlns=\"http://www.xfa.org/schema/xfa-template/3.3/\"><subform name=\"form1\" layout=\"tb\">"
      "<draw w=\"1in\" h=\"1in\"><value><image contentType=\"image/png\">" +
      png + "</image></value></draw></subform></template></xdp:xdp>";
  const std::string form = write_in(dir, "form.pdf", *testkit::dynamic_xfa_form(packets));
  const std::string steps = write_in(
      dir, "open.json",
      R"([{"tool":"doc_open","args":{"path":")" + form + R"("}},{"tool":"page_images","args":{"doc":1,"page":1}}])");
  const auto ran = run_cli({"run", "--script", steps}, 120, {"LD_DEBUG=files"});
  ASSERT_TRUE(ran.exited_with(0)) << ran.err;
  EXPECT_NE(ran.out.find("\"count\": 1"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.err.find("file=libcrypto.so"), std::string::npos);
}

// The text of an encrypted file, opened with its user password: whether the
// process loaded libcrypto, and the text.
TEST(OnDemandCrypto, OnlyAnAesEncryptedFileLoadsLibcrypto) {
  const struct {
    const char* file;
    const char* password;
    bool loads;
  } cases[] = {
      {"qpdf__enc-R3,V2,U=view,O=view.pdf", "view", false},  // RC4, MD5 keys
      {"qpdf__encrypted-40-bit-R3.pdf", "623", false},
      {"qpdf__enc-XI-R6,V5,U=view,O=master.pdf", "view", true},  // AES-256
  };
  for (const auto& c : cases) {
    const std::string path = (testkit::corpus_dir() / c.file).string();
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
    const auto ran = run_cli({"text", path, "--password", c.password}, 120, {"LD_DEBUG=files"});
    ASSERT_TRUE(ran.exited_with(0)) << c.file << ": " << ran.err;
    EXPECT_FALSE(ran.out.empty()) << c.file;
    EXPECT_EQ(ran.err.find("file=libcrypto.so") != std::string::npos, c.loads) << c.file;
  }
}

}  // namespace
}  // namespace vl::cli
