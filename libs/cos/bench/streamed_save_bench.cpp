// A full save held whole against the same save handed to a sink piece by
// piece, as a combination is written straight to its file: a document of
// many small objects and a few large streams, as a combined one has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "cos/document.hpp"
#include "cos/streamed_save.hpp"

namespace vl::cos {
namespace {

constexpr int kSmallObjects = 20000;
constexpr int kStreams = 40;
constexpr std::size_t kStreamBytes = std::size_t{256} << 10;

Document combined_like() {
  Document doc = Document::new_document();
  Object::Array items;
  for (int i = 0; i < kSmallObjects; ++i) {
    auto id = doc.add_object(Dictionary::from_iter({{"I", Object(i)}, {"Name", Object::name("Item")}}));
    if (!id.ok()) std::abort();
    items.emplace_back(*id);
    if (i % (kSmallObjects / kStreams) == 0) {
      auto stream = doc.add_object(Stream(Dictionary(), base::ByteVec(kStreamBytes, static_cast<std::uint8_t>(i))));
      if (!stream.ok()) std::abort();
      items.emplace_back(*stream);
    }
  }
  if (!doc.update_dictionary(2, 0, [&](Dictionary& d) { d.set("Items", Object(items)); }).ok()) std::abort();
  return doc;
}

void BM_SaveHeldWhole(benchmark::State& state) {
  const Document doc = combined_like();
  for (auto _ : state) {
    auto saved = doc.save({});
    if (!saved.ok()) std::abort();
    benchmark::DoNotOptimize(saved->bytes.data());
  }
}
BENCHMARK(BM_SaveHeldWhole)->Unit(benchmark::kMillisecond);

void BM_SaveToSink(benchmark::State& state) {
  const Document doc = combined_like();
  for (auto _ : state) {
    std::uint64_t total = 0;
    auto saved = save_to(doc, {}, [&](base::ByteSpan piece) {
      total += piece.size();
      return true;
    });
    if (!saved.ok()) std::abort();
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_SaveToSink)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::cos

BENCHMARK_MAIN();
