// The fixed document the import targets fill: one page with a comment and
// a text field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "xfdf/import.hpp"

namespace vl::xfdf::fuzz {

inline const cos::Document& fixed_document() {
  static const cos::Document document = [] {
    const std::string pdf =
        "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] >> >>\nendobj\n"
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 5 0 R] >>\nendobj\n"
        "4 0 obj\n<< /FT /Tx /T (name) /Subtype /Widget /Rect [10 10 100 30] /P 3 0 R >>\nendobj\n"
        "5 0 obj\n<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /NM (n) >>\nendobj\n"
        "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    auto loaded = cos::Document::load(std::make_shared<const base::ReadOnlyBytes>(pdf.begin(), pdf.end()));
    return loaded.ok() ? std::move(loaded).value() : cos::Document::new_document();
  }();
  return document;
}

// import_data on a copy of the fixed document, the input led by `lead`
// (unless it starts with it) so that it reaches the reader under test.
inline int import_led_by(std::string_view lead, const std::uint8_t* data, std::size_t size) {
  base::ByteVec bytes(data, data + size);
  if (std::string_view(reinterpret_cast<const char*>(data), size).substr(0, lead.size()) != lead) {
    bytes.insert(bytes.begin(), lead.begin(), lead.end());
  }
  cos::Document document = fixed_document().clone();
  (void)import_data(document, bytes);
  return 0;
}

}  // namespace vl::xfdf::fuzz
