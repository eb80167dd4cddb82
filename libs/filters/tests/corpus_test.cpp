// Real stream data from the shared corpus: the two inflaters agree on every
// stream, and whole chains match qpdf's decoding of the same objects.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "filters/decode.hpp"
#include "filters/limits.hpp"
#include "flate_engine.hpp"
#include "test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"

namespace vl::filters {
namespace {

// Applies to each child run: one corpus file in the first test, one table row in the second.
constexpr testkit::ChildLimits kPerFile{.seconds = 60};

std::string_view text_of(const base::ByteVec& b) { return base::as_chars(b); }

// The bytes between a "stream" keyword (after a dictionary) and the next
// "endstream", without one end-of-line on either side. Enough for tests; no
// object parsing.
base::ByteVec stream_at(const base::ByteVec& file, std::size_t keyword) {
  const std::string_view text = text_of(file);
  // Skips the six letters of the keyword. The result is at most text.size(), where compare still
  // works on an empty rest.
  std::size_t start = keyword + 6;
  if (text.compare(start, 2, "\r\n") == 0)
    start += 2;
  else if (start < text.size() && (text[start] == '\n' || text[start] == '\r'))
    start += 1;
  std::size_t end = text.find("endstream", start);
  // A stream without its end keyword runs to the end of the file.
  if (end == std::string_view::npos) end = text.size();
  // LF goes before CR, so a CR LF pair is removed whole but no more than one line end is. The
  // comparison with start keeps an empty stream from ending before it begins.
  if (end > start && text[end - 1] == '\n') --end;
  if (end > start && text[end - 1] == '\r') --end;
  return base::ByteVec(file.begin() + static_cast<std::ptrdiff_t>(start),
                       file.begin() + static_cast<std::ptrdiff_t>(end));
}

std::vector<base::ByteVec> all_streams(const base::ByteVec& file) {
  std::vector<base::ByteVec> out;
  const std::string_view text = text_of(file);
  // The search also hits the tail of each endstream keyword. Such a hit normally has the letters
  // "end" before it instead of the closing >> of a dictionary, so the check below drops it.
  for (std::size_t at = text.find("stream"); at != std::string_view::npos; at = text.find("stream", at + 6)) {
    std::size_t before = at;
    while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1]))) --before;
    if (before >= 2 && text.compare(before - 2, 2, ">>") == 0) out.push_back(stream_at(file, at));
  }
  return out;
}

// The stream of object `number` (generation 0).
base::ByteVec object_stream(const base::ByteVec& file, int number) {
  const std::string_view text = text_of(file);
  const std::string header = std::to_string(number) + " 0 obj";
  for (std::size_t at = text.find(header); at != std::string_view::npos; at = text.find(header, at + 1)) {
    // Searching for "35 0 obj" also finds "135 0 obj"; a digit in front gives that away.
    if (at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]))) continue;
    // Takes the first such word after the header, so the number must belong to a stream object
    // whose dictionary does not contain that word.
    const std::size_t keyword = text.find("stream", at);
    if (keyword != std::string_view::npos) return stream_at(file, keyword);
  }
  return {};
}

TEST(CorpusFlate, EnginesAgreeOnEveryStream) {
  const auto files = testkit::corpus_manifest();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  std::size_t streams = 0;
  for (const auto& corpus_file : files) {
    const auto file = testkit::read_file(corpus_file.path);
    const auto found = all_streams(file);
    // Counted outside the lambda, because changes made in a child process do not reach the parent.
    streams += found.size();
    // Runs in the child and reports by its returned text, so one run can list several disagreeing
    // streams and an empty text means agreement.
    const auto compare_engines = [&]() -> std::string {
      std::string problems;
      for (const auto& stream : found) {
        // Whole, and cut in half to exercise the damaged-data paths.
        for (const std::size_t size : {stream.size(), stream.size() / 2}) {
          const base::ByteSpan data(stream.data(), size);
          const auto agree = testing::same_result(flate::decode(data, kMaxDecodeLimit, flate::Engine::Fast),
                                                  flate::decode(data, kMaxDecodeLimit, flate::Engine::Zlib));
          if (!agree) problems += "stream of " + std::to_string(size) + " bytes:" + agree.message() + "\n";
        }
      }
      return problems;
    };
    const testkit::ProcessResult r = testkit::run_in_child(compare_engines, kPerFile);
    // This catches a child that did not end normally, whereas the next check catches disagreements
    // it reported.
    EXPECT_TRUE(r.ok()) << corpus_file.name << ": " << r.describe();
    EXPECT_EQ(r.out, "") << corpus_file.name;
  }
  // Guards against an empty success: if the scan found hardly any streams, the engines would agree
  // without having been compared.
  EXPECT_GT(streams, 2000u);
}

