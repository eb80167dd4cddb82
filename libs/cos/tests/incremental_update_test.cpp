// The incremental update: loaded bytes kept, an update section of the
// file's kind appended, and the cases that fall back to a full save.
#include <gtest/gtest.h>

#include <string>

#include "cos/document.hpp"
#include "document_fixtures.hpp"
#include "save_test_support.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::cos {
namespace {

using test::as_text;
using test::load_ok;
using test::reload;
using test::save_incremental_ok;
using test::save_ok;
using test::simple_pdf;
using test::text_of;

// Objects 1 to 7 in a classic table.
std::string seven_objects(std::string_view trailer = "/Size 8 /Root 1 0 R") {
  std::string body(test::kCatalogAndPages);
  for (int n = 3; n <= 7; ++n) body += std::to_string(n) + " 0 obj\n<< /N " + std::to_string(n) + " >>\nendobj\n";
  return simple_pdf(body, trailer);
}

// The text after the loaded bytes.
std::string update_of(const SavedFile& saved, const std::string& loaded) {
  EXPECT_EQ(as_text(saved.bytes).substr(0, loaded.size()), loaded) << "loaded bytes are not the prefix";
  return as_text(saved.bytes).substr(loaded.size());
}

TEST(IncrementalUpdate, ChangesAndDeletionsGiveOneSubsectionPerRun) {
  const std::string file = seven_objects();
  Document doc = load_ok(file);
  doc.delete_object(7, 0);
  doc.set_object(3, 0, Object(PdfString::literal("three")));
  const SavedFile saved = save_incremental_ok(doc);
  const std::string update = update_of(saved, file);
  const std::string table = "xref\n3 1\n" + std::string(10 - std::to_string(file.size()).size(), '0') +
                            std::to_string(file.size()) + " 00000 n \n7 1\n0000000000 00001 f \ntrailer\n";
  EXPECT_EQ(update.rfind("3 0 obj\n(three)\nendobj\n" + table, 0), 0u) << update;

  const Document back = reload(saved.bytes);
  EXPECT_EQ(text_of(*back.object(3)), "(three)");
  EXPECT_TRUE(back.object(7)->is_null());
  EXPECT_EQ(back.generation(7), 1);
  EXPECT_EQ(back.xref_offsets().size(), 2u);
}

TEST(IncrementalUpdate, ALineFeedSeparatesAFileThatEndsWithoutALineBreak) {
  struct Row {
    const char* ending;  // what follows %%EOF
    bool separated;
  };
  for (const Row row : {Row{"", true}, Row{"\n", false}, Row{"\r", false}, Row{"\r\n", false}}) {
    std::string file = seven_objects();
    file.resize(file.rfind("%%EOF") + 5);
    file += row.ending;
    Document doc = load_ok(file);
    doc.set_object(4, 0, Object(44));
    const SavedFile first = save_incremental_ok(doc);
    const std::string update = update_of(first, file);
    EXPECT_EQ(update.rfind(row.separated ? "\n4 0 obj\n" : "4 0 obj\n", 0), 0u) << row.ending;

    // Every offset counts the separator: the update and one more on top
    // of it read cleanly.
    Document back = reload(first.bytes);
    EXPECT_EQ(text_of(*back.object(4)), "44");
    back.set_object(5, 0, Object(55));
    const Document twice = reload(save_incremental_ok(back).bytes);
    EXPECT_EQ(text_of(*twice.object(4)), "44");
    EXPECT_EQ(text_of(*twice.object(5)), "55");
    EXPECT_EQ(twice.xref_offsets().size(), 3u);
    EXPECT_TRUE(twice.warnings().empty()) << twice.warnings().front();
  }
}

TEST(IncrementalUpdate, AFileEndingInAnXrefStreamGetsAnXrefStream) {
  // A full save with object streams ends in a cross-reference stream.
  const base::ByteVec saved = save_ok(load_ok(seven_objects("/Size 8 /Root 1 0 R /Extra 3 0 R"))).bytes;
  Document doc = reload(saved);
  const std::uint32_t size = doc.next_object_number();
  doc.set_object(2, 0,
                 Dictionary::from_iter({{"Type", Object::name("Pages")},
                                        {"Kids", Object(Object::Array{})},
                                        {"Count", Object(0)},
                                        {"Edited", Object(true)}}));
  const SavedFile update = save_incremental_ok(doc);
  const Document back = reload(update.bytes);
  ASSERT_EQ(back.xref_offsets().size(), 2u);
  EXPECT_TRUE(back.xref_offsets().back().is_stream);
  EXPECT_EQ(back.xref_offsets().back().offset, back.xref_entry(size)->position)
      << "the stream is numbered with the size";
  EXPECT_EQ(back.trailer().get_i64("Size"), size + 1);
  EXPECT_TRUE(back.object(2)->as_dict()->get("Edited")->as_bool().value_or(false));
  // Entries of the first section are still found through /Prev.
  EXPECT_EQ(back.xref_entry(1)->kind, XrefEntry::kInObjectStream);
}

TEST(IncrementalUpdate, AHybridFileGetsATable) {
  const std::string file = test::fill_pdf(
      "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n" + std::string(test::kCatalogAndPages) +
      "{{xref_stream 3 /Size 4 /Root 1 0 R}}\n{{xref}}trailer\n<< /Size 4 /Root 1 0 R /XRefStm {{section 0}} >>\n"
      "{{startxref}}\n%%EOF\n");
  Document doc = load_ok(file);
  ASSERT_FALSE(doc.xref_offsets().back().is_stream);
  doc.set_object(2, 0, Object(Dictionary::from_iter({{"Type", Object::name("Pages")}, {"Count", Object(0)}})));
  const std::string update = update_of(save_incremental_ok(doc), file);
  EXPECT_NE(update.find("\nxref\n2 1\n"), std::string::npos) << update;
  EXPECT_EQ(update.find("XRefStm"), std::string::npos);
}

TEST(IncrementalUpdate, AnEmptyChangeTableStillAppendsAnUpdate) {
  const std::string file = seven_objects("/Size 8 /Root 1 0 R /ID [<01> <02>]");
  const std::string update = update_of(save_incremental_ok(load_ok(file)), file);
  const std::string prev = std::to_string(file.find("xref\n"));
  EXPECT_EQ(update, "xref\n0 0\ntrailer\n<</Size 8/Root 1 0 R/ID [<01> <02>]/Prev " + prev + ">>\nstartxref\n" +
                        std::to_string(file.size()) + "\n%%EOF\n");

  // In a file of the stream kind, the stream lists only itself.
  const base::ByteVec streamed = save_ok(load_ok(file)).bytes;
  const Document doc = reload(streamed);
  const Document back = reload(save_incremental_ok(doc).bytes);
  const std::uint32_t self = doc.next_object_number();
  const auto xref = back.object(self);
  ASSERT_NE(xref->as_stream(), nullptr);
  EXPECT_EQ(text_of(*xref->as_dict()->get("Index")), "[" + std::to_string(self) + " 1]");
  EXPECT_NE(xref->as_dict()->get("Prev"), nullptr);
}

TEST(IncrementalUpdate, FallsBackToAFullSaveWhereAnUpdateCannotExpressTheResult) {
  Document marked = load_ok(seven_objects());
  marked.require_full_save();
  std::string broken = seven_objects();
  broken.replace(broken.rfind("startxref\n") + 10, 1, "9");  // startxref names no section
  const Document repaired = load_ok(broken);
  ASSERT_TRUE(repaired.xref_offsets().empty());

  for (const Document* doc : std::initializer_list<const Document*>{&marked, &repaired}) {
    const SavedFile update = save_incremental_ok(*doc);
    EXPECT_EQ(update.bytes, save_ok(*doc).bytes);
    EXPECT_EQ(as_text(update.bytes).find("/Prev"), std::string::npos);
  }
  const Document fresh = Document::new_document();
  EXPECT_EQ(test::id_masked(as_text(save_incremental_ok(fresh).bytes)), test::id_masked(as_text(save_ok(fresh).bytes)));
}

TEST(IncrementalUpdate, AFileWithoutIdGetsTheIdAFullSaveWouldGive) {
  Document doc = load_ok(seven_objects());
  doc.set_object(3, 0, Object(1));
  const Document updated = reload(save_incremental_ok(doc).bytes);
  const Document rewritten = reload(save_ok(doc).bytes);
  ASSERT_NE(updated.trailer().get("ID"), nullptr);
  EXPECT_EQ(*updated.trailer().get("ID"), *rewritten.trailer().get("ID"));
}

TEST(IncrementalUpdate, SizeNeverShrinks) {
  // /Size above the counter stays.
  Document doc = load_ok(seven_objects("/Size 50 /Root 1 0 R"));
  doc.set_object(3, 0, Object(1));
  EXPECT_EQ(reload(save_incremental_ok(doc).bytes).trailer().get_i64("Size"), 50);
  // A counter above /Size wins.
  doc = load_ok(seven_objects());
  doc.set_object(60, 0, Object(1));
  const Document back = reload(save_incremental_ok(doc).bytes);
  EXPECT_EQ(back.trailer().get_i64("Size"), 61);
  EXPECT_EQ(text_of(*back.object(60)), "1");
}

TEST(IncrementalUpdate, ModificationDateLandsInTheUpdate) {
  SaveOptions options;
  options.modification_date = "D:20240102030405Z";
  // No /Info: a new one is added and named by the new trailer.
  const std::string file = seven_objects();
  const Document back = reload(save_incremental_ok(load_ok(file), options).bytes);
  const auto info = back.trailer().get_reference("Info");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->number, 8u);
  EXPECT_EQ(text_of(*back.object(8)), "<</ModDate (D:20240102030405Z)>>");
  // An existing /Info is rewritten with the date.
  const Document with_info =
      reload(save_incremental_ok(load_ok(seven_objects("/Size 8 /Root 1 0 R /Info 5 0 R")), options).bytes);
  EXPECT_EQ(text_of(*with_info.object(5)), "<</N 5/ModDate (D:20240102030405Z)>>");
}

