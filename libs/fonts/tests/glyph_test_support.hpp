// Font programs of the glyph tests: the fixtures of tests/data/glyphs (see
// tools/make_glyph_fixtures.py), embedded hex-encoded into small documents.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pdf_font_test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/hex.hpp"

namespace vl::fonts::test {

inline base::ByteVec glyph_fixture(std::string_view name) {
  const auto path = std::filesystem::path(VL_SOURCE_DIR) / "libs/fonts/tests/data/glyphs" / name;
  base::ByteVec bytes = testkit::read_file(path);
  EXPECT_FALSE(bytes.empty()) << path;
  return bytes;
}

// Object `number`: a stream of the bytes, hex-encoded so that the document
// template never meets binary data, with further dictionary entries.
inline std::string hex_stream_obj(int number, base::ByteSpan bytes, std::string_view entries = "") {
  return stream_obj(number, testkit::to_hex(bytes) + ">", "/Filter /ASCIIHexDecode " + std::string(entries));
}

// Object `number`: the fixture as a font file stream.
inline std::string fixture_obj(int number, std::string_view fixture, std::string_view entries = "") {
  return hex_stream_obj(number, glyph_fixture(fixture), entries);
}

}  // namespace vl::fonts::test