// Leaves the other parameters at their defaults.
DecodeParams predictor(std::int64_t predictor, std::int64_t columns) {
  DecodeParams p;
  p.predictor = predictor;
  p.columns = columns;
  return p;
}

TEST(CorpusOracle, ChainsMatchQpdf) {
  if (testkit::corpus_manifest().empty()) GTEST_SKIP() << "no corpus at " << testkit::corpus_dir();
  if (!testkit::tool_available("qpdf")) GTEST_SKIP() << "qpdf not installed";
  const Filter flate = Filter::from_name("FlateDecode");
  const Filter lzw = Filter::from_name("LZWDecode");
  const Filter a85 = Filter::from_name("ASCII85Decode");
  // The chain is written by hand and not read from the object's dictionary, so it must repeat the
  // filters and parameters given there, in decoding order.
  struct Row {
    const char* file;
    int object;
    Chain chain;
  };
  const Row rows[] = {
      {"opf__503492.pdf", 35, {{flate, predictor(12, 3)}}},                  // xref stream, PNG Up rows
      {"pdfjs__annotation-caret-ink.pdf", 31, {{flate, predictor(12, 7)}}},  // xref stream, 7 columns
      {"qpdf__tiff-predictor.pdf", 9, {{flate, predictor(2, 40)}}},          // TIFF predictor
      {"pdfjs__issue6068.pdf", 1, {{flate, {}}}},                            // 770 KB embedded font
      {"pdfjs__issue19182.pdf", 31, {{flate, {}}}},                          // 400 KB embedded font
      {"pdfjs__SimFang-variant.pdf", 13, {{a85, {}}, {lzw, {}}}},            // palette
      {"pdfjs__SimFang-variant.pdf", 11, {{a85, {}}, {lzw, {}}}},            // indexed image
      {"pdfjs__bug864847.pdf", 6, {{lzw, {}}}},                              // CMap
  };
  for (const auto& row : rows) {
    const std::string path = (testkit::corpus_dir() / row.file).string();
    const auto compare_with_qpdf = [&]() -> std::string {
      // The raw bytes come from the text scan above, while qpdf locates and decodes the object by
      // itself, which makes its output an independent reference.
      const auto raw = object_stream(testkit::read_file(path), row.object);
      const std::string expected =
          testkit::run_tool({"qpdf", "--show-object=" + std::to_string(row.object), "--filtered-stream-data", path})
              .out;
      // Only the tool's output is looked at here, so a failed qpdf run that prints nothing ends up
      // in this branch.
      if (expected.empty()) return "qpdf gave nothing";
      const auto ours = decode(row.chain, raw, kMaxDecodeLimit);
      if (!ours) return ours.error().fmt();
      if (text_of(ours.value()) != expected) {
        // Two equal sizes in this message mean that the contents differ.
        return "differs: " + std::to_string(ours.value().size()) + " vs " + std::to_string(expected.size()) + " bytes";
      }
      return {};
    };
    const testkit::ProcessResult r = testkit::run_in_child(compare_with_qpdf, kPerFile);
    EXPECT_TRUE(r.ok()) << row.file << " object " << row.object << ": " << r.describe();
    EXPECT_EQ(r.out, "") << row.file << " object " << row.object;
  }
}

}  // namespace
}  // namespace vl::filters
