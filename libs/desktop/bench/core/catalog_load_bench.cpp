// Loading a catalog of 3,000 rows as a language is first used: the line
// checks and the four tables (under 5 ms wanted), and the same rows with
// the right-to-left conversion every Arabic catalog goes through.
#include <benchmark/benchmark.h>

#include <string>

#include "desktop/i18n.hpp"
#include "desktop/i18n_catalog.hpp"

namespace vl::desktop {
namespace {

constexpr int kRows = 3000;

// Rows shaped as the shipped catalogs are: plain texts with placeholders
// and ellipses, a few contexts, plurals and escapes, a comment block.
std::string catalog_text(std::string_view word) {
  std::string text = "# A generated catalog\n# context TAB source TAB translation\n\n";
  for (int i = 0; i < kRows; ++i) {
    const std::string n = std::to_string(i);
    const std::string w(word);
    switch (i % 10) {
      case 0: text += "key\tKey " + n + "\t" + w + " " + n + "\n"; break;
      case 1: text += "@plural\t{n} item " + n + "|{n} items " + n + "\t{n} " + w + "|{n} " + w + w + "\n"; break;
      case 2: text += "\tOpen the file " + n + "\u2026\t" + w + " " + n + "\u2026\n"; break;
      case 3: text += "\tCouldn't save {name} " + n + ": {e}\t{name} " + w + " " + n + ": {e}\n"; break;
      case 4: text += "\tLine one " + n + "\\nLine two\t" + w + " " + n + "\\n" + w + "\n"; break;
      default:
        text += "\tA longer interface text number " + n + " that explains a setting\t" + w + " " + w + " " + n + " " +
                w + "\n";
    }
  }
  return text;
}

void BM_ParseCatalog(benchmark::State& state) {
  const std::string text = catalog_text("\u00dcbersetzung");
  for (auto _ : state) {
    const i18n::catalog::Parsed parsed = i18n::catalog::parse(text, 2);
    benchmark::DoNotOptimize(parsed.translations.plain.size());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BuildRightToLeftMaps(benchmark::State& state) {
  // Arabic "translation" in logical order, placeholders among it.
  const std::string text = catalog_text("\u062a\u0631\u062c\u0645\u0629");
  const i18n::Catalog catalog("ar", "test", text, i18n::PluralRule::OneOther, true);
  for (auto _ : state) benchmark::DoNotOptimize(catalog.build_maps().translations.plain.size());
  state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_ParseCatalog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRightToLeftMaps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vl::desktop

BENCHMARK_MAIN();
