// Every corpus file loads or fails with a document error, under a time limit
// and a memory cap, never crashing or hanging; sound files give the page
// count that the peer tool measured.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/document_snapshot.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"

namespace vl::cos {
namespace {

// Flip when the standard security handler is connected to loading: the
// encrypted files are then expected to open (with the password the
// manifest gives) instead of being refused.
constexpr bool kSecurityConnected = true;

constexpr unsigned kSecondsPerFile = 30;
constexpr std::uint64_t kAddressSpace = std::uint64_t{3} << 30;
constexpr std::size_t kMaxPageTreeNodes = 1'000'000;
constexpr int kMaxPageTreeDepth = 256;

// Files whose page count the peers disagree on, with why.
const std::map<std::string, std::string> kPageCountExceptions = {
    {"qpdf__many-nulls.pdf", "the root says /Count 0 over one kid: qpdf and poppler count 0, mutool 1"},
};

// Leaves of the page tree reached through /Kids, each node once, within
// fixed bounds. The root and nodes typed /Pages are never pages themselves.
std::size_t count_pages(const Document& doc) {
  const auto root = doc.root_id();
  if (!root) return 0;
  const Dictionary* catalog = doc.object(root->number)->as_dict();
  if (!catalog) return 0;
  const auto pages = catalog->get_reference("Pages");
  if (!pages) return 0;
  std::unordered_set<std::uint32_t> seen;
  std::size_t count = 0;
  std::vector<std::pair<std::uint32_t, int>> todo{{pages->number, 0}};
  while (!todo.empty() && seen.size() < kMaxPageTreeNodes) {
    const auto [number, depth] = todo.back();
    todo.pop_back();
    if (!seen.insert(number).second || depth > kMaxPageTreeDepth) continue;
    const auto node = doc.object(number);
    const Dictionary* dict = node->as_dict();
    if (!dict) continue;
    if (const auto* kids = dict->get_array("Kids")) {
      for (auto it = kids->rbegin(); it != kids->rend(); ++it) {
        if (auto kid = it->as_reference()) todo.emplace_back(kid->number, depth + 1);
      }
    } else if (depth > 0 && !(dict->get("Type") && dict->get("Type")->is_name("Pages"))) {
      ++count;
    }
  }
  return count;
}

// "ok <pages> <objects read>" or "error <index of the Error variant> <text>".
std::string load_and_walk(const testkit::CorpusFile& e) {
  const auto bytes = std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(e.path));
  const std::optional<std::string> password = kSecurityConnected ? e.user_password : std::nullopt;
  auto r = Document::load_with_password(bytes, password);
  if (!r.ok()) return "error " + std::to_string(r.error().value().index()) + " " + r.error().fmt();
  std::size_t read = 0;
  auto all = r->read_all_objects();
  while (auto item = all.next()) read += item->second.ok();
  return "ok " + std::to_string(count_pages(*r)) + " " + std::to_string(read);
}

TEST(CorpusLoad, EveryFileLoadsOrFailsCleanly) {
  VL_SKIP_WITHOUT_CORPUS();
  const auto entries = testkit::corpus_manifest();
  ASSERT_GT(entries.size(), 200u);
  const std::size_t encrypted_index = Error::Variant(Error::UnsupportedSecurity{}).index();
  int sound = 0;
  for (const testkit::CorpusFile& e : entries) {
    const auto outcome = testkit::run_in_child([&] { return load_and_walk(e); }, {kSecondsPerFile, kAddressSpace});
    ASSERT_TRUE(outcome.ok()) << e.name << ": " << outcome.describe();
    const std::string& report = outcome.out;
    const bool expect_sound = e.qpdf_check == 0 || e.qpdf_check == 3;
    if (e.has_kind("encrypted")) {
      if (!kSecurityConnected) {
        // Refused, unless the /Encrypt entry names nothing (then read as plain).
        if (report.rfind("error ", 0) == 0) {
          EXPECT_EQ(report.rfind("error " + std::to_string(encrypted_index) + " ", 0), 0u) << e.name << ": " << report;
        }
        continue;
      }
      // Without a known password it is enough to end cleanly; so it is when
      // the source says the password may or may not work.
      if (!e.user_password || e.source_facts.find("may or may not") != std::string::npos) {
        continue;
      }
    }
    // qpdf recovers fuzz reproducers further than this reader promises (it
    // reads unknown tokens as strings and rebuilds files whose older
    // sections are unreadable); those must only load or fail cleanly.
    if (e.has_kind("password-unknown") || e.has_kind("fuzz-repro") || !expect_sound || !e.pages ||
        kPageCountExceptions.count(e.name)) {
      continue;
    }
    ++sound;
    std::istringstream in(report);
    std::string status;
    std::size_t got = 0;
    in >> status >> got;
    EXPECT_EQ(status, "ok") << e.name << ": " << report;
    EXPECT_EQ(got, *e.pages) << e.name << ": " << report;
  }
  EXPECT_GT(sound, 150);
}

}  // namespace
}  // namespace vl::cos
