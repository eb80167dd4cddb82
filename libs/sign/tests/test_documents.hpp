// Small documents and record helpers that the signing, verifying and
// time-stamping tests share.
#pragma once

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "base/read_only_bytes.hpp"
#include "sign/pdf_verify.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::sign::test {

using pdf::FileBytes;
using pdf::SignatureInfo;

// One page with a content stream (object 5) and a font (object 6).
inline FileBytes one_page() {
  using testkit::obj;
  const std::string content = "BT /F1 12 Tf 72 700 Td (Signed page) Tj ET";
  return testkit::pdf(
      obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
      obj(3,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources << /Font << /F1 6 0 R >> "
          ">> >>") +
      obj(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
      obj(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"));
}

// A PDF date some seconds from now, within the test certificates' lives.
inline std::string pdf_date(int later = 0) {
  const der::Time t = der::Time::from_unix(static_cast<std::int64_t>(std::time(nullptr)) + later);
  char text[32];
  std::snprintf(text, sizeof text, "D:%04u%02u%02u%02u%02u%02uZ", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

inline cos::Document load(const FileBytes& bytes) { return cos::Document::load(bytes).value(); }

inline FileBytes share(base::ByteVec bytes) { return std::make_shared<const base::ReadOnlyBytes>(std::move(bytes)); }

inline bool has(const SignatureInfo& r, std::string_view message) {
  return std::find(r.messages.begin(), r.messages.end(), message) != r.messages.end();
}

inline std::string all(const SignatureInfo& r) {
  std::string out;
  for (const auto& m : r.messages) out += m + "\n";
  return out;
}

}  // namespace vl::sign::test
