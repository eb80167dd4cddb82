// Every unencrypted corpus file that loads is saved in full (with and
// without object streams) and incrementally after an edit. Each output must
// pass qpdf --check, read back to the same objects, be byte-identical when
// saved twice and when the saved file is loaded and saved again; an update
// must keep the loaded bytes as its prefix.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "save_test_support.hpp"
#include "security_test_support.hpp"
#include "testkit/child_process.hpp"
#include "writing/save_steps.hpp"

namespace vl::cos {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kSecondsPerFile = 120;
constexpr std::uint64_t kAddressSpacePerFile = std::uint64_t{4} << 30;
constexpr std::size_t kWorkers = 6;

// qpdf's exit status: 0 clean, 3 warnings only, 2 errors.
int qpdf_check(const fs::path& file) { return sectest::run({"qpdf", "--check", file.string()}).exit_code; }

// One saved output: qpdf accepts it (errors only where the original has
// errors of its own, such as undecodable content, that the save carries
// over unchanged), it loads without repair and holds the objects of
// expected. Empty on success.
std::string check_output(const std::string& what, const base::ByteVec& bytes, const Document& expected,
                         const sectest::TempDir& dir, bool qpdf_errors_allowed) {
  const fs::path file = dir / (what + ".pdf");
  sectest::write_file(file, bytes);
  const int status = qpdf_check(file);
  if (status != 0 && status != 3 && !qpdf_errors_allowed) {
    return what + ": qpdf --check exit " + std::to_string(status);
  }
  auto back = Document::load(sectest::shared(bytes));
  if (!back.ok()) return what + ": does not load: " + back.error().fmt();
  if (back->xref_offsets().empty() && expected.has_catalog()) return what + ": needed a repair";
  if (const std::string diff = test::SameObjects(expected, *back).run(); !diff.empty()) return what + ": " + diff;
  return "";
}

std::string check_full_save(const Document& doc, bool object_streams, const sectest::TempDir& dir,
                            bool qpdf_errors_allowed) {
  SaveOptions options;
  options.object_streams = object_streams;
  const std::string what = object_streams ? "full save" : "full save without object streams";
  auto first = doc.save(options);
  if (!first.ok()) return what + ": " + first.error().fmt();
  auto second = doc.save(options);
  if (!second.ok() || second->bytes != first->bytes) return what + ": not deterministic";
  // Objects the save could not read leave nulls where readers expect
  // structure; qpdf may call that an error.
  const bool errors_allowed = qpdf_errors_allowed || !first->warnings.empty();
  if (std::string failure = check_output(object_streams ? "full" : "table", first->bytes, doc, dir, errors_allowed);
      !failure.empty()) {
    return failure;
  }
  auto back = Document::load(sectest::shared(first->bytes));
  auto again = back->save(options);
  if (!again.ok()) return what + " of the saved file: " + again.error().fmt();
  if (again->bytes != first->bytes) return what + ": saving the saved file changes it";
  return "";
}

// Adds an object, references it from the catalog and stamps /ModDate, then
// writes an update.
std::string check_incremental(const Document& doc, const sectest::TempDir& dir, bool qpdf_errors_allowed) {
  Document edited = doc.clone();
  const std::optional<ObjectId> root = edited.root_id();
  if (!root) return "";
  auto added = edited.add_object(Dictionary::from_iter({{"Note", Object(PdfString::literal("added"))}}));
  if (!added.ok()) return "add_object: " + added.error().fmt();
  if (!edited.update_dictionary(root->number, root->generation, [&](Dictionary& d) { d.set("VlNote", *added); }).ok()) {
    return "";  // a catalog that is no dictionary cannot take the edit
  }
  SaveOptions options;
  options.modification_date = "D:20240101000000Z";
  auto update = edited.save_incremental(options);
  if (!update.ok()) return "incremental: " + update.error().fmt();
  const base::ReadOnlyBytes& loaded = *doc.data();
  const bool appended = !doc.xref_offsets().empty();
  if (appended &&
      (update->bytes.size() <= loaded.size() || !std::equal(loaded.begin(), loaded.end(), update->bytes.begin()))) {
    return "incremental: the loaded bytes are not a prefix";
  }
  Document expected = edited.clone();
  (void)detail::set_modification_date(expected, options);
  return check_output("incremental", update->bytes, expected, dir, qpdf_errors_allowed || !update->warnings.empty());
}

// "OK", "SKIP reason" or "FAIL reason" for one file.
std::string check_file(const fs::path& path) {
  auto doc = Document::load(sectest::read_file(path));
  if (!doc.ok()) return "SKIP does not load: " + doc.error().fmt();
  if (doc->security_handler()) return "SKIP encrypted";
  const bool qpdf_errors_in_original = qpdf_check(path) == 2;
  const sectest::TempDir dir;
  for (const bool object_streams : {true, false}) {
    if (std::string failure = check_full_save(*doc, object_streams, dir, qpdf_errors_in_original); !failure.empty()) {
      return "FAIL " + failure;
    }
  }
  if (std::string failure = check_incremental(*doc, dir, qpdf_errors_in_original); !failure.empty()) {
    return "FAIL " + failure;
  }
  return "OK";
}

// Runs check_file for every file in forked children, a few at a time, each
// under a time limit and an address-space cap.
std::map<std::string, std::string> check_all(const std::vector<fs::path>& files) {
  const std::vector<testkit::ProcessResult> ended = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return check_file(files[i]); },
      {.seconds = kSecondsPerFile, .address_space = kAddressSpacePerFile}, kWorkers);
  std::map<std::string, std::string> results;
  for (std::size_t i = 0; i < files.size(); ++i) {
    results[files[i].filename().string()] = ended[i].ok() ? ended[i].out : "FAIL " + ended[i].describe();
  }
  return results;
}

TEST(CorpusSave, EverySavedFileChecksReloadsAndIsStable) {
  const fs::path dir = VL_CORPUS_DIR;
  if (!fs::exists(dir)) GTEST_SKIP() << "no corpus at " << dir;
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Every file, fuzzer inputs included; only the manifest and the readme are not PDFs.
    if (e.path().extension() != ".tsv" && e.path().extension() != ".md") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  std::size_t ok = 0;
  std::size_t skipped = 0;
  for (const auto& [file, report] : check_all(files)) {
    if (report == "OK") {
      ++ok;
    } else if (report.rfind("SKIP", 0) == 0) {
      ++skipped;
    } else {
      ADD_FAILURE() << file << ": " << report;
    }
  }
  RecordProperty("saved", static_cast<int>(ok));
  RecordProperty("skipped", static_cast<int>(skipped));
  EXPECT_GT(ok, files.size() * 3 / 4) << skipped << " skipped";
}

}  // namespace
}  // namespace vl::cos
