// Damaged PDFs that opening repairs: written without cross-reference data.
#pragma once

#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::testkit {

// "<< /Length n >> stream … endstream" around the data.
inline std::string stream_body(std::string_view data) {
  return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) + "\nendstream";
}

// One US Letter page whose /Contents names objects 5, 6 and 7: 5 draws a
// line of Helvetica text as /F1, 7 a blue box, and 6 is not in the file.
// There is no cross-reference data, so opening it repairs it.
inline base::ByteVec missing_content_pdf() {
  const std::string body =
      "%PDF-1.7\n" + obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") +
      obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>") +
      obj(4,
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
          "/Contents [5 0 R 6 0 R 7 0 R] >>") +
      obj(5, stream_body("BT /F1 24 Tf 72 700 Td (Hello there) Tj ET")) +
      obj(7, stream_body("0 0 1 rg 72 500 100 50 re f")) + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  return base::ByteVec(body.begin(), body.end());
}

}  // namespace vl::testkit
