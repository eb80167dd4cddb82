// The openssl command-line program as the oracle of the certificate and key
// tests: keys, certificates and signatures it makes are read by ours, and
// what we write is read by it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/bytes.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::sign::test {

// Runs openssl with the arguments; a failure is recorded in the test and
// the output is then empty.
inline std::string openssl(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto r = testkit::run_tool(argv);
  if (!r.ok()) {
    ADD_FAILURE() << "openssl " << args.front() << " failed: " << r.describe() << "\n" << r.err;
    return {};
  }
  return r.out;
}

// Whether openssl succeeds (for verdicts where failing is an answer).
inline bool openssl_accepts(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return testkit::run_tool(argv).ok();
}

inline base::ByteVec read(const std::filesystem::path& path) { return testkit::read_file(path); }

inline std::filesystem::path data_dir() { return std::filesystem::path(VL_SOURCE_DIR) / "libs/sign/tests/data"; }

}  // namespace vl::sign::test
