#include "freetype_calls.hpp"

#include "base/log.hpp"

namespace vl::fonts::detail {

base::Result<Freetype, std::string> load_freetype(const char* file_name) {
  return base::load_system_calls<Freetype>(file_name, [](Freetype& table, [[maybe_unused]] base::SymbolBinder& bind) {
    VL_FREETYPE_CALLS(VL_BIND_SYSTEM_CALL)
  });
}

const base::Result<Freetype, std::string>& freetype() {
  // Never destroyed: a thread still at work when the process exits may
  // call through it.
  static const base::Result<Freetype, std::string>& table = *new base::Result<Freetype, std::string>([] {
    auto loaded = load_freetype(kFreetypeFile);
    // Text still reads from codes and Unicode maps; embedded programs are
    // neither drawn nor asked for glyph names.
    if (!loaded)
      VL_LOG(Warn, "vellarin::fonts", "cannot load FreeType, font programs are not read: " << loaded.error());
    return loaded;
  }());
  return table;
}

}  // namespace vl::fonts::detail
