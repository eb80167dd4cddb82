// Object parser and writer throughput over PDF object bytes:
// synthetic objects of a few MB, and the corpus files when present.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/read_only_bytes.hpp"
#include "cos/indirect_object.hpp"
#include "cos/object_parser.hpp"
#include "cos/writer.hpp"

namespace vl::cos {

namespace {

// The offsets index into bytes, so the two belong together and must come from the same buffer.
struct Sample {
  base::SharedBytes bytes;
  std::vector<std::size_t> headers;  // offsets of "N G obj"
};

// Finds candidates by text alone: a match inside a string or stream data counts too, so an offset
// is no proof that an object parses there.
std::vector<std::size_t> find_headers(base::ByteSpan data) {
  std::vector<std::size_t> offsets;
  const base::ByteSpan kw = base::as_bytes(" obj");
  auto it = data.begin();
  while ((it = std::search(it, data.end(), kw.begin(), kw.end())) != data.end()) {
    std::size_t p = static_cast<std::size_t>(it - data.begin());
    // Walk back over "N G".
    int fields = 0;
    // Reads digits backwards, number last, with exactly one space between the fields. For "12 0
    // obj" the match is at 4, the generation starts at 3 and the number at 0, which is the offset
    // kept. With no digits before the match, as in "an obj", the loop stops and nothing is kept.
    while (p > 0 && fields < 2) {
      std::size_t q = p;
      while (q > 0 && data[q - 1] >= '0' && data[q - 1] <= '9') --q;
      if (q == p) break;
      ++fields;
      p = q;
      if (fields < 2) {
        if (p == 0 || data[p - 1] != ' ') break;
        --p;
      }
    }
    if (fields == 2) offsets.push_back(p);
    // Steps off the current match; without this the search would find it again forever.
    ++it;
  }
  return offsets;
}

// About 4 MB of page-tree, font, annotation and content-like objects.
const Sample& synthetic() {
  // Built once, on the first call. The callers ask for it before their timed loops, so building it
  // is not measured.
  static const Sample sample = [] {
    // A fixed seed gives the same number sequence on each run, which keeps results comparable.
    std::mt19937 rng(1);
    std::string text = "%PDF-1.7\n";
    // The size is checked before an object is added, so the text ends a little over 4 MiB with the
    // last object whole.
    for (int n = 1; text.size() < (4u << 20); ++n) {
      text += std::to_string(n) + " 0 obj\n";
      switch (n % 4) {
        case 0:
          text += "<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<</Font<</F1 " +
                  std::to_string(rng() % 1000) + " 0 R>>/ProcSet[/PDF/Text]>>/Contents " + std::to_string(n + 1) +
                  " 0 R/Rotate 0>>";
          break;
        case 1:
          // Mixes fractions, a negative and a plus-signed number, and a string with escaped
          // parentheses.
          text += "<</Type/Annot/Subtype/Link/Rect[" + std::to_string(rng() % 600) + ".25 " +
                  std::to_string(rng() % 800) + ".5 -3.75 +12]/Border[0 0 0]/A<</S/URI/URI(http://example.com/" +
                  std::to_string(rng()) + "\\(x\\))>>>>";
          break;
        case 2:
          text += "[";
          // Forty integers from -1000 to 999, followed by a hex string and a name with # escapes.
          for (int i = 0; i < 40; ++i) text += std::to_string(static_cast<int>(rng() % 2000) - 1000) + " ";
          text += "<0A1B2C3D4E5F> /Name#20With#23Escapes]";
          break;
        // The direct /Length of 10 matches the ten digits, so no length has to be looked up
        // through a reference.
        default: text += "<</Length 10/Filter/FlateDecode>>\nstream\n0123456789\nendstream"; break;
      }
      text += "\nendobj\n";
    }
    Sample s{std::make_shared<const base::ReadOnlyBytes>(base::to_vec(text)), {}};
    s.headers = find_headers(*s.bytes);
    return s;
  }();
  return sample;
}

// Joins the PDF files into one buffer. Offsets written inside a file no longer fit there, so
// objects are found by their headers instead. A missing directory gives an empty sample, which the
// benchmarks skip.
const Sample& corpus() {
  static const Sample sample = [] {
    base::ByteVec all;
    const std::filesystem::path dir = VL_CORPUS_DIR;
    if (std::filesystem::exists(dir)) {
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() == ".pdf") files.push_back(e.path());
      }
      // Directory order is unspecified; sorting keeps the joined bytes the same from run to run.
      std::sort(files.begin(), files.end());
      for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
    }
    Sample s{std::make_shared<const base::ReadOnlyBytes>(std::move(all)), {}};
    s.headers = find_headers(*s.bytes);
    return s;
  }();
  return sample;
}

