/*
 * Checks that the FreeType and HarfBuzz function tables load by file name and that the loaded
 * functions can be called. Each callback returns the loader's error if loading fails, otherwise
 * makes a small round of calls and releases what it created.
 */
#include <gtest/gtest.h>

#include <string>

#include "freetype_calls.hpp"
#include "harfbuzz_calls.hpp"
#include "testkit/system_calls_cases.hpp"

namespace vl::fonts::detail {
namespace {

TEST(FontSystemCalls, EachLibraryLoadsOnFirstUseOrNamesWhatIsMissing) {
  testkit::expect_system_calls({
      {kFreetypeFile,
       [](const char* file_name) -> std::string {
         auto ft = load_freetype(file_name);
         if (!ft) return ft.error();
         FT_Library library = nullptr;
         if (ft->FT_Init_FreeType(&library) != 0) return "FT_Init_FreeType failed";
         ft->FT_Done_FreeType(library);
         return "";
       }},
      {kHarfbuzzFile,
       [](const char* file_name) -> std::string {
         auto hb = load_harfbuzz(file_name);
         if (!hb) return hb.error();
         hb_buffer_t* buffer = hb->hb_buffer_create();
         hb->hb_buffer_add_utf8(buffer, "abc", 3, 0, 3);
         unsigned count = 0;
         // No shaping has run, so the buffer still holds one entry per character of abc.
         hb->hb_buffer_get_glyph_infos(buffer, &count);
         hb->hb_buffer_destroy(buffer);
         return count == 3 ? "" : "three characters made " + std::to_string(count) + " glyphs";
       }},
  });
}

}  // namespace
}  // namespace vl::fonts::detail
