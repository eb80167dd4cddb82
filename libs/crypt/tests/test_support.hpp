// Helpers shared by the crypt tests: the oracle vectors that
// data/make_encryption_vectors.py records with qpdf.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "crypt/encryption_dictionary.hpp"
#include "testkit/hex.hpp"

namespace vl::crypt {

namespace crypt_test {

using testkit::from_hex;
using testkit::to_hex;

inline std::vector<std::string> split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, sep)) out.push_back(field);
  if (!line.empty() && line.back() == sep) out.emplace_back();
  return out;
}

// One password tried on one file, as qpdf judged it.
struct Vector {
  std::string file;
  crypt::EncryptionDictionary dict;
  base::ByteVec file_id;
  std::string password;
  std::string outcome;   // "owner", "user" or "incorrect"
  std::string file_key;  // hex; empty when incorrect
  std::string caps;      // qpdf capabilities, see kCapBits
};

// qpdf's capabilities in the order the vectors list them, each with the
// /P bit it reads at revisions 3 and up (printing high quality also needs
// bit 3, which every file here that grants bit 12 also grants).
inline constexpr int kCapBits[] = {3, 12, 4, 5, 6, 9, 10, 11};

inline crypt::CryptMethod method_named(std::string_view name) {
  if (name == "V2") return CryptMethod::V2;
  if (name == "AesV2") return CryptMethod::AesV2;
  if (name == "AesV3") return CryptMethod::AesV3;
  return CryptMethod::None;
}

inline std::vector<Vector> load_vectors() {
  std::ifstream in(std::string(VL_SOURCE_DIR) + "/libs/crypt/tests/data/encryption_vectors.tsv");
  std::vector<Vector> out;
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      header = false;
      continue;
    }
    const auto f = split(line, '\t');
    if (f.size() < 21) continue;
    Vector v;
    v.file = f[0];
    auto& d = v.dict;
    d.filter = f[1];
    d.v = std::stoll(f[2]);
    d.r = std::stoll(f[3]);
    d.length = std::stoll(f[4]);
    d.o = from_hex(f[5]);
    d.u = from_hex(f[6]);
    d.oe = from_hex(f[7]);
    d.ue = from_hex(f[8]);
    d.perms = from_hex(f[9]);
    d.p = static_cast<std::int32_t>(std::stoll(f[10]));
    d.encrypt_metadata = f[11] == "1";
    d.stream_filter = f[12];
    d.string_filter = f[13];
    d.embedded_file_filter = f[14];
    for (const auto& entry : split(f[15], ',')) {
      const auto colon = entry.find(':');
      if (colon == std::string::npos) continue;
      d.crypt_filters.push_back({entry.substr(0, colon), method_named(entry.substr(colon + 1))});
    }
    v.file_id = from_hex(f[16]);
    const auto pw = from_hex(f[17]);
    v.password.assign(pw.begin(), pw.end());
    v.outcome = f[18];
    v.file_key = f[19];
    v.caps = f[20];
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace crypt_test

}  // namespace vl::crypt
