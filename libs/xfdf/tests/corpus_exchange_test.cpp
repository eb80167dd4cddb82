// Comments and field values of real files carried out and back in, checked
// with xmllint and qpdf, and field values exchanged with pdftk both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "forms/read_fields.hpp"
#include "forms/values.hpp"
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
    "qpdf__form-filled-elsewhere.pdf",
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
      // qpdf reads the same comments in the copy as in the source file.
      testkit::ScratchDir dir;
      ASSERT_TRUE(testkit::write_file(dir / "copy.pdf", test::saved(target)));
      EXPECT_EQ(test::qpdf_comment_lines(dir / "copy.pdf"), test::qpdf_comment_lines(testkit::corpus_dir() / name));
      // A second import replaces each comment of the same name: one copy
      // stays (comments without a name are added again).
      const bool all_named = std::none_of(expected.begin(), expected.end(), [](const std::string& line) {
        return line.find(" - irt:") != std::string::npos;
      });
      ASSERT_TRUE(import_data(target, file).ok());
      if (all_named) {
        EXPECT_EQ(test::comment_lines(target), expected);
      }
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

std::map<std::string, std::vector<std::string>> values_of(const cos::Document& document) {
  std::map<std::string, std::vector<std::string>> values;
  for (const forms::Field& field : forms::read_fields(document)) {
    if (field.kind == forms::FieldKind::PushButton || field.kind == forms::FieldKind::Signature) continue;
    // An empty text and no value both show an empty field.
    const bool empty = field.value.empty() || field.value == std::vector<std::string>{""};
    values[field.name] = empty ? std::vector<std::string>{} : field.value;
  }
  return values;
}

// pdftk's form data fills our copy of a cleared form with the values it
// lists; our FDF and XFDF, fed to pdftk's fill_form, set the values our own
// import sets.
TEST(CorpusExchange, FieldValuesTravelToAndFromPdftk) {
  VL_SKIP_WITHOUT_CORPUS();
  if (!testkit::tool_available("pdftk")) GTEST_SKIP() << "pdftk is not installed";
  for (const char* name : {"qpdf__field-types.pdf", "qpdf__form-filled-elsewhere.pdf", "pypdf__libreoffice-form.pdf"}) {
    SCOPED_TRACE(name);
    const cos::Document source = corpus_document(name);
    cos::Document blank = corpus_document(name);
    ASSERT_TRUE(forms::reset_fields(blank, std::nullopt).ok());
    testkit::ScratchDir dir;
    ASSERT_TRUE(testkit::write_file(dir / "blank.pdf", test::saved(blank)));

    const testkit::ProcessResult theirs = testkit::run_tool(
        {"pdftk", (testkit::corpus_dir() / name).string(), "generate_fdf", "output", (dir / "theirs.fdf").string()});
    ASSERT_TRUE(theirs.ok()) << theirs.err;
    cos::Document filled = test::load(test::saved(blank));
    ASSERT_TRUE(import_data(filled, testkit::read_file(dir / "theirs.fdf")).ok());
    EXPECT_EQ(values_of(filled), values_of(source)) << "pdftk's data imported";

    const std::pair<const char*, base::ByteVec> ours[] = {
        {"ours.fdf", export_fdf(source, false, true, name)},
        {"ours.xfdf", base::to_vec(export_xfdf(source, false, true, name))},
    };
    for (const auto& [file, bytes] : ours) {
      SCOPED_TRACE(file);
      cos::Document imported = test::load(test::saved(blank));
      ASSERT_TRUE(import_data(imported, bytes).ok());
      ASSERT_TRUE(testkit::write_file(dir / file, bytes));
      const testkit::ProcessResult ran =
          testkit::run_tool({"pdftk", (dir / "blank.pdf").string(), "fill_form", (dir / file).string(), "output",
                             (dir / "out.pdf").string()});
      ASSERT_TRUE(ran.ok()) << ran.err;
      EXPECT_EQ(values_of(test::load(testkit::read_file(dir / "out.pdf"))), values_of(imported));
    }
  }
}

}  // namespace
}  // namespace vl::xfdf
