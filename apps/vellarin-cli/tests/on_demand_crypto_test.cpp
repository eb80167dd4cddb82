// libcrypto is opened only when a document needs it: a plain document is
// opened and its (absent) signatures listed without loading it, while a
// signed one loads it to check the signature. The dynamic linker's own
// account (LD_DEBUG=files) says which libraries the process opened.
#include <gtest/gtest.h>

#include "cli_test_support.hpp"
#include "testkit/small_pdfs.hpp"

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

}  // namespace
}  // namespace vl::cli
