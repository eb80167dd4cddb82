/*
 * Loads whole PDF texts built in memory and checks the document, its cross-reference table and the
 * log. Most tests build a sound file, damage or extend it as text, and then load it, so edits must
 * either keep the length or come after the objects whose offsets matter. The cases follow the
 * loader's path: header, startxref, the chain of sections through /Prev and /XRefStm, objects and
 * object streams, stream lengths, and decryption. Where the chain fails, the loader falls back to
 * scanning, which shows as an xref_start of 0 or a logged message.
 */
#include "reader.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <tuple>

#include "crypt/security_handler.hpp"
#include "reader_test_support.hpp"
#include "testkit/child_process.hpp"
#include "testkit/corpus.hpp"
#include "testkit/hex.hpp"
#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::murrelet {
namespace {

using test::bytes;
using test::LogCapture;
using test::PdfBuilder;

// Default options carry no password, which matters for the encrypted file at the end.
Result<Document> load(const std::string& text, LoadOptions options = {}) {
  return Document::load_with_options(bytes(text), options);
}

// Replaces the last occurrence, because the edits aim at the trailer and startxref at the end of
// the file and the same digits may appear earlier. A missing pattern fails the test but returns
// the text unchanged.
std::string replace_once(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.rfind(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::uint64_t startxref_of(const std::string& text) {
  const std::size_t at = text.rfind("startxref\n");
  // Ten is the length of "startxref" with its line end, and stoull stops at the line end after the
  // digits. The text must contain the keyword.
  return std::stoull(text.substr(at + 10));
}

TEST(Load, SimpleDocument) {
  auto doc = load(PdfBuilder::simple_document(3));
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  EXPECT_EQ(doc.value().version, "1.7");
  EXPECT_EQ(doc.value().binary_mark, (base::ByteVec{0xE2, 0xE3, 0xCF, 0xD3}));
  EXPECT_EQ(doc.value().get_pages().size(), 3u);
  // Three pages plus the catalog and the page tree node make five objects.
  EXPECT_EQ(doc.value().max_id, 5u);
  EXPECT_GT(doc.value().xref_start, 0u);
}

TEST(Load, ManyObjectsLoadInParallel) {
  auto doc = load(PdfBuilder::simple_document(3000));
  ASSERT_TRUE(doc.ok());
  // The 3000 pages plus the catalog and the page tree node; an object lost while loading would
  // change this count.
  EXPECT_EQ(doc.value().objects.size(), 3002u);
  EXPECT_EQ(doc.value().get_pages().size(), 3000u);
}

TEST(Load, JunkBeforeHeaderIsDropped) {
  // The builder's offsets count from its own first byte, so they are right only once the prefix
  // has been dropped.
  auto doc = load("garbage\r\n\x01\x02 bytes" + PdfBuilder::simple_document(2));
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  EXPECT_EQ(doc.value().get_pages().size(), 2u);
}

TEST(Load, MissingHeaderFails) {
  std::string text = PdfBuilder::simple_document(1);
  // Five bytes replace five, so the offsets stay valid and the header is the one thing wrong.
  text.replace(0, 5, "%PDX-");
  EXPECT_EQ(load(text).error(), Error::parse(ParseError::InvalidFileHeader));
}

TEST(Load, BinaryMarkKeptOnlyWhenHighBytes) {
  PdfBuilder b("%PDF-1.3\n%abc\n");
  b.object(1, "<< /Type /Catalog >>");
  auto doc = load(b.finish());
  ASSERT_TRUE(doc.ok());
  // The comment "%abc" has no byte above 127, so it is not taken as the mark and these four bytes
  // stand in its place.
  EXPECT_EQ(doc.value().binary_mark, (base::ByteVec{0xBB, 0xAD, 0xC0, 0xDE}));
  EXPECT_EQ(doc.value().version, "1.3");
}

TEST(Load, StartxrefNearMissIsRepaired) {
  const std::string good = PdfBuilder::simple_document(1);
  const std::uint64_t xref = startxref_of(good);
  LogCapture log;
  auto doc = load(replace_once(good, "startxref\n" + std::to_string(xref), "startxref\n" + std::to_string(xref - 10)));
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  // The document reports the section actually used, not the number written in the file.
  EXPECT_EQ(doc.value().xref_start, xref);
  EXPECT_EQ(log.count_containing("Cross-reference offset " + std::to_string(xref - 10) +
                                 " does not point at an xref section; using nearby offset " + std::to_string(xref) +
                                 " instead."),
            1u);
}

TEST(Load, StartxrefKeywordIsNoSection) {
  // An offset pointing at "startxref" finds no "xref" nearby that is not
  // part of "startxref" itself, so the chain fails and the file is rebuilt.
  const std::string good = PdfBuilder::simple_document(1);
  // Nothing before this keyword is edited, so its offset stays right after the replacement.
  const std::size_t keyword = good.rfind("startxref");
  LogCapture log;
  auto doc = load(
      replace_once(good, "startxref\n" + std::to_string(startxref_of(good)), "startxref\n" + std::to_string(keyword)));
  ASSERT_TRUE(doc.ok());
  // Zero tells that the table came from the scan and not from a section.
  EXPECT_EQ(doc.value().xref_start, 0u);
  EXPECT_EQ(log.count_containing("recovered by scanning for indirect objects"), 1u);
}

TEST(Load, LaterEofMarkerAndPrevChainWithNewerEntriesWinning) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] >>");
  b.object(3, "<< /Type /Page /Rotate 0 >>");
  std::string text = b.finish();
  const std::uint64_t first_xref = startxref_of(text);
  // The new copy of object 3 is appended here, so this is the offset its table row must give.
  const std::size_t update = text.size();
  text += "3 0 obj\n<< /Type /Page /Rotate 90 >>\nendobj\n";
  const std::size_t second_xref = text.size();
  char entry[32];
  // A table row is exactly 20 bytes: ten digits, a space, five digits, a space, the letter, a
  // space and a line end.
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", update);
  text += "xref\n3 1\n" + std::string(entry) + "trailer\n<< /Size 4 /Root 1 0 R /Prev " + std::to_string(first_xref) +
          " >>\nstartxref\n" + std::to_string(second_xref) + "\n%%EOF\n";
  auto doc = load(text);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  EXPECT_EQ(doc.value().xref_start, second_xref);
  // /Prev served to find the older section and is not kept in the merged trailer.
  EXPECT_FALSE(doc.value().trailer.has("Prev"));
  // The older section says 0 for the same object; 90 shows that the section read first wins.
  EXPECT_EQ(doc.value().get_dictionary({3, 0}).value()->find("Rotate")->as_i64().value(), 90);
  // Object 1 is listed in the older section alone, so its presence shows that /Prev was followed.
  EXPECT_EQ(doc.value().reference_table.get(1)->kind, XrefEntry::Kind::Normal);
}

TEST(Load, PrevPointingAtItsOwnSectionStops) {
  const std::string good = PdfBuilder::simple_document(1);
  // The text is inserted after the table, so no object offset and not the section's own offset
  // moves. The section then names itself as its predecessor, which would loop without a check for
  // visited offsets.
  const std::string looped =
      replace_once(good, "/Root 1 0 R >>", "/Root 1 0 R /Prev " + std::to_string(startxref_of(good)) + " >>");
  auto doc = load(looped);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  EXPECT_EQ(doc.value().get_pages().size(), 1u);
}

TEST(Load, BadPrevFailsTheChain) {
  const std::string good = PdfBuilder::simple_document(1);
  LogCapture log;
  // The chain fails with PrevStart; the rebuild then recovers the file.
  auto doc = load(replace_once(good, "/Root 1 0 R >>", "/Root 1 0 R /Prev 99999999 >>"));
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(log.count_containing("cross-reference resolution failed (failed parsing cross reference table)"), 1u);
}

TEST(Load, WrongSizeIsCorrected) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog >>");
  b.object(12, "(last)");
  // The highest number is 12, so the right size is 13; 10 has the same number of digits and leaves
  // the offsets alone.
  const std::string text = replace_once(b.finish(), "/Size 13", "/Size 10");
  LogCapture log;
  auto doc = load(text);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(doc.value().reference_table.size, 13u);
  EXPECT_EQ(doc.value().max_id, 12u);
  EXPECT_EQ(log.count_containing("Size entry of trailer dictionary is 10, correct value is 13."), 1u);
}

