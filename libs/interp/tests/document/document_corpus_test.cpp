// Every corpus file parses without crash, hang or runaway memory; password
// protected ones open with their password and ask for one without it; page
// counts agree with the manifest's peer count for files qpdf checks clean.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>

#include "base/read_only_bytes.hpp"
#include "interp/document.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"

namespace vl::interp {
namespace {

// "pages N", or "error KIND".
std::string parse_report(const testkit::CorpusFile& file, std::optional<std::string> password) {
  auto parsed = Document::parse(std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), password);
  if (!parsed.ok()) return "error " + std::string(parsed.error().name());
  return "pages " + std::to_string(parsed.value()->page_count());
}

TEST(DocumentCorpus, ParsesEveryFileWithinLimits) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  const auto results = testkit::run_in_children(
      files.size(),
      [&](std::size_t i) {
        const testkit::CorpusFile& file = files[i];
        std::string out = parse_report(file, std::nullopt);
        if (file.user_password && !file.user_password->empty()) {
          out += "|" + parse_report(file, file.user_password);
        }
        return out;
      },
      {.seconds = 60}, 4);
  int counted = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const testkit::CorpusFile& file = files[i];
    SCOPED_TRACE(file.name);
    ASSERT_TRUE(results[i].ok()) << results[i].describe();
    const std::string& out = results[i].out;
    if (file.has_kind("needs-password")) {
      const std::size_t bar = out.find('|');
      ASSERT_NE(bar, std::string::npos) << out;
      EXPECT_EQ(out.substr(0, bar), "error PasswordRequired");
      // Passwords that need normalisation are the security layer's concern.
      if (!file.has_kind("unicode-password")) {
        EXPECT_EQ(out.substr(bar + 1, 5), "pages") << out;
      }
      continue;
    }
    // /Count 0 over a /Kids array with a page: poppler trusts /Count.
    if (file.name == "qpdf__many-nulls.pdf") continue;
    if (file.qpdf_check == 0 && file.pages && out.rfind("pages", 0) == 0) {
      // The first report is the one without a password.
      const std::size_t count = std::stoul(out.substr(6));
      if (count != *file.pages) std::cout << "[ count    ] " << file.name << ": " << out << "\n";
      EXPECT_EQ(count, *file.pages);
      ++counted;
    }
  }
  std::cout << "[ counted  ] " << counted << " files\n";
  EXPECT_GT(counted, 100);
}

}  // namespace
}  // namespace vl::interp
