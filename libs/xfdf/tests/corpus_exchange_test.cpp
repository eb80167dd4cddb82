// Comments and field values of real files carried out and back in, checked
// with xmllint and qpdf.
#include <gtest/gtest.h>

#include "test_support.hpp"
#include "testkit/corpus.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"
#include "xfdf/export.hpp"
#include "xfdf/import.hpp"

namespace vl::xfdf {
namespace {

const char* const kCommentFiles[] = {
    "pdfjs__annotation-caret-ink.pdf",
    "pdfjs__annotation-freetext.pdf",
    "pdfjs__annotation-squiggly.pdf",
    "pdfjs__annotation-strikeout.pdf",
    "pdf20__PDF 2.0 UTF-8 string and annotation.pdf",
};
const char* const kFormFiles[] = {
    "qpdf__field-types.pdf",
    "qpdf__form-filled-by-acrobat.pdf",
    "pypdf__libreoffice-form.pdf",
    "pdfjs__issue15096.pdf",
};

cos::Document corpus_document(const char* name) { return test::load(testkit::read_file(testkit::corpus_dir() / name)); }

// xmllint's complaint about the text, empty when it accepts it.
std::string lint(const std::string& xml) {
  if (!testkit::tool_available("xmllint")) return {};
  testkit::ScratchDir dir;
  if (!testkit::write_file(dir / "out.xml", base::as_bytes(xml))) return "cannot write the file";
  const auto result = testkit::run_tool({"xmllint", "--noout", (dir / "out.xml").string()});
  return result.ok() ? std::string() : result.err;
}

TEST(CorpusExchange, CommentsTravelAsXfdfAndFdf) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* name : kCommentFiles) {
    SCOPED_TRACE(name);
    const cos::Document source = corpus_document(name);
    const std::vector<std::string> expected = test::comment_lines(source);
    ASSERT_FALSE(expected.empty());
    const std::string xfdf = export_xfdf(source, true, true, name);
    EXPECT_EQ(lint(xfdf), "");
    for (const base::ByteVec& file : {base::to_vec(xfdf), export_fdf(source, true, false, name)}) {
      cos::Document target = test::without_comments(source);
      auto result = import_data(target, file);
      ASSERT_TRUE(result.ok()) << result.error().fmt();
      EXPECT_EQ(result->comments_added, expected.size());
      EXPECT_EQ(test::comment_lines(target), expected);
      EXPECT_EQ(test::qpdf_check(target), "");
    }
  }
}

TEST(CorpusExchange, FieldExportsAreWellFormedXml) {
  VL_SKIP_WITHOUT_CORPUS();
  for (const char* name : kFormFiles) {
    SCOPED_TRACE(name);
    const cos::Document source = corpus_document(name);
    EXPECT_EQ(lint(export_xfdf(source, true, true, name)), "");
    EXPECT_EQ(lint(export_field_table(source, ExportFormat::Xml)), "");
  }
}

}  // namespace
}  // namespace vl::xfdf