TEST(Load, DeferredStreamContentFromLoadedLength) {
  // The table lists object 7 with generation 1, so the guarded fetch of
  // "7 0 R" fails while object 5 parses; object 7 itself loads as (7, 0).
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog >>");
  b.object(5, "<< /Length 7 0 R >>\nstream\nHELLO WORLD\nendstream");
  b.object(7, "11");
  char line[32];
  std::snprintf(line, sizeof line, "%010zu 00000 n", b.offset_of(7));
  std::string wrong_generation = line;
  // In a row the ten offset digits and a space come first, so the generation starts at position 11
  // and has five digits.
  wrong_generation.replace(11, 5, "00001");
  const std::string text = replace_once(b.finish(), line, wrong_generation);
  auto doc = load(text);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  const Stream* s = doc.value().get_object({5, 0}).value()->get_if<Stream>();
  ASSERT_TRUE(s);
  // The length was not available while object 5 was parsed, so the content can only have been
  // filled in after object 7 was loaded. Its value 11 is the size of "HELLO WORLD".
  EXPECT_EQ(test::str(s->content), "HELLO WORLD");
  // The reference in /Length has been replaced by the number itself.
  EXPECT_EQ(s->dict.get("Length").value()->as_i64().value(), 11);
}

TEST(Load, SelfReferentialLengthDoesNotRecurse) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog >>");
  b.object(5, "<< /Length 5 0 R >>\nstream\nabc\nendstream");
  LogCapture log;
  auto doc = load(b.finish());
  ASSERT_TRUE(doc.ok());
  // Resolving the length asks for object 5 again while it is being read; the guard reports the
  // cycle, and more than one report is accepted.
  EXPECT_GE(log.count_containing("reference cycle detected resolving object 5 0"), 1u);
  // The stream stays in the document although its length could not be resolved.
  EXPECT_TRUE(doc.value().objects.count({5, 0}));
}

