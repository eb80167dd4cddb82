#include "create/text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "create_fixture.hpp"

namespace vl::create {
namespace {

namespace n = cos::names;

std::vector<std::string> contents(const base::Result<TextDocument, Error>& doc) {
  std::vector<std::string> out;
  for (const auto& page : test::pages_of(doc->document)) out.push_back(test::content_of(doc->document, page));
  return out;
}

std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(FromText, LetterPageAtElevenPoints) {
  std::string text;
  for (int i = 0; i < 48; ++i) text += "word\n";
  text.pop_back();
  auto doc = from_text("notes", text, 612, 792, 11);
  ASSERT_TRUE(doc.ok()) << doc.error().fmt();
  auto pages = contents(doc);
  ASSERT_EQ(pages.size(), 2u);  // 47 lines a page: floor(648 / 13.75)
  EXPECT_EQ(pages[0].rfind("BT /F1 11 Tf 13.750 TL 72 709.000 Td\n", 0), 0u);
  EXPECT_EQ(count_of(pages[0], " Tj T*\n"), 47u);
  EXPECT_EQ(pages[1], "BT /F1 11 Tf 13.750 TL 72 709.000 Td\n(word) Tj T*\nET\n");
  auto page = test::pages_of(doc->document)[0];
  EXPECT_EQ(test::page_size(page), (std::pair{612.0, 792.0}));
  auto font_ref = page.get_dict(n::kResources)->get_dict(n::kFont)->get("F1");
  auto font = doc->document.object(font_ref->as_reference()->number);
  EXPECT_EQ(base::as_chars(*font->as_dict()->get_name(n::kBaseFont)), "Helvetica");
  EXPECT_EQ(base::as_chars(*font->as_dict()->get_name(n::kEncoding)), "WinAnsiEncoding");
}

TEST(FromText, FontSizeClamp) {
  struct Case {
    double size;
    const char* written;
  };
  for (const Case& c :
       {Case{0, "11"}, Case{-3, "11"}, Case{std::nan(""), "11"}, Case{2, "4"}, Case{100, "72"}, Case{10.5, "10.5"}}) {
    auto doc = from_text("t", "x", 612, 792, c.size);
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(contents(doc)[0].rfind(std::string("BT /F1 ") + c.written + " Tf ", 0), 0u) << c.size;
  }
}

TEST(FromText, PagingAndCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string> bodies;  // what follows the page-start line
  };
  const Case cases[] = {
      {"", {"() Tj T*\nET\n"}},                          // one page, one empty line
      {"a\fb", {"(a) Tj T*\nET\n", "(b) Tj T*\nET\n"}},  // a form feed breaks the page
      {"a\f", {"(a) Tj T*\nET\n", "() Tj T*\nET\n"}},    // the empty section after it
      {"a\f\fb", {"(a) Tj T*\nET\n", "() Tj T*\nET\n", "(b) Tj T*\nET\n"}},
      {"\tx\ty", {"(x    y) Tj T*\nET\n"}},        // a leading tab goes with the spaces
      {"a\r\nb", {"(a) Tj T*\n(b) Tj T*\nET\n"}},  // CR LF is one break
      // WinAnsi, and ? for a character no installed font has (U+10FFFD)
      {"caf\xC3\xA9 \xF4\x8F\xBF\xBD (x)", {"(caf\xE9 ? \\(x\\)) Tj T*\nET\n"}},
  };
  for (const Case& c : cases) {
    auto doc = from_text("t", c.text, 612, 792, 11);
    ASSERT_TRUE(doc.ok());
    auto pages = contents(doc);
    ASSERT_EQ(pages.size(), c.bodies.size()) << c.text;
    for (std::size_t i = 0; i < pages.size(); ++i)
      EXPECT_EQ(pages[i].substr(pages[i].find('\n') + 1), c.bodies[i]) << c.text;
  }
}

TEST(FromText, PageSizeChecked) {
  // A page of NaN or negative size would be written as one of no size.
  for (auto [w, h] : {std::pair{std::nan(""), 792.0}, {-612.0, 792.0}, {612.0, 2.0}, {612.0, 14401.0}}) {
    auto doc = from_text("t", "x", w, h, 11);
    ASSERT_FALSE(doc.ok());
    EXPECT_EQ(doc.error(), Error::general("invalid page size or count"));
  }
  // A page smaller than the margins still gets one line a page.
  auto tiny = from_text("t", "a\nb", 20, 20, 11);
  ASSERT_TRUE(tiny.ok());
  EXPECT_EQ(contents(tiny).size(), 2u);
}

TEST(Blank, SizesAndCounts) {
  auto doc = blank(3, 3, 10000);
  ASSERT_TRUE(doc.ok());
  auto pages = test::pages_of(*doc);
  EXPECT_EQ(pages.size(), 10000u);
  EXPECT_FALSE(pages[0].contains_key(n::kContents));
  EXPECT_FALSE(doc->trailer().contains_key(n::kInfo));
  for (auto [w, h, count] : {std::tuple{2.9, 100.0, 1u},
                             {14401.0, 100.0, 1u},
                             {100.0, 100.0, 0u},
                             {100.0, 100.0, 10001u},
                             {std::numeric_limits<double>::infinity(), 100.0, 1u}}) {
    auto bad = blank(w, h, count);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().fmt(), "invalid page size or count");
  }
}