// Answers nothing for whatever object it is asked about, so a /Length given as a reference stays
// unresolved.
const cos::LengthResolver kNoResolver = [](cos::ObjectId) { return std::nullopt; };

void parse_indirect_objects(benchmark::State& state, const Sample& s) {
  if (s.bytes->empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  std::size_t parsed = 0;
  for (auto _ : state) {
    for (std::size_t offset : s.headers) {
      auto r = cos::parse_indirect_object_shared(s.bytes, offset, kNoResolver);
      parsed += r.ok();
      benchmark::DoNotOptimize(r);
    }
  }
  // Throughput counts the whole buffer per pass, including bytes that belong to no parsed object.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes->size()));
  state.counters["objects"] = static_cast<double>(s.headers.size());
  // parsed adds up over the iterations, so dividing gives the count for one pass. A value below
  // "objects" means some headers did not parse.
  state.counters["parsed"] = static_cast<double>(parsed) / static_cast<double>(state.iterations());
}

void BM_ParseIndirectSynthetic(benchmark::State& state) { parse_indirect_objects(state, synthetic()); }
void BM_ParseIndirectCorpus(benchmark::State& state) { parse_indirect_objects(state, corpus()); }

// The token loop the content reader and the repair scan run.
void lex_tokens(benchmark::State& state, const Sample& s) {
  if (s.bytes->empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  for (auto _ : state) {
    cos::ObjectParser parser(*s.bytes);
    std::size_t tokens = 0;
    while (!parser.at_end()) {
      parser.skip_space_and_comments();
      // Moves on one byte when no token comes back, so the loop cannot stall there. Such turns are
      // counted as tokens too.
      if (parser.read_token().empty()) parser.set_pos(parser.pos() + 1);
      ++tokens;
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes->size()));
}

void BM_LexTokensSynthetic(benchmark::State& state) { lex_tokens(state, synthetic()); }
void BM_LexTokensCorpus(benchmark::State& state) { lex_tokens(state, corpus()); }

void BM_WriteSynthetic(benchmark::State& state) {
  const Sample& s = synthetic();
  std::vector<cos::IndirectObject> objects;
  // Parsing happens before the timed loop, so only writing is measured. Objects that fail to parse
  // are left out.
  for (std::size_t offset : s.headers) {
    if (auto r = cos::parse_indirect_object_shared(s.bytes, offset, kNoResolver)) {
      objects.push_back(std::move(r).value());
    }
  }
  std::size_t written = 0;
  for (auto _ : state) {
    base::ByteVec out;
    // Reserving the input's size limits reallocation while writing, though this allocation is
    // itself timed.
    out.reserve(s.bytes->size());
    for (const auto& o : objects) cos::writer::write_indirect(o.id.number, o.id.generation, o.object, out);
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Counts bytes written, not bytes read. The same objects are written on each pass, so the last
  // size stands for them all.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}

}  // namespace

// The samples are built on demand, so a filtered run pays only for those it uses.
BENCHMARK(BM_ParseIndirectSynthetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIndirectCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexTokensSynthetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexTokensCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSynthetic)->Unit(benchmark::kMillisecond);

}  // namespace vl::cos

BENCHMARK_MAIN();
