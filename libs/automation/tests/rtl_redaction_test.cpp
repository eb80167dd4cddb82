// A phrase of a Hebrew line that holds a Latin word is found, marked and
// removed as the line reads, though the page draws it from the left.
#include <gtest/gtest.h>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "testkit/small_pdfs.hpp"
#include "text_pdf.hpp"

namespace vl::automation {
namespace {

using test::call;

// "שלחנו את הקובץ PDF למשרד" drawn left to right as it is seen: Helvetica
// codes a to n stand for the Hebrew letters through the font's ToUnicode.
base::ByteVec hebrew_line_pdf() {
  using testkit::obj;
  const std::string content = "BT /F1 14 Tf 72 700 Td (nmalb PDF kjeih gf edcba) Tj ET";
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Hebrew def /CMapType 2 def "
      "1 begincodespacerange <00> <FF> endcodespacerange 14 beginbfchar "
      "<61> <05E9> <62> <05DC> <63> <05D7> <64> <05E0> <65> <05D5> <66> <05D0> <67> <05EA> "
      "<68> <05D4> <69> <05E7> <6A> <05D1> <6B> <05E5> <6C> <05DE> <6D> <05E8> <6E> <05D3> "
      "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end";
  return testkit::pdf(
             obj(1, "<< /Type /Catalog /Pages 2 0 R >>") + obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>") +
             obj(3,
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R "
                 ">> >> /Contents 4 0 R >>") +
             obj(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream") +
             obj(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>") +
             obj(6, "<< /Length " + std::to_string(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"))
      ->to_vec();
}

TEST(RightToLeftRedaction, PhraseOfAMixedLineIsFoundMarkedAndRemoved) {
  if (!testkit::tool_available("pdftotext") || !testkit::tool_available("qpdf")) GTEST_SKIP() << "no peers";
  testkit::ScratchDir folder;
  Session session;
  ASSERT_TRUE(session.with_root(folder.path()).ok());
  const nlohmann::json doc = test::open_pdf(session, hebrew_line_pdf());
  const nlohmann::json text = call(session, "text_extract", {{"doc", doc}});
  EXPECT_EQ(text["pages"][0]["text"], "שלחנו את הקובץ PDF למשרד");
  const std::string phrase = "הקובץ PDF";
  EXPECT_EQ(call(session, "text_find", {{"doc", doc}, {"query", phrase}})["count"], 1);
  EXPECT_EQ(call(session, "redact_mark", {{"doc", doc}, {"find", phrase}})["marked"], 1);
  call(session, "redact_apply", {{"doc", doc}});
  call(session, "doc_save", {{"doc", doc}, {"path", "out.pdf"}});
  const std::string path = (folder / "out.pdf").string();
  EXPECT_TRUE(testkit::run_tool({"qpdf", "--check", path}).ok());
  for (const char* mode : {"-layout", "-raw"}) {
    const std::string read = testkit::run_tool({"pdftotext", mode, path, "-"}).out;
    // Whichever way pdftotext orders the letters.
    EXPECT_EQ(read.find("הקובץ"), std::string::npos) << mode << ": " << read;
    EXPECT_EQ(read.find("ץבוקה"), std::string::npos) << mode << ": " << read;
    EXPECT_EQ(read.find("PDF"), std::string::npos) << mode << ": " << read;
    const bool kept = read.find("למשרד") != std::string::npos || read.find("דרשמל") != std::string::npos;
    EXPECT_TRUE(kept) << mode << ": " << read;
  }
}

}  // namespace
}  // namespace vl::automation
