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

}  // namespace
}  // namespace vl::base
