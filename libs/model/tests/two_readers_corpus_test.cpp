// The file layer and the tolerant reader read every corpus file that both
// can load alike: the same number of objects, the same number of pages and,
// object by object, the same decoded bytes in every stream. Each file is
// read in a forked child under a time limit and an address-space cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "model/page.hpp"
#include "murrelet/document.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"

namespace vl::model {
namespace {

constexpr unsigned kSecondsPerFile = 30;
constexpr std::uint64_t kDecodeLimit = std::uint64_t{256} << 20;
constexpr std::size_t kWorkers = 4;

// What one reader makes of a file: its object numbers, page count and, by
// object number, a checksum of each stream's decoded bytes ("failed" when
// decoding fails). Both readers decode tolerantly: corrupt data gives what
// was decoded before it.
struct Reading {
  std::set<std::uint32_t> objects;
  std::size_t pages = 0;
  std::map<std::uint32_t, std::string> streams;
};

std::string checksum(base::ByteSpan bytes) {
  std::uint64_t hash = 14695981039346656037ull;  // 64-bit FNV-1a
  for (std::uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
  char text[40];
  std::snprintf(text, sizeof text, "%zu:%016llx", bytes.size(), static_cast<unsigned long long>(hash));
  return text;
}

// Cross-reference streams index the file; the file layer does not count
// them among its objects, the tolerant reader does: both readings leave
// them out.
bool is_xref_stream(const cos::Dictionary& dict) {
  const base::ByteVec* type = dict.get_name("Type");
  return type && base::as_chars(*type) == "XRef";
}

std::optional<Reading> read_with_cos(const testkit::CorpusFile& file, std::string& why) {
  auto loaded = cos::Document::load_with_password(
      std::make_shared<const base::ReadOnlyBytes>(testkit::read_file(file.path)), file.user_password);
  if (!loaded.ok()) {
    why = "the file layer does not load it: " + loaded.error().fmt();
    return std::nullopt;
  }
  const cos::Document& doc = loaded.value();
  Reading reading;
  const std::vector<std::uint32_t> numbers = doc.object_numbers();
  reading.objects.insert(numbers.begin(), numbers.end());
  // The tolerant reader takes the encryption dictionary out of its objects
  // once it has used it; the file layer keeps it as an object.
  if (const auto encrypt = doc.encrypt_object()) reading.objects.erase(*encrypt);
  reading.pages = pages(doc).size();
  for (std::uint32_t number : numbers) {
    auto object = doc.try_object(number);
    if (!object.ok() || !object.value()->as_stream()) continue;
    if (is_xref_stream(object.value()->as_stream()->dict)) {
      reading.objects.erase(number);
      continue;
    }
    auto decoded = object.value()->as_stream()->decoded_content_limited(kDecodeLimit);
    reading.streams[number] = decoded.ok() ? checksum(decoded.value()) : "failed";
  }
  return reading;
}

std::optional<Reading> read_with_murrelet(const testkit::CorpusFile& file, std::string& why) {
  murrelet::LoadOptions options;
  options.memory_limit = kDecodeLimit;
  options.password = file.user_password;
  auto loaded = murrelet::Document::load_with_options(testkit::read_file(file.path), options);
  if (!loaded.ok()) {
    why = "the tolerant reader does not load it: " + loaded.error().message();
    return std::nullopt;
  }
  const murrelet::Document& doc = loaded.value();
  if (doc.has_encrypt_dictionary() && !doc.crypt_state) {
    why = "the tolerant reader keeps only the /Encrypt dictionary of a file it cannot open";
    return std::nullopt;
  }
  Reading reading;
  reading.pages = doc.get_pages().size();
  for (const auto& [id, object] : doc.objects) {
    auto stream = object.as_stream();
    if (stream.ok() && stream.value()->dict.has_type("XRef")) continue;
    reading.objects.insert(id.number);
    if (!stream.ok()) continue;
    auto decoded = stream.value()->decompressed_content(kDecodeLimit);
    reading.streams[id.number] = decoded.ok() ? checksum(decoded.value()) : "failed";
  }
  return reading;
}

// Up to four numbers of `a` that `b` lacks, and how many there are.
std::string some_of(const std::set<std::uint32_t>& a, const std::set<std::uint32_t>& b) {
  std::string out;
  std::size_t count = 0;
  for (std::uint32_t n : a) {
    if (b.count(n) || ++count > 4) continue;
    out += " " + std::to_string(n);
  }
  return count > 4 ? out + " ... (" + std::to_string(count) + ")" : out;
}

// "SAME", "SKIP why" or "DIFF what differs" for one file.
std::string compare_readers(const testkit::CorpusFile& file) {
  base::log::set_filter(base::log::Filter::parse("off"));  // only the report reaches the parent
  std::string why;
  const std::optional<Reading> ours = read_with_cos(file, why);
  if (!ours) return "SKIP " + why;
  const std::optional<Reading> theirs = read_with_murrelet(file, why);
  if (!theirs) return "SKIP " + why;
  std::string diff;
  if (ours->objects != theirs->objects) {
    diff += " objects " + std::to_string(ours->objects.size()) + " / " + std::to_string(theirs->objects.size()) +
            " (only in the file layer:" + some_of(ours->objects, theirs->objects) +
            "; only in the tolerant reader:" + some_of(theirs->objects, ours->objects) + ");";
  }
  if (ours->pages != theirs->pages) {
    diff += " pages " + std::to_string(ours->pages) + " / " + std::to_string(theirs->pages) + ";";
  }
  std::size_t shown = 0, differing = 0;
  std::string streams;
  auto note = [&](std::uint32_t number, const std::string& a, const std::string& b) {
    ++differing;
    if (shown++ < 4) streams += " " + std::to_string(number) + ": " + a + " / " + b + ";";
  };
  for (const auto& [number, sum] : ours->streams) {
    auto other = theirs->streams.find(number);
    const std::string their_sum = other == theirs->streams.end() ? "no stream" : other->second;
    if (sum != their_sum) note(number, sum, their_sum);
  }
  for (const auto& [number, sum] : theirs->streams) {
    if (!ours->streams.count(number)) note(number, "no stream", sum);
  }
  if (differing) diff += " " + std::to_string(differing) + " streams differ (file layer / tolerant reader):" + streams;
  return diff.empty() ? "SAME" : "DIFF" + diff;
}

// Files the two readers read differently on purpose, with the reason.
const std::map<std::string, std::string> kDifferentByDesign = {
    // Filters.
    {"pdfjs__Brotli-Prototype-FileA.pdf",
     "its object streams and contents use BrotliDecode, a filter outside the standard set that only the tolerant "
     "reader decodes"},
    // Stream data without a usable /Length.
    {"pdfium__bug_765384.pdf",
     "streams 21, 43, 49 and 50 have no /Length: the file layer takes the data up to endstream, the tolerant "
     "reader reads them as empty"},
    {"qpdf__bad23.pdf",
     "the /Length of stream 4 is not an integer: the file layer takes the data up to endstream (as qpdf does), the "
     "tolerant reader reads it as empty"},
    {"qpdf__issue-117.pdf",
     "the /Length of stream 2 is a reference that loops: the file layer takes the data up to endstream (as qpdf "
     "does), the tolerant reader reads it as empty"},
    // Objects the cross-reference data does not lead to.
    {"qpdf__bad25.pdf",
     "object 4's header is damaged: the file layer finds the object by searching for its header, the tolerant "
     "reader (like qpdf) does not"},
    {"qpdf__bad27.pdf",
     "object 4's header is damaged: the file layer finds the object by searching for its header, the tolerant "
     "reader (like qpdf) does not"},
    {"qpdf__bad39.pdf",
     "object 4's offset is wrong: the file layer finds the object by searching for its header, the tolerant "
     "reader does not"},
    {"qpdf__bad11.pdf",
     "the update's /Prev is not an integer: the file layer rebuilds the table by scanning and finds all six "
     "objects and the page (as qpdf does), the tolerant reader keeps the newest section's one object"},
    {"qpdf__bad35.pdf",
     "an entry names an object stream that is not one: the file layer rebuilds the table and finds the page (as "
     "qpdf and mutool do), the tolerant reader loses the objects"},
    {"qpdf__object-stream-self-ref.pdf",
     "two header pairs of the object stream claim one offset; the tolerant reader gives it to the stream itself, "
     "so it reads no catalog"},
    // Damaged and fuzzed files, repaired each reader's own way.
    {"pdfjs__GHOSTSCRIPT-698804-1-fuzzed.pdf",
     "fuzzed: the file layer reads its page (as qpdf does), the tolerant reader keeps one object (mutool finds no "
     "page either)"},
    {"pdfjs__encrypted-attachment.pdf",
     "only its embedded file is encrypted, under a password not known: the file layer keeps that stream sealed and "
     "refuses to decode it, the tolerant reader hands back the stored bytes"},
    {"pdfjs__PDFBOX-4352-0.pdf",
     "encrypted with an unknown password and damaged: the tolerant reader loads no object, the file layer lists "
     "them, still encrypted"},
    {"qpdf__26994.fuzz", "fuzzed: damaged objects 94, 140, 160 and 169 are recovered differently"},
    {"qpdf__57639.fuzz", "fuzzed: the two rebuilds of its table find different objects"},
    {"qpdf__issue-99.pdf", "damaged beyond qpdf's repair: the two rebuilds of its table find different objects"},
    // Page trees.
    {"pdfium__bad_page_type.pdf",
     "the second page has /Type /Template: the page model takes the leaf as a page (as qpdf and mutool do), the "
     "tolerant reader skips it"},
    {"safedocs__Dialect-DictIsStream.pdf",
     "the page object is a stream: the page model takes its dictionary as the page (as qpdf and mutool do), the "
     "tolerant reader takes no stream for a page"},
};

TEST(TwoReadersCorpus, ReadEveryFileBothLoadAlike) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<testkit::CorpusFile> files = testkit::corpus_manifest();
  const std::vector<testkit::ProcessResult> ended = testkit::run_in_children(
      files.size(), [&](std::size_t i) { return compare_readers(files[i]); }, {.seconds = kSecondsPerFile}, kWorkers);
  std::size_t same = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& name = files[i].name;
    if (!ended[i].ok()) {
      ADD_FAILURE() << name << ": " << ended[i].describe();
      continue;
    }
    const std::string& report = ended[i].out;
    const bool listed = kDifferentByDesign.count(name) > 0;
    if (report == "SAME") {
      ++same;
      EXPECT_FALSE(listed) << name << " now reads alike: drop it from the list";
    } else if (report.rfind("DIFF", 0) == 0 && !listed) {
      ADD_FAILURE() << name << ":" << report.substr(4);
    }
  }
  RecordProperty("same", static_cast<int>(same));
  EXPECT_GT(same, files.size() / 2);
}

}  // namespace
}  // namespace vl::model