TEST(Load, FetchGuardLimits) {
  const std::string text = PdfBuilder::simple_document(1);
  Reader reader(bytes(text), LoadOptions{});
  LogCapture log;
  FetchGuard full;
  // Sixteen entries, 100 to 115, fill the guard. Object 1 is not among them, so the depth alone
  // causes the refusal.
  for (std::uint32_t n = 100; n < 116; ++n) full.push_back({n, 0});
  EXPECT_EQ(reader.get_object({1, 0}, full).error().kind(), Error::Kind::ReferenceLimit);
  // One entry is far below the limit, so this failure comes from the repeated id.
  FetchGuard seen{{1, 0}};
  EXPECT_EQ(reader.get_object({1, 0}, seen).error(), Error::reference_cycle({1, 0}));
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"lookup chain deeper than 16 at object 1 0",
                                                      "reference cycle detected resolving object 1 0"}));
}

TEST(Load, DamagedObjectIsSkippedWithError) {
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] >>");
  b.object(3, "<< /Type /Page >>");
  b.object(4, "<< /Broken (unbalanced >>");
  LogCapture log;
  auto doc = load(b.finish());
  ASSERT_TRUE(doc.ok());
  // A damaged object costs the document just that object; the page tree around it still loads.
  EXPECT_FALSE(doc.value().objects.count({4, 0}));
  EXPECT_EQ(doc.value().get_pages().size(), 1u);
  const auto records = log.records();
  // A single record shows that the loader did not also report a rebuild or damage in the other
  // objects.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, base::log::Level::Error);
  EXPECT_EQ(records[0].message, "Object load error at offset " + std::to_string(b.offset_of(4)) +
                                    ": IndirectObject { offset: " + std::to_string(b.offset_of(4)) + " }");
}

// A file with a cross-reference stream (W [1 4 2]) listing the given rows.
std::string xref_stream_file(
    const std::string& body, std::size_t xref_number,
    const std::vector<std::tuple<std::uint32_t, std::uint8_t, std::uint32_t, std::uint16_t>>& rows,
    const std::string& extra_trailer) {
  // Appends one cross-reference stream to the body. A row is 7 bytes: a type byte, four bytes and
  // two bytes. By type these hold 0 for a free object, 1 for an offset and generation, or 2 for a
  // container number and an index in it. The stream's own number sets /Size, so it must be the
  // highest in the file.
  std::string text = body;
  const std::size_t xref_offset = text.size();
  std::string data;
  std::string index;
  for (const auto& [number, type, field2, field3] : rows) {
    // A separate range of one object for each row, so the numbers may have gaps and come in any
    // order.
    index += std::to_string(number) + " 1 ";
    data += static_cast<char>(type);
    // The high byte goes first: 300 (0x12C) is written as 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8) data += static_cast<char>(field2 >> shift);
    data += static_cast<char>(field3 >> 8);
    data += static_cast<char>(field3);
  }
  text += std::to_string(xref_number) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(xref_number + 1) +
          " /W [1 4 2] /Index [" + index + "] /Length " + std::to_string(data.size()) + " " + extra_trailer +
          " >>\nstream\n" + data + "\nendstream\nendobj\n";
  text += "startxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
  return text;
}

