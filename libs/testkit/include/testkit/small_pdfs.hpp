// Small PDFs the tests of every layer build: hand-written objects around a
// filled cross-reference table (see pdf_template.hpp), and pages of text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "base/read_only_bytes.hpp"
#include "testkit/pdf_template.hpp"

namespace vl::testkit {

// "N 0 obj\n<body>\nendobj\n".
inline std::string obj(int number, std::string_view body) {
  return std::to_string(number) + " 0 obj\n" + std::string(body) + "\nendobj\n";
}

// A PDF 1.7 file of the objects with the trailer entries given.
inline base::SharedBytes pdf(std::string_view objects, std::string_view trailer = "/Root 1 0 R") {
  return pdf_bytes("%PDF-1.7\n" + std::string(objects) + "{{xref}}trailer\n<< /Size 100000 " + std::string(trailer) +
                   " >>\n{{startxref}}\n%%EOF\n");
}

// The objects of a catalog (object 1, with extra entries) over a page tree
// (object 2) of `pages` pages numbered from 3, each with extra page entries.
inline std::string document(std::string_view catalog_entries, int pages = 1, std::string_view page_entries = "") {
  std::string kids;
  std::string out = obj(1, "<< /Type /Catalog /Pages 2 0 R " + std::string(catalog_entries) + " >>");
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  out += obj(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) {
    out += obj(3 + i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + std::string(page_entries) + " >>");
  }
  return out;
}

// Three pages that say "Page one" to "Page three" (objects 3, 4, 5) in a
// tree whose second branch (object 6) has a /Kids entry pointing back up to
// the root: a loop, reached after the first two pages.
inline std::string looping_page_tree() {
  const std::string resources = "/Resources << /Font << /F1 10 0 R >> >> /MediaBox [0 0 200 200]";
  std::string out = obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                    obj(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>") +
                    obj(6, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 2 0 R] /Count 1 >>") +
                    obj(10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  const char* words[] = {"one", "two", "three"};
  for (int i = 0; i < 3; ++i) {
    const std::string content = std::string("BT /F1 12 Tf 20 100 Td (Page ") + words[i] + ") Tj ET";
    out += obj(3 + i, "<< /Type /Page /Parent " + std::string(i == 2 ? "6" : "2") + " 0 R /Contents " +
                          std::to_string(7 + i) + " 0 R " + resources + " >>");
    out += obj(7 + i, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  return out;
}

// US Letter pages, one per content stream, with Helvetica as /F1.
inline base::ByteVec content_pdf(const std::vector<std::string>& contents) {
  std::string kids;
  std::string body = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  for (std::size_t i = 0; i < contents.size(); ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  body += "2 0 obj\n<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>\nendobj\n";
  body += "3 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\nendobj\n";
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const int page = static_cast<int>(4 + 2 * i);
    const std::string& content = contents[i];
    body += std::to_string(page) +
            " 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
            "/Contents " +
            std::to_string(page + 1) + " 0 R >>\nendobj\n";
    body += std::to_string(page + 1) + " 0 obj\n<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
            content + "\nendstream\nendobj\n";
  }
  body += "{{xref}}trailer\n<< /Size " + std::to_string(4 + 2 * contents.size()) +
          " /Root 1 0 R >>\n{{startxref}}\n%%EOF\n";
  return pdf_bytes(body)->to_vec();
}

// US Letter pages of Helvetica text, one page per text, each text drawn as
// one line near the top.
inline base::ByteVec text_pdf(const std::vector<std::string>& texts) {
  std::vector<std::string> contents;
  for (const std::string& text : texts) contents.push_back("BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET");
  return content_pdf(contents);
}

// One page of width × height points turned by rotate degrees, drawing the
// content with Helvetica as /F1.
inline base::ByteVec sized_page_pdf(int width, int height, std::string_view content, int rotate = 0) {
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
                           std::to_string(height) + "] /Rotate " + std::to_string(rotate) +
                           " /Resources << /Font << /F1 3 0 R >> >> /Contents 5 0 R >>";
  return pdf(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") +
             obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>") +
             obj(4, page) +
             obj(5, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) +
                        "\nendstream"))
      ->to_vec();
}

// Pages (at most 17) that each run the content with /F1 a font neither
// embedded nor mapped to text: a Type0 font named Unmapped over a
// CIDFontType2 with /Encoding /Identity-H, no FontFile2 and no ToUnicode,
// so nothing tells which glyphs its codes mean. font_entries go into the
// Type0 font's dictionary (objects 20 to 23 are taken; more_objects may
// add others for them, from 24).
inline base::ByteVec unmapped_font_pdf(int pages,
                                       std::string_view content = "BT /F1 24 Tf 72 700 Td <002400250026> Tj ET",
                                       std::string_view font_entries = "", std::string_view more_objects = "") {
  return pdf(document("", pages, "/Resources << /Font << /F1 20 0 R >> >> /Contents 23 0 R") +
             obj(20,
                 "<< /Type /Font /Subtype /Type0 /BaseFont /Unmapped /Encoding /Identity-H /DescendantFonts [21 0 R] " +
                     std::string(font_entries) + " >>") +
             obj(21,
                 "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Unmapped /CIDSystemInfo << /Registry (Adobe) "
                 "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 22 0 R >>") +
             obj(22,
                 "<< /Type /FontDescriptor /FontName /Unmapped /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
                 "/Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 >>") +
             obj(23, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) +
                         "\nendstream") +
             std::string(more_objects))
      ->to_vec();
}

// Pages saying "Page 1", "Page 2", ...
inline base::ByteVec numbered_pdf(std::size_t pages) {
  std::vector<std::string> texts;
  for (std::size_t i = 1; i <= pages; ++i) texts.push_back("Page " + std::to_string(i));
  return text_pdf(texts);
}

// A US Letter page saying "Page 1" as numbered_pdf(1) draws it, under a
// stamp annotation whose appearance draws stamp_text in Helvetica.
inline base::ByteVec stamped_page_pdf(std::string_view stamp_text) {
  const auto stream = [](const std::string& dict, const std::string& data) {
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  return pdf(obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>") +
             obj(3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>") +
             obj(4,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                 "/Contents 5 0 R /Annots [6 0 R] >>") +
             obj(5, stream("", "BT /F1 24 Tf 72 700 Td (Page 1) Tj ET")) +
             obj(6, "<< /Type /Annot /Subtype /Stamp /Rect [300 300 450 330] /Name /Approved /AP << /N 7 0 R >> >>") +
             obj(7, stream("/Type /XObject /Subtype /Form /BBox [0 0 150 30] /Resources << /Font << /F1 3 0 R >> >>",
                           "BT /F1 12 Tf 5 10 Td (" + std::string(stamp_text) + ") Tj ET")))
      ->to_vec();
}

}  // namespace vl::testkit
