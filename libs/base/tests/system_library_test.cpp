/*
 * Loads zlib as a library present on the system and checks both ways of calling into it. The first
 * opens the library and looks up one symbol at a time; the second fills a struct of function
 * pointers through a binder. Failures must come back as errors that name what was not found,
 * except for a required library, whose absence ends the process.
 */
#include "base/system_library.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vl::base {
namespace {

TEST(SystemLibrary, OpensTheSystemsCopyAndFindsItsFunctions) {
  auto zlib = open_system_library("libz.so.1");
  ASSERT_TRUE(zlib.ok()) << zlib.error();
  auto version = library_symbol(*zlib, "zlibVersion");
  ASSERT_TRUE(version.ok()) << version.error();
  using VersionFn = const char* (*)();
  // The lookup gives an untyped address, so the cast must state zlib's real signature. Comparing
  // two characters accepts any 1.x release.
  EXPECT_EQ(std::string(reinterpret_cast<VersionFn>(*version)()).substr(0, 2), "1.");
  // Opening it again finds the same library.
  auto again = open_system_library("libz.so.1");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(library_symbol(*again, "zlibVersion").value(), *version);
}

TEST(SystemLibrary, MissingLibrariesAndNamesAreErrors) {
  auto absent = open_system_library("libvellarin-no-such-library.so.0");
  ASSERT_FALSE(absent.ok());
  EXPECT_NE(absent.error().find("libvellarin-no-such-library.so.0"), std::string::npos) << absent.error();

  // An empty name would be the program itself.
  EXPECT_FALSE(open_system_library("").ok());

  auto zlib = open_system_library("libz.so.1");
  ASSERT_TRUE(zlib.ok());
  auto missing = library_symbol(*zlib, "vl_no_such_function");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("vl_no_such_function"), std::string::npos);
}

// Two of zlib's functions, bound by name as a library's table is.
struct Zlib {
  // Binding goes by name and checks no types, so each pointer type here must match the library's
  // own declaration.
  const char* (*zlibVersion)() = nullptr;
  unsigned long (*crc32)(unsigned long, const unsigned char*, unsigned) = nullptr;
};

// A different crc_name makes the second bind fail while the library itself loads, which separates
// a missing name from a missing library.
Result<Zlib, std::string> load_zlib(const char* file_name, const char* crc_name = "crc32") {
  return load_system_calls<Zlib>(file_name, [crc_name](Zlib& table, SymbolBinder& bind) {
    bind(table.zlibVersion, "zlibVersion");
    bind(table.crc32, crc_name);
  });
}

TEST(SystemLibrary, TableCallsReachTheLibrary) {
  auto zlib = load_zlib("libz.so.1");
  ASSERT_TRUE(zlib.ok()) << zlib.error();
  const std::string digits = "123456789";
  // The CRC-32 check value.
  EXPECT_EQ(zlib->crc32(0, reinterpret_cast<const unsigned char*>(digits.data()), 9), 0xCBF43926UL);
  EXPECT_EQ(std::string(zlib->zlibVersion()).substr(0, 2), "1.");
}

TEST(SystemLibrary, TableOfAMissingLibraryOrNameIsAnError) {
  const struct {
    const char* file_name;
    const char* crc_name;
    // The first row fails on the file and the second on the symbol, so each error must name a
    // different thing.
    const char* named;  // in the error
  } cases[] = {
      {"libvellarin-no-such-library.so.0", "crc32", "libvellarin-no-such-library.so.0"},
      {"libz.so.1", "vl_no_such_crc32", "vl_no_such_crc32"},
  };
  for (const auto& c : cases) {
    auto zlib = load_zlib(c.file_name, c.crc_name);
    ASSERT_FALSE(zlib.ok()) << c.file_name << " " << c.crc_name;
    EXPECT_NE(zlib.error().find(c.named), std::string::npos) << zlib.error();
  }
}

TEST(SystemLibraryDeathTest, RequiredLibraryMissingEndsWithItsName) {
  // The block runs in a child process, so its end does not stop the tests; the pattern is matched
  // against what the child wrote to stderr.
  EXPECT_DEATH(
      {
        require_system_calls<Zlib>("libvellarin-no-such-library.so.0", "the test library",
                                   [](Zlib& table, SymbolBinder& bind) { bind(table.zlibVersion, "zlibVersion"); });
      },
      "vellarin: cannot load the test library: .*libvellarin-no-such-library.so.0");
}

}  // namespace
}  // namespace vl::base
