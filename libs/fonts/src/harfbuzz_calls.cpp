#include "harfbuzz_calls.hpp"

#include "base/log.hpp"

namespace vl::fonts::detail {

base::Result<Harfbuzz, std::string> load_harfbuzz(const char* file_name) {
  return base::load_system_calls<Harfbuzz>(file_name, [](Harfbuzz& table, [[maybe_unused]] base::SymbolBinder& bind) {
    VL_HARFBUZZ_CALLS(VL_BIND_SYSTEM_CALL)
  });
}

const base::Result<Harfbuzz, std::string>& harfbuzz() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Harfbuzz, std::string>& table = *new base::Result<Harfbuzz, std::string>([] {
    auto loaded = load_harfbuzz(kHarfbuzzFile);
    // Without shaping, Arabic text reports that it has no font.
    if (!loaded) VL_LOG(Warn, "vellarin::fonts", "cannot load HarfBuzz, Arabic text is not shaped: " << loaded.error());
    return loaded;
  }());
  return table;
}

}  // namespace vl::fonts::detail
