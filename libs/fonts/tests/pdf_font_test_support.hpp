// Fonts of small hand-written documents for the font tests: object 3 is
// the font dictionary, objects 10 and up whatever it refers to.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "cos/document.hpp"
#include "fonts/pdf_font.hpp"
#include "testkit/pdf_template.hpp"
#include "testkit/small_pdfs.hpp"

namespace vl::fonts::test {

using testkit::obj;

// A stream object holding data, with further dictionary entries.
inline std::string stream_obj(int number, std::string_view data, std::string_view entries = "") {
  // /Length counts the bytes of data alone; the newline before endstream stays outside it, so
  // empty or binary data still gets an exact length.
  return obj(number, "<< /Length " + std::to_string(data.size()) + " " + std::string(entries) + " >>\nstream\n" +
                         std::string(data) + "\nendstream");
}

struct FontFixture {
  explicit FontFixture(std::string_view font, std::string_view extra = "") {
    const std::string text = "%PDF-1.7\n" + obj(1, "<< /Type /Catalog /Pages 2 0 R >>") +
                             obj(2, "<< /Type /Pages /Kids [] /Count 0 >>") + obj(3, font) + std::string(extra) +
                             "{{xref}}trailer\n<< /Size 1000 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n";
    auto loaded = cos::Document::load(testkit::pdf_bytes(text));
    if (!loaded.ok()) {
      // ASSERT_ macros do not compile in a constructor, so the failure is recorded and the return
      // leaves the pointers null.
      ADD_FAILURE() << "test document does not load: " << loaded.error().fmt();
      return;
    }
    document = std::make_unique<cos::Document>(std::move(loaded).value());
    object = document->object(3);
    if (!object->as_dict()) ADD_FAILURE() << "object 3 is no dictionary: " << font;
  }

  const cos::Dictionary& dictionary() const {
    static const cos::Dictionary kEmpty;
    // The fallback is static because a reference is returned.
    return object && object->as_dict() ? *object->as_dict() : kEmpty;
  }
  PdfFont load() const {
    if (!document) return PdfFont::default_font();
    return PdfFont::load(*document, dictionary());
  }

  std::unique_ptr<cos::Document> document;
  cos::Document::ObjectPtr object;
};

// The fixture dies with this statement, so callers use the font after its document is gone; a
// PdfFont must not point into it.
inline PdfFont load_font(std::string_view font, std::string_view extra = "") { return FontFixture(font, extra).load(); }

}  // namespace vl::fonts::test