TEST(Load, ANewerSectionFreeingAnObjectHidesTheOlderCopy) {
  // The first revision holds object 4; the update's section, a table or a
  // stream, lists 4 as free and names the older section in /Prev.
  PdfBuilder b;
  b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.object(3, "<< /Type /Page /Parent 2 0 R >>");
  b.object(4, "(gone)");
  const std::string older = b.finish();
  const std::string prev = std::to_string(startxref_of(older));
  // The update begins right after the older text, so the older size is both the offset of the new
  // section and the startxref value.
  const std::string table_update = older + "xref\n4 1\n0000000000 00001 f \ntrailer\n<< /Size 5 /Root 1 0 R /Prev " +
                                   prev + " >>\nstartxref\n" + std::to_string(older.size()) + "\n%%EOF\n";
  const std::string stream_update = xref_stream_file(older, 5, {{4, 0, 0, 1}}, "/Root 1 0 R /Prev " + prev);
  for (const std::string& text : {table_update, stream_update}) {
    auto doc = load(text);
    ASSERT_TRUE(doc.ok()) << doc.error().debug();
    // The bytes of object 4 are still in the file and the older section still lists them; the
    // newer free row must prevent the load.
    EXPECT_FALSE(doc.value().objects.count({4, 0}));
    EXPECT_TRUE(doc.value().objects.count({3, 0}));
    EXPECT_EQ(doc.value().reference_table.get(4)->kind, XrefEntry::Kind::Free);
  }
}

TEST(Load, ContainerListedInALoopIsReadWhereItStandsInTheFile) {
  // Object stream 20 stands plainly in the file, but the rows list it as a
  // member of 22, which they list as a member of 20.
  std::string body = "%PDF-1.5\n";
  const std::size_t catalog_offset = body.size();
  body += "1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  const std::string members = "(twenty-one) (twenty-two)";
  // Pairs of object number and offset, counted from /First. "(twenty-one)" takes 12 bytes, so
  // offset 12 is the space before the second member and its parsing starts with white space.
  const std::string header = "21 0 22 12 ";
  body += "20 0 obj\n<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Length " +
          std::to_string(header.size() + members.size()) + " >>\nstream\n" + header + members + "\nendstream\nendobj\n";
  // Following these rows for 20 leads to 22 and back to 20, and no row gives an offset for it.
  const std::string text = xref_stream_file(
      body, 30, {{1, 1, static_cast<std::uint32_t>(catalog_offset), 0}, {20, 2, 22, 0}, {21, 2, 20, 0}, {22, 2, 20, 1}},
      "/Root 1 0 R");
  auto doc = load(text);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  // The container was found by its header in the file, which is also the only way its two members
  // can be read.
  EXPECT_TRUE(doc.value().objects.count({20, 0}));
  EXPECT_EQ(*doc.value().get_object({21, 0}).value(), Object::string("twenty-one"));
  EXPECT_EQ(*doc.value().get_object({22, 0}).value(), Object::string("twenty-two"));
}

