// Every encrypted file of the corpus opens with the password the manifest
// gives and yields the same objects as qpdf's decrypted copy of it; saved
// again it stays encrypted with the same objects; the user and owner
// passwords open it as what they are.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "security_test_support.hpp"
#include "testkit/corpus.hpp"

namespace vl::cos {
namespace {

using sectest::fs::path;

struct EncryptedFile {
  std::string name;
  std::optional<std::string> user_password;
  std::optional<std::string> owner_password;
  // Passwords the source says must open the file, and must not (Unicode
  // normalisation cases); the manifest's password may be among the latter.
  std::vector<std::string> opening, refused;
};

// "Password<U+2F874>!" as UTF-8.
std::string decode_code_points(const std::string& token) {
  std::string out;
  for (std::size_t i = 0; i < token.size();) {
    const auto close = token.find('>', i);
    if (token.compare(i, 3, "<U+") != 0 || close == std::string::npos) {
      out += token[i++];
      continue;
    }
    const auto c = static_cast<std::uint32_t>(std::stoul(token.substr(i + 3, close - i - 3), nullptr, 16));
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
    i = close + 1;
  }
  return out;
}

// Every "<token> => Y" or "<token> => N" of the source facts.
void read_outcomes(const std::string& facts, EncryptedFile& f) {
  for (std::size_t at = facts.find(" => "); at != std::string::npos; at = facts.find(" => ", at + 4)) {
    const std::size_t start = facts.rfind(' ', at - 1);
    const std::string token =
        facts.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
    const char verdict = at + 4 < facts.size() ? facts[at + 4] : '?';
    if (verdict == 'Y') f.opening.push_back(decode_code_points(token));
    if (verdict == 'N') f.refused.push_back(decode_code_points(token));
  }
}

std::vector<EncryptedFile> encrypted_files() {
  std::vector<EncryptedFile> out;
  for (const testkit::CorpusFile& file : testkit::corpus_manifest()) {
    if (!file.has_kind("encrypted")) continue;
    EncryptedFile f{file.name, file.user_password, file.owner_password, {}, {}};
    read_outcomes(file.source_facts, f);
    out.push_back(std::move(f));
  }
  return out;
}

base::Result<Document, Error> load(const path& file, const std::optional<std::string>& password) {
  return Document::load_with_password(sectest::read_file(file), password);
}

// One file: "OK ...", "SKIP ..." or "FAIL ...".
std::string check(const EncryptedFile& f) {
  const path file = path(VL_CORPUS_DIR) / f.name;
  for (const std::string& password : f.opening) {
    if (!load(file, password).ok()) return "FAIL refused a password that must open it";
  }
  for (const std::string& password : f.refused) {
    auto refused = load(file, password);
    if (refused.ok() || !refused.error().is<Error::WrongPassword>()) return "FAIL opened with a password that must not";
  }
  if (f.user_password && std::find(f.refused.begin(), f.refused.end(), *f.user_password) != f.refused.end()) {
    return "OK refuses its normalised password as it must";
  }
  const sectest::TempDir dir;
  const path plain = dir / "plain.pdf";
  std::vector<std::string> decrypt = {"qpdf", "--decrypt"};
  if (f.user_password) decrypt.push_back("--password=" + *f.user_password);
  decrypt.push_back(file.string());
  decrypt.push_back(plain.string());
  const auto qpdf = sectest::run(decrypt);
  auto ours = load(file, f.user_password);
  // qpdf's exit status: 0 clean, 3 warnings only, 2 errors.
  if (!qpdf.exited_with(0) && !qpdf.exited_with(3)) {
    return "SKIP qpdf cannot decrypt it either; ours: " + (ours.ok() ? std::string("opened") : ours.error().fmt());
  }
  if (!ours.ok()) return "FAIL does not open: " + ours.error().fmt();
  if (!ours->security_handler()) return "FAIL opened without security";
  auto theirs = load(plain, std::nullopt);
  if (!theirs.ok()) return "SKIP qpdf's copy does not load: " + theirs.error().fmt();

  sectest::GraphComparison comparison(*ours, *theirs);
  const std::string difference = comparison.run();
  if (!difference.empty()) return "FAIL " + difference;
  for (const base::ByteVec& contents : comparison.signature_contents()) {
    // DER: a signature kept as stored begins with a SEQUENCE.
    if (contents.empty() || contents[0] != 0x30) return "FAIL signature /Contents was transformed";
  }

  // Saved again, in full and as an update, it is still encrypted and reads
  // back the same.
  for (auto saved : {ours->save(SaveOptions::defaults()), ours->save_incremental(SaveOptions::defaults())}) {
    if (!saved.ok()) return "FAIL save: " + saved.error().fmt();
    auto reloaded = Document::load_with_password(sectest::shared(saved->bytes), f.user_password);
    if (!reloaded.ok()) return "FAIL saved file does not open: " + reloaded.error().fmt();
    if (!reloaded->security_handler()) return "FAIL saved file lost its security";
    const std::string again = sectest::GraphComparison(*reloaded, *ours).run();
    if (!again.empty()) return "FAIL saved file differs: " + again;
  }

  // Who opened it: the owner check runs first, so equal passwords open as owner.
  if (f.user_password && f.owner_password) {
    const bool same = *f.user_password == *f.owner_password;
    if (ours->security_handler()->opened_as_user() == same) return "FAIL user password opened as the wrong role";
    auto owner = load(file, f.owner_password);
    if (!owner.ok()) return "FAIL owner password refused: " + owner.error().fmt();
    if (owner->security_handler()->opened_as_user()) return "FAIL owner password opened as user";
    if (!owner->permissions()->full_access) return "FAIL owner has no full access";
  }
  if (f.user_password && !f.user_password->empty()) {
    auto none = load(file, std::nullopt);
    if (none.ok() || !none.error().is<Error::PasswordRequired>()) return "FAIL opens without its password";
  }
  return "OK " + std::to_string(comparison.objects()) + " objects, " +
         std::to_string(comparison.streams_compared_decoded()) + " streams decoded";
}

TEST(EncryptedCorpus, OpensWithItsPasswordAndMatchesQpdfDecryption) {
  if (!sectest::fs::exists(path(VL_CORPUS_DIR) / "MANIFEST.tsv")) GTEST_SKIP() << "no corpus";
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const auto files = encrypted_files();
  ASSERT_GE(files.size(), 30u);
  std::size_t matched = 0;
  for (const EncryptedFile& f : files) {
    const std::string report = sectest::run_isolated([&] { return check(f); }, 120);
    SCOPED_TRACE(f.name);
    EXPECT_EQ(report.rfind("FAIL", 0), std::string::npos) << report;
    if (report.rfind("OK", 0) == 0) ++matched;
    std::cout << "[ corpus ] " << f.name << ": " << report << "\n";
  }
  EXPECT_GE(matched, 25u);
}

}  // namespace
}  // namespace vl::cos