// Files with bytes before the header: an update writes its offsets as the
// file's own sections count them, from the header (the usual way, which
// the peers follow) or from the start of the file. A single line feed in
// front is the tricky kind: an offset counted from the header then lands on
// the white space just before the section, which a lenient read accepts.
TEST(IncrementalUpdate, OffsetsFollowTheFileWhenBytesPrecedeTheHeader) {
  struct Row {
    const char* label;
    const char* junk;
    bool stream;       // a cross-reference stream, else a table
    bool from_header;  // the file's offsets count from the header
  };
  const Row rows[] = {
      {"table counted from the header", "JUNK before the header\n", false, true},
      {"stream counted from the header", "JUNK before the header\n", true, true},
      {"table counted from the file's start", "JUNK before the header\n", false, false},
      {"stream counted from the file's start", "JUNK before the header\n", true, false},
      {"line feed, table counted from the header", "\n", false, true},
      {"line feed, stream counted from the header", "\n", true, true},
      {"line feed, table counted from the file's start", "\n", false, false},
      {"line feed, stream counted from the file's start", "\n", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const std::string junk = row.junk;
    const std::string tmpl =
        "%PDF-1.5\n" + std::string(test::kCatalogAndPages) + "3 0 obj\n(three)\nendobj\n" +
        (row.stream ? "{{xref_stream 4 /Root 1 0 R}}" : "{{xref}}trailer\n<< /Size 4 /Root 1 0 R >>\n") +
        "{{startxref}}\n%%EOF\n";
    // Offsets filled in before the junk is put in front count from the
    // header; filled in after, from the file's start.
    const std::string file = row.from_header ? junk + test::fill_pdf(tmpl) : test::fill_pdf(junk + tmpl);
    Document doc = load_ok(file);
    doc.set_object(3, 0, Object(PdfString::literal("new three")));
    const SavedFile saved = save_incremental_ok(doc);
    const std::string text = as_text(saved.bytes);
    ASSERT_EQ(text.substr(0, file.size()), file);

    // The new startxref names the new section counted the file's way.
    const std::size_t tail = text.rfind("startxref\n");
    ASSERT_NE(tail, std::string::npos);
    const std::size_t section = std::stoul(text.substr(tail + 10)) + (row.from_header ? junk.size() : 0);
    ASSERT_LT(section, text.size());
    EXPECT_EQ(text.compare(section, row.stream ? 8 : 5, row.stream ? "5 0 obj\n" : "xref\n"), 0)
        << text.substr(section, 10);
    EXPECT_EQ(text[section - 1], '\n');

    const Document back = reload(saved.bytes);
    EXPECT_EQ(back.object(3)->as_string()->bytes, base::to_vec("new three"));
    EXPECT_EQ(back.xref_offsets().size(), 2u);
    EXPECT_EQ(back.revision_ends().size(), 2u);
    for (const std::string& warning : back.warnings())
      EXPECT_EQ(warning.find("rebuilding"), std::string::npos) << warning;
    if (row.from_header && testkit::tool_available("qpdf")) {
      const testkit::ScratchDir dir;
      ASSERT_TRUE(testkit::write_file(dir / "saved.pdf", saved.bytes));
      const auto check = testkit::run_tool({"qpdf", "--check", (dir / "saved.pdf").string()});
      EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
      EXPECT_EQ(check.err.find("xref not found"), std::string::npos) << check.err;
      EXPECT_EQ(check.err.find("reconstruct"), std::string::npos) << check.err;
    }
  }
}

}  // namespace
}  // namespace vl::cos
