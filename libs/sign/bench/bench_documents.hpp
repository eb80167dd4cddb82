// What the signing benchmarks build their files from: a PDF written from
// its objects, PDF dates, a self-signed ID made in process and the files
// they are written to.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sign/identity.hpp"
#include "sign/private_key.hpp"
#include "sign/self_signed.hpp"

namespace vl::sign::bench {

// A PDF 1.7 file whose objects are numbered from 1 in order, with a
// classic cross-reference table and /Root 1 0 R.
inline base::ByteVec pdf_of(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t o : offsets) {
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return base::ByteVec(out.begin(), out.end());
}

inline base::ByteVec read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return base::ByteVec(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::filesystem::path& p, base::ByteSpan bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string stream_object(const std::string& data, const std::string& entries = "") {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

inline std::string pdf_date(std::int64_t unix_seconds) {
  const der::Time t = der::Time::from_unix(unix_seconds);
  char text[32];
  std::snprintf(text, sizeof text, "D:%04u%02u%02u%02u%02u%02uZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

// A self-signed ID valid from an hour ago for a year.
inline Result<Identity> self_signed_identity(Result<keys::PrivateKey> key, const std::string& friendly_name) {
  if (!key.ok()) return base::err(key.error());
  const std::uint8_t serial[] = {0x54};
  auto cert = x509::create_self_signed(x509::Name::build("Bench Signer", "", "Vellarin", "", ""), *key,
                                       der::Time::from_unix(unix_now() - 3600), 1, serial);
  if (!cert.ok()) return base::err(cert.error());
  return Identity{*key, *cert, {}, friendly_name};
}

}  // namespace vl::sign::bench
