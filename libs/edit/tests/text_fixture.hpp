// Pages for the text editing tests: fonts with round widths, so that
// positions in the expectations can be worked out by hand.
#pragma once

#include <string>
#include <vector>

#include "edit_fixture.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::edit::test {

// A simple font whose codes 32..126 are all 500 units wide: "AB" at size
// 10 is 10 points long.
inline std::string round_font(std::string_view base_font, std::string_view extra = "") {
  std::string widths;
  for (int i = 32; i <= 126; ++i) widths += "500 ";
  return "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(base_font) +
         " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 126 /Widths [" + widths + "] " + std::string(extra) +
         " >>";
}

// One page (object 3) with fonts F1 (Helvetica) and F2 (Times-Bold,
// bold by its descriptor's weight), content streams objects 20, 21, ...,
// one per text, and further objects as given (numbered from 30).
inline cos::Document text_page(const std::vector<std::string>& contents, const std::string& more_objects = "",
                               const std::string& more_resources = "", const std::string& more_fonts = "") {
  std::string objects = testkit::obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                        testkit::obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  std::string refs;
  for (std::size_t i = 0; i < contents.size(); ++i) refs += std::to_string(20 + i) + " 0 R ";
  objects += testkit::obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents [" + refs +
                                 "] /Resources << /Font << /F1 10 0 R /F2 11 0 R " + more_fonts + " >> " +
                                 more_resources + " >> >>");
  objects += testkit::obj(10, round_font("Helvetica"));
  objects += testkit::obj(12,
                          "<< /Type /FontDescriptor /FontName /Times-Bold /Flags 34 /FontWeight 700 "
                          "/Ascent 700 /Descent -200 /ItalicAngle 0 >>");
  objects += testkit::obj(11, round_font("Times-Bold", "/FontDescriptor 12 0 R"));
  for (std::size_t i = 0; i < contents.size(); ++i) {
    objects += testkit::obj(static_cast<int>(20 + i), "<< /Length " + std::to_string(contents[i].size()) +
                                                          " >>\nstream\n" + contents[i] + "\nendstream");
  }
  objects += more_objects;
  return load(*testkit::pdf(objects));
}

inline cos::Document text_page(const std::string& content) { return text_page(std::vector{content}); }

// The page's content streams decoded and joined, one entry or an array.
inline std::string joined_content(const cos::Document& document) {
  const cos::Resolved<cos::Object> contents = cos::resolve(
      document, cos::Resolved<cos::Dictionary>(*document.object(page(document, 0).id.number)->as_dict()), "Contents");
  const cos::Object::Array entries = contents->as_array() ? *contents->as_array() : cos::Object::Array{*contents};
  std::string out;
  for (const cos::Object& entry : entries) {
    const cos::Resolved<cos::Stream> stream = cos::stream(document, cos::Resolved<cos::Object>(entry));
    const base::ByteVec bytes = *stream->decoded_content();
    out += std::string(base::as_chars(bytes));
  }
  return out;
}

}  // namespace vl::edit::test