TEST(InputKind, BySignatureThenName) {
  base::ByteVec png = test::fixture("rgb.png");
  base::ByteVec bmp = test::fixture("rgb24.bmp");
  base::ByteVec odd_bmp = bmp;
  odd_bmp[14] = 41;  // not a BMP header size
  base::ByteVec late_pdf(1000, ' ');
  for (char c : std::string_view("%PDF-1.4")) late_pdf.push_back(static_cast<std::uint8_t>(c));
  base::ByteVec too_late(1020, ' ');
  for (char c : std::string_view("%PDF-1.4")) too_late.push_back(static_cast<std::uint8_t>(c));
  struct Case {
    const char* name;
    base::ByteVec bytes;
    std::optional<InputKind> kind;
  };
  const Case cases[] = {
      {"a.txt", base::to_vec("%PDF-1.7"), InputKind::Pdf},  // a PDF even when named .txt
      {"a.bin", late_pdf, InputKind::Pdf},                  // within the first 1024 bytes
      {"a.bin", too_late, std::nullopt},
      {"notes.txt", png, InputKind::Image},
      {"a", bmp, InputKind::Image},
      {"a", odd_bmp, std::nullopt},
      {"a", base::to_vec("BM"), std::nullopt},  // too short to be a BMP
      {"a", base::to_vec("GIF8"), InputKind::Image},
      {"NOTES.TXT", base::to_vec("hello"), InputKind::Text},
      {"a.Text", base::to_vec("hello"), InputKind::Text},
      {"notes.md", base::to_vec("hello"), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(input_kind(c.name, c.bytes), c.kind) << c.name;
}

TEST(DecodeBytes, MarksUtf8AndCodePages) {
  struct Case {
    base::ByteVec bytes;
    std::string text;
  };
  const Case cases[] = {
      {{0x63, 0x61, 0x66, 0xE9}, "caf\xC3\xA9"},         // windows-1252
      {{0x69, 0xFD, 0x6C}, "i\xC4\xB1l"},                // windows-1254: dotless i
      {{0xFD, 0xE1}, "\xC3\xBD\xC3\xA1"},                // E1 keeps windows-1252
      {{0x80, 0x81}, "\xE2\x82\xAC\xC2\x81"},            // the euro sign; an unused byte as U+0081
      {{0xFF, 0xFE, 'h', 0, 'i', 0}, "hi"},              // UTF-16LE
      {{0xFE, 0xFF, 0, 'h', 0x03, 0xB1}, "h\xCE\xB1"},   // UTF-16BE
      {{0xEF, 0xBB, 0xBF, 'a', 0xFF}, "a\xEF\xBF\xBD"},  // UTF-8 mark, a bad byte
      {{'a', 0xC3, 0xA9}, "a\xC3\xA9"},                  // valid UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(text::decode_bytes(c.bytes), c.text);
}

}  // namespace
}  // namespace vl::create