TEST(Load, ObjectStreamsDecideMembersByTheTable) {
  // Object stream 10 holds 2 (catalog, listed in 10), 3 (listed as free),
  // 4 (not listed) and 5 (listed in container 11).
  std::string body = "%PDF-1.5\n";
  const std::string members = "(two-is-cat) (three) (four) (five)";
  // The offsets 0, 13, 21 and 28 are the opening parentheses of the four members.
  const std::string header = "2 0 3 13 4 21 5 28 ";
  const std::size_t stream_offset = body.size();
  body += "10 0 obj\n<< /Type /ObjStm /N 4 /First " + std::to_string(header.size()) + " /Length " +
          std::to_string(header.size() + members.size()) + " >>\nstream\n" + header + members + "\nendstream\nendobj\n";
  const std::string text = xref_stream_file(
      body, 20, {{2, 2, 10, 0}, {3, 0, 0, 0}, {5, 2, 11, 0}, {10, 1, static_cast<std::uint32_t>(stream_offset), 0}},
      "/Root 2 0 R");
  auto doc = load(text);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  const auto& objects = doc.value().objects;
  EXPECT_EQ(*doc.value().get_object({2, 0}).value(), Object::string("two-is-cat"));
  // Here a free row does not hide the member, and neither does the lack of a row for 4 below.
  EXPECT_EQ(*doc.value().get_object({3, 0}).value(), Object::string("three"));
  EXPECT_EQ(*doc.value().get_object({4, 0}).value(), Object::string("four"));
  // The table names another container for 5, so the copy in 10 is passed over; container 11 does
  // not exist to supply one.
  EXPECT_FALSE(objects.count({5, 0}));
  EXPECT_TRUE(objects.count({10, 0}));
  EXPECT_EQ(doc.value().reference_table.get(2)->kind, XrefEntry::Kind::Compressed);
}

TEST(Load, HybridFileReadsItsXrefStream) {
  // A classic table lists the catalog and the object stream; only the
  // /XRefStm section lists the page tree inside the object stream.
  std::string text = "%PDF-1.5\n";
  const std::size_t catalog = text.size();
  text += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
  const std::string pages = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  // The two members touch, so the second starts at the size of the first.
  const std::string header = "2 0 3 " + std::to_string(pages.size()) + " ";
  const std::string members = pages + "<< /Type /Page >>";
  const std::size_t ostream = text.size();
  text += "10 0 obj\n<< /Type /ObjStm /N 2 /First " + std::to_string(header.size()) + " /Length " +
          std::to_string(header.size() + members.size()) + " >>\nstream\n" + header + members + "\nendstream\nendobj\n";
  const std::string with_stream = xref_stream_file(text, 11, {{2, 2, 10, 0}, {3, 2, 10, 1}}, "");
  // Taken before text is reassigned below: the stream was appended at the end of this text, so its
  // size is the stream's offset.
  const std::size_t stm_offset = text.size();
  // Cuts off the startxref that the helper wrote, because the classic table must be the entry
  // point and the stream reachable through /XRefStm alone.
  text = with_stream.substr(0, with_stream.rfind("startxref"));
  const std::size_t table = text.size();
  char line[3][32];
  std::snprintf(line[0], 32, "%010d 65535 f \n", 0);
  std::snprintf(line[1], 32, "%010zu 00000 n \n", catalog);
  std::snprintf(line[2], 32, "%010zu 00000 n \n", ostream);
  // Two ranges, 0 to 1 and 10 alone. Objects 2 and 3 are left out, so the page can be counted only
  // if the stream is read too.
  text += std::string("xref\n0 2\n") + line[0] + line[1] + "10 1\n" + line[2] +
          "trailer\n<< /Size 12 /Root 1 0 R /XRefStm " + std::to_string(stm_offset) + " >>\nstartxref\n" +
          std::to_string(table) + "\n%%EOF\n";
  auto doc = load(text);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  EXPECT_EQ(doc.value().get_pages().size(), 1u);
  // Like /Prev, the key is used up during loading and dropped from the trailer.
  EXPECT_FALSE(doc.value().trailer.has("XRefStm"));
}

TEST(Load, ObjectsMissedByEveryOffsetAreFoundByScanning) {
  // Every row of the table one byte past its object (a real archive file
  // did this): the table reads, no object does where it says.
  std::string text = PdfBuilder::simple_document(20);
  // The zero after the line end keeps the search from stopping at "startxref", which is followed
  // by the table's offset.
  const std::size_t table = text.rfind("xref\n0 ");
  // The two nested searches step over the "xref" line and the range line to the first row. Rows
  // are 20 bytes, so the loop walks them until the trailer.
  for (std::size_t row = text.find('\n', text.find('\n', table) + 1) + 1; text.compare(row, 7, "trailer") != 0;
       row += 20) {
    char shifted[11];
    std::snprintf(shifted, sizeof shifted, "%010llu", std::stoull(text.substr(row, 10)) + 1);
    // The letter is at position 17 of a row. Free rows keep their value, and rewriting ten digits
    // with ten leaves the layout as it was.
    if (text.compare(row + 17, 1, "n") == 0) text.replace(row, 10, shifted);
  }
  // Where the tool is installed, it confirms that another reader also gets 20 pages from the
  // damaged file.
  if (testkit::tool_available("pdfinfo")) {
    const testkit::ScratchDir dir;
    ASSERT_TRUE(testkit::write_file(dir / "shifted.pdf", base::as_bytes(text)));
    EXPECT_NE(testkit::run_tool({"pdfinfo", (dir / "shifted.pdf").string()}).out.find("Pages:           20"),
              std::string::npos);
  }
  LogCapture log;
  auto doc = load(text);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  EXPECT_EQ(doc.value().get_pages().size(), 20u);
  EXPECT_EQ(log.count_containing("objects of the cross-reference table are not at their offsets"), 1u);
}

