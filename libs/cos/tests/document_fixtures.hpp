// Small documents and checks shared by the document-layer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "cos/document.hpp"
#include "cos/writer.hpp"
#include "testkit/pdf_template.hpp"

namespace vl::cos::test {

using testkit::fill_pdf;
using testkit::object_stream;
using testkit::pdf_bytes;
using testkit::raw_bytes;
namespace template_detail = testkit::template_detail;

// Catalog 1, empty page tree 2.
inline constexpr std::string_view kCatalogAndPages =
    "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
    "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";

// A clean one-section file around the given objects (catalog and pages are
// objects 1 and 2 unless body replaces them).
inline std::string simple_pdf(std::string_view body, std::string_view trailer_entries = "/Size 3 /Root 1 0 R",
                              std::string_view version = "1.7") {
  return fill_pdf("%PDF-" + std::string(version) + "\n%\xE2\xE3\xCF\xD3\n" + std::string(body) +
                  "{{xref}}trailer\n<< " + std::string(trailer_entries) + " >>\n{{startxref}}\n%%EOF\n");
}

inline base::SharedBytes shared(std::string_view text) { return raw_bytes(text); }

inline Document load_ok(std::string_view text) {
  auto r = Document::load(shared(text));
  if (!r.ok()) {
    ADD_FAILURE() << "load failed: " << r.error().fmt();
    return Document::new_document();
  }
  return std::move(r).value();
}

inline std::string text_of(const Object& o) {
  base::ByteVec out;
  writer::write_object(o, out);
  return std::string(base::as_chars(out));
}

// Rewrites the offset of object n in the file's first classic table.
inline void set_xref_row(std::string& pdf, std::uint32_t n, std::uint64_t offset) {
  std::size_t pos = pdf.find("xref\n") + 5;
  for (;;) {
    const std::size_t eol = pdf.find('\n', pos);
    const std::uint32_t first = static_cast<std::uint32_t>(std::stoul(pdf.substr(pos)));
    const std::uint32_t count = static_cast<std::uint32_t>(std::stoul(pdf.substr(pdf.find(' ', pos) + 1)));
    pos = eol + 1;
    if (n >= first && n < first + count) {
      pdf.replace(pos + (n - first) * 20, 10, template_detail::pad10(offset));
      return;
    }
    pos += count * 20;
  }
}

// Moves the text [from + len, to) to start at from and puts the len bytes
// that were at from after it: the moved text's offsets change, nothing
// else's does.
inline void rotate_back(std::string& pdf, std::size_t from, std::size_t len, std::size_t to) {
  const std::string head = pdf.substr(from, len);
  const std::string rest = pdf.substr(from + len, to - from - len);
  pdf.replace(from, to - from, rest + head);
}

// The entry a cross-reference table holds for number, if any.
inline std::optional<XrefEntry> entry_of(const XrefTable& table, std::uint32_t number) {
  const XrefEntry* entry = table.find(number);
  return entry ? std::optional<XrefEntry>(*entry) : std::nullopt;
}

inline std::string syntax_message(const Error& e) {
  const auto* s = e.get_if<Error::Syntax>();
  return s ? s->message : "not a syntax error: " + e.fmt();
}

}  // namespace vl::cos::test