// Objects written one after another into a file body, with the rows a
// cross-reference stream gives them.
struct FileBody {
  std::string text = "%PDF-1.5\n";
  std::vector<std::tuple<std::uint32_t, std::uint8_t, std::uint32_t, std::uint16_t>> rows;
  void add(std::uint32_t number, const std::string& object) {
    // The row must be added before the text grows, because the current size is the offset of the
    // object about to be written.
    rows.emplace_back(number, 1, static_cast<std::uint32_t>(text.size()), 0);
    text += std::to_string(number) + " 0 obj\n" + object + "\nendobj\n";
  }
};

TEST(Load, ObjectStreamFetchedForManyLengthsIsUnpackedOnce) {
  // 20,000 streams whose /Length is a member of one object stream of 50,000
  // members: unpacking it again for every length would parse 1e9 members
  // (minutes), once takes well under a second.
  constexpr int kMembers = 50000;
  constexpr int kStreams = 20000;
  FileBody file;
  file.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  file.add(2, "<< /Type /Pages /Kids [] /Count 0 >>");
  std::string header;
  std::string members;
  for (int k = 0; k < kMembers; ++k) {
    const auto number = static_cast<std::uint32_t>(100 + k);
    header += std::to_string(number) + " " + std::to_string(members.size()) + " ";
    // The member is the number 4, the size of "abcd", and takes two bytes, so the offsets run 0,
    // 2, 4 and so on.
    members += "4 ";
    // Members have no file offset, so they bypass add and get a row with container 10 and their
    // index. The index fits 16 bits because there are fewer than 65536 members.
    file.rows.emplace_back(number, 2, 10, static_cast<std::uint16_t>(k % 65536));
  }
  file.add(10, "<< /Type /ObjStm /N " + std::to_string(kMembers) + " /First " + std::to_string(header.size()) +
                   " /Length " + std::to_string(header.size() + members.size()) + " >>\nstream\n" + header + members +
                   "\nendstream");
  for (int k = 0; k < kStreams; ++k) {
    // There are fewer streams than members, so no two streams share a length object and
    // remembering single lengths would not save the work.
    file.add(static_cast<std::uint32_t>(100000 + k),
             "<< /Length " + std::to_string(100 + k % kMembers) + " 0 R >>\nstream\nabcd\nendstream");
  }
  const std::string text = xref_stream_file(file.text, 200000, file.rows, "/Root 1 0 R");
  // Run in a child process under limits, so a slow load ends as a failed outcome instead of
  // holding up the whole test program.
  const auto outcome = testkit::run_in_child(
      [&] {
        auto doc = load(text);
        // The error text becomes the child's output, so a failed load shows its reason in the
        // comparison below.
        if (!doc.ok()) return doc.error().debug();
        int read = 0;
        for (int k = 0; k < kStreams; ++k) {
          const auto it = doc.value().objects.find({static_cast<std::uint32_t>(100000 + k), 0});
          const Stream* stream = it == doc.value().objects.end() ? nullptr : it->second.get_if<Stream>();
          // Counts just the streams whose content was cut to the right four bytes; one missing or
          // wrong lowers the number.
          read += stream && test::str(stream->content) == "abcd";
        }
        return std::to_string(read);
      },
      {30, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, std::to_string(kStreams));
}

// An RC4 file with its /Encrypt directly in the trailer of a cross-reference
// stream, whose content stream takes its /Length from an encrypted object
// stream: the container fetched for that length must be decrypted too.
std::string direct_encrypt_file() {
  crypt::SecurityOptions options;
  options.user_password = "user";
  options.owner_password = "owner";
  options.method = crypt::EncryptionMethod::Rc4Key128;
  // The same id goes into the handler and into /ID below. It takes part in deriving the key, so
  // the two must agree.
  const base::ByteVec id(16, 0x42);
  const crypt::SecurityHandler handler = crypt::SecurityHandler::create(options, id);
  // The object number is part of the key, so data must be encrypted under the number it is stored
  // as.
  const auto encrypted = [&](std::uint32_t number, std::string_view data) {
    return test::str(handler.encrypt_stream(number, 0, base::as_bytes(data), crypt::StreamFilter{}));
  };
  const std::string content = "0 0 m 10 10 l S";
  FileBody file;
  file.add(1, "<< /Type /Catalog /Pages 2 0 R >>");
  file.add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  file.add(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
  const std::string cipher = encrypted(4, content);
  file.add(4, "<< /Length 6 0 R >>\nstream\n" + cipher + "\nendstream");
  // The packed text is the pair "6 0 " followed by the length. The pair takes four bytes, which is
  // the /First value below. Member 6 is not encrypted by itself, because its container is.
  const std::string packed = encrypted(5, "6 0 " + std::to_string(cipher.size()));
  file.add(5, "<< /Type /ObjStm /N 1 /First 4 /Length " + std::to_string(packed.size()) + " >>\nstream\n" + packed +
                  "\nendstream");
  file.rows.emplace_back(6, 2, 5, 0);
  const crypt::EncryptionDictionary& d = handler.dictionary();
  const std::string encrypt = "<< /Filter /Standard /V " + std::to_string(d.v) + " /R " + std::to_string(d.r) +
                              " /Length " + std::to_string(d.length) + " /O <" + testkit::to_hex(d.o) + "> /U <" +
                              testkit::to_hex(d.u) + "> /P " + std::to_string(d.p) + " >>";
  return xref_stream_file(
      file.text, 7, file.rows,
      "/Root 1 0 R /Encrypt " + encrypt + " /ID [<" + testkit::to_hex(id) + "> <" + testkit::to_hex(id) + ">]");
}

TEST(LoadEncrypted, DirectEncryptDecryptsObjectStreamsFetchedForLengths) {
  LoadOptions options;
  options.password = "user";
  auto doc = load(direct_encrypt_file(), options);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  ASSERT_TRUE(doc.value().crypt_state);
  const Stream* content = doc.value().get_object({4, 0}).value()->get_if<Stream>();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(test::str(content->content), "0 0 m 10 10 l S");
  // The content has 15 bytes and RC4 keeps the size, so the length read from the decrypted
  // container is 15.
  EXPECT_EQ(*doc.value().get_object({6, 0}).value(), Object::integer(15));
}

TEST(LoadEncrypted, PasswordDecidesWhatLoads) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::string text = test::str(testkit::read_file(testkit::corpus_dir() / "qpdf__20-pages.pdf"));
  ASSERT_FALSE(text.empty());
  {
    LogCapture log;
    auto doc = load(text);
    ASSERT_TRUE(doc.ok()) << doc.error().debug();
    // Without a password the load still succeeds, but it yields a nearly empty document that keeps
    // /Encrypt, so a caller can tell that it is locked.
    EXPECT_EQ(doc.value().objects.size(), 1u);
    EXPECT_TRUE(doc.value().trailer.has("Encrypt"));
    EXPECT_FALSE(doc.value().crypt_state);
    EXPECT_EQ(log.count_containing("PDF is encrypted and requires a password"), 1u);
  }
  {
    LogCapture log;
    LoadOptions wrong;
    wrong.password = "nope";
    // A wrong password is an error, unlike a missing one.
    EXPECT_EQ(load(text, wrong).error().kind(), Error::Kind::InvalidPassword);
    EXPECT_EQ(log.count_containing("Invalid password provided for encrypted PDF"), 1u);
  }
  LoadOptions right;
  right.password = "user";
  auto doc = load(text, right);
  ASSERT_TRUE(doc.ok()) << doc.error().debug();
  EXPECT_EQ(doc.value().get_pages().size(), 20u);
  // After decryption the trailer no longer claims encryption, while crypt_state keeps what was
  // learned about it.
  EXPECT_FALSE(doc.value().trailer.has("Encrypt"));
  EXPECT_TRUE(doc.value().crypt_state);
}

}  // namespace
}  // namespace vl::murrelet
