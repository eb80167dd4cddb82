// The full save: which objects are written and how they are numbered, the
// header, object streams, the cross-reference data, /ID and /ModDate, and
// the refusals.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "cos/document.hpp"
#include "cos/document_snapshot.hpp"
#include "cos/indirect_object.hpp"
#include "cos/pdf_date.hpp"
#include "cos/streamed_save.hpp"
#include "document_fixtures.hpp"
#include "save_test_support.hpp"
#include "test_support.hpp"
#include "writing/object_collection.hpp"
#include "writing/xref_writer.hpp"

namespace vl::cos {
namespace {

using test::as_text;
using test::id_masked;
using test::load_ok;
using test::reload;
using test::save_ok;
using test::simple_pdf;
using test::table_options;
using test::text_of;

// A document loaded with this limit is read-only: save, save_incremental and save_to all refuse it
// with Error::ReadOnly.
constexpr std::uint64_t kLowDecodeLimit = 268435456;

// Gives the text of whatever object has the number, not just of dictionaries: an array comes back
// as "[1]". The number is the one in the given document, which after a full save may differ from
// the source's.
std::string dict_of(const Document& doc, std::uint32_t number) { return text_of(*doc.object(number)); }

// Catalog 1 -> pages 2 -> page 5; objects 3 and 4 are orphans; /Info 6.
std::string graph_pdf() {
  // Object 4 refers to 3, so the fixture also shows that a reference from an unreachable object
  // keeps nothing alive. The trailer has no /ID and the version is 1.4; tests below depend on the
  // missing /ID, so adding one here would change what they check.
  return simple_pdf(
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [5 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n(orphan)\nendobj\n"
      "4 0 obj\n<< /Also 3 0 R >>\nendobj\n"
      "5 0 obj\n<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>\nendobj\n"
      "6 0 obj\n<< /Producer (test) >>\nendobj\n"
      "7 0 obj\n<< /Length 3 >>\nstream\nq Q\nendstream\nendobj\n",
      "/Size 8 /Root 1 0 R /Info 6 0 R", "1.4");
}

TEST(PdfDate, FormatsSecondsAsUtc) {
  struct Row {
    std::int64_t seconds;
    const char* text;
  };
  // The rows cover the epoch, the second before it (negative times must round down to the previous
  // day, not towards zero), the leap day of 2000, and 1900, which has no leap day: 25567 days
  // before 1970 times 86400 gives -2208988800.
  for (const Row row : {Row{0, "D:19700101000000Z"}, Row{-1, "D:19691231235959Z"}, Row{1700000000, "D:20231114221320Z"},
                        Row{951782400, "D:20000229000000Z"}, Row{-2208988800, "D:19000101000000Z"}}) {
    EXPECT_EQ(writer::pdf_date(row.seconds), row.text) << row.seconds;
  }
}

// The first /ID element of a saved file.
base::ByteVec first_id(const base::ByteVec& bytes) {
  // The result is empty when the file has no usable /ID, so a caller comparing two results should
  // also check a size. The bytes are copied out, because the reloaded document ends with this
  // function.
  const Document back = reload(bytes);
  const auto* id = back.trailer().get_array("ID");
  if (id == nullptr || id->empty() || id->at(0).as_string() == nullptr) return {};
  return id->at(0).as_string()->bytes;
}

TEST(FullSave, NewDocumentAsTableIsByteExactButForItsId) {
  // The offsets follow from the text: the header takes 15 bytes, object 1 takes 46 and ends at 61,
  // object 2 takes 48 and ends at 109, where the table starts. Any change in spacing therefore
  // changes the rows and startxref as well.
  const std::string expected =
      "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"
      "1 0 obj\n<</Type /Catalog/Pages 2 0 R>>\nendobj\n"
      "2 0 obj\n<</Type /Pages/Kids []/Count 0>>\nendobj\n"
      "xref\n0 3\n0000000000 65535 f \n0000000015 00000 n \n0000000061 00000 n \n"
      "trailer\n<</Root 1 0 R/ID [<XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX> <XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX>]/Size 3>>\n"
      "startxref\n109\n%%EOF\n";
  // Only the identifier is masked, since a new document draws a different one at each save; the 32
  // X stand for the hex digits of its 16 bytes.
  const SavedFile saved = save_ok(Document::new_document(), table_options());
  EXPECT_EQ(id_masked(as_text(saved.bytes)), expected);
  EXPECT_TRUE(saved.warnings.empty());
}

// A document that has never been a file draws a fresh identifier each time
// it is saved, whatever the seed; a loaded file's identifier is kept.
TEST(FullSave, NewDocumentsNeverShareAnId) {
  const Document doc = Document::new_document();
  const base::ByteVec a = first_id(save_ok(doc).bytes);
  const base::ByteVec b = first_id(save_ok(doc).bytes);
  const base::ByteVec c = first_id(save_ok(doc, table_options()).bytes);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(b, c);
  const Document saved = reload(save_ok(doc).bytes);
  // data() holds the bytes the document was read from, so this is the identifier of the file
  // itself, taken before it is saved again.
  const base::ByteVec kept = first_id(saved.data() ? saved.data()->to_vec() : base::ByteVec());
  EXPECT_EQ(first_id(save_ok(saved).bytes), kept);
  EXPECT_EQ(first_id(save_ok(saved, table_options()).bytes), kept);
}

TEST(FullSave, NewDocumentWithObjectStreamsPacksEverythingButStreams) {
  const Document doc = Document::new_document();
  const auto first = save_ok(doc);
  const auto second = save_ok(doc);
  // Apart from the identifier, two saves of one document must agree byte for byte, compressed data
  // included.
  EXPECT_EQ(id_masked(as_text(first.bytes)), id_masked(as_text(second.bytes)));
  const std::string text = as_text(first.bytes);
  // /First 9 is the length of the index ahead of the members: two pairs of number and offset, "1 0
  // 2" and a two-digit offset (the catalog's text is 30 bytes), plus one separator. The /Length
  // value is left open, as it depends on the compressor.
  EXPECT_EQ(
      text.rfind("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n3 0 obj\n<</Type /ObjStm/N 2/First 9/Filter /FlateDecode/Length ", 0),
      0u)
      << text.substr(0, 80);

  const Document back = reload(first.bytes);
  ASSERT_EQ(back.xref_offsets().size(), 1u);
  EXPECT_TRUE(back.xref_offsets()[0].is_stream);
  EXPECT_EQ(back.xref_entry(1), XrefEntry::in_object_stream(3, 0));
  EXPECT_EQ(back.xref_entry(2), XrefEntry::in_object_stream(3, 1));
  EXPECT_EQ(back.xref_entry(0), XrefEntry::free(65535));
  EXPECT_EQ(back.xref_entry(4)->kind, XrefEntry::kInFile);
  // Objects 1 and 2 are members, 3 is the object stream and 4 the cross-reference stream, so /Size
  // is the highest number plus one.
  EXPECT_EQ(back.trailer().get_i64("Size"), 5);
  EXPECT_EQ(dict_of(back, 1), "<</Type /Catalog/Pages 2 0 R>>");
  EXPECT_EQ(dict_of(back, 2), "<</Type /Pages/Kids []/Count 0>>");
}

TEST(FullSave, WritesOnlyReachableObjectsRenumberedBreadthFirst) {
  // The walk starts from the trailer with the root and then the information dictionary, so old 1,
  // 6, 2, 5, 7 become 1, 2, 3, 4, 5. Every reference has to be rewritten by the same map,
  // including the /Parent that points back to the page tree.
  const Document doc = load_ok(graph_pdf());
  const Document back = reload(save_ok(doc, table_options()).bytes);
  // Catalog, info, pages, page, contents; the orphans 3 and 4 are gone.
  EXPECT_EQ(back.object_numbers(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(dict_of(back, 1), "<</Type /Catalog/Pages 3 0 R>>");
  EXPECT_EQ(dict_of(back, 2), "<</Producer (test)>>");
  EXPECT_EQ(dict_of(back, 3), "<</Type /Pages/Kids [4 0 R]/Count 1>>");
  EXPECT_EQ(dict_of(back, 4), "<</Type /Page/Parent 3 0 R/Contents 5 0 R>>");
  EXPECT_EQ(test::str(back.object(5)->as_stream()->data.bytes()), "q Q");
  EXPECT_EQ(text_of(*back.trailer().get("Root")), "1 0 R");
  EXPECT_EQ(text_of(*back.trailer().get("Info")), "2 0 R");
  EXPECT_EQ(back.trailer().get_i64("Size"), 6);
}

TEST(FullSave, DeletedObjectsAreLeftOutAndTheirReferencesBecomeNull) {
  Document doc = load_ok(graph_pdf());
  doc.delete_object(5, 0);
  const Document back = reload(save_ok(doc, table_options()).bytes);
  // The null keeps the deleted kid's place in the array, and /Count stays 1: the save does not
  // interpret or repair the page tree.
  EXPECT_EQ(dict_of(back, 3), "<</Type /Pages/Kids [null]/Count 1>>");
  // Catalog, information dictionary and page tree remain. The content stream 7 was reachable only
  // through the deleted page, so it goes too.
  EXPECT_EQ(back.object_numbers().size(), 3u);
}

// A kid naming a number the file does not hold reads as null, and stays so
// through both saves: an added object never takes the number (here it
// would have been an extra page).
TEST(FullSave, AKidNamingANumberTheFileLacksStaysNullThroughBothSaves) {
  Document doc =
      load_ok(test::simple_pdf("1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                               "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 1 >>\nendobj\n"
                               "3 0 obj\n<< /Type /Page /Parent 2 0 R >>\nendobj\n",
                               "/Size 4 /Root 1 0 R"));
  // The file holds objects 1 to 3 and /Size is 4, so 4 is the number a plain "highest plus one"
  // would hand out. The dangling kid already names it, and the new object must get another.
  ASSERT_TRUE(doc.add_object(Object(Dictionary::from_iter({{"Type", Object::name("Page")}}))).ok());
  EXPECT_TRUE(doc.object(4)->is_null());
  const Document full = reload(save_ok(doc, table_options()).bytes);
  // The added page is missing from the output because nothing refers to it; the kid without an
  // object is written as null rather than as a reference.
  EXPECT_EQ(dict_of(full, 2), "<</Type /Pages/Kids [3 0 R null]/Count 1>>");
  // An incremental save keeps the original numbers, so object 4 can be asked for directly.
  const Document incremental = reload(test::save_incremental_ok(doc).bytes);
  EXPECT_TRUE(incremental.object(4)->is_null());
}

TEST(FullSave, TheCallersDocumentIsUnchanged) {
  Document doc = load_ok(graph_pdf());
  doc.set_object(6, 0, Dictionary::from_iter({{"Title", Object(PdfString::literal("t"))}}));
  // A copy taken before the saves, to compare with afterwards.
  const Dictionary trailer = doc.trailer();
  SaveOptions options;
  // The date makes both saves write an altered information dictionary, and the full save renumbers
  // it as well. Both must happen on a copy: the document keeps its one pending change, object 6
  // keeps its number, and no /ModDate appears in it.
  options.modification_date = "D:20240101000000Z";
  (void)save_ok(doc, options);
  (void)test::save_incremental_ok(doc, options);
  EXPECT_EQ(doc.trailer(), trailer);
  EXPECT_EQ(doc.changes().size(), 1u);
  EXPECT_EQ(dict_of(doc, 6), "<</Title (t)>>");
}

TEST(FullSave, HeaderVersionFollowsTheDocumentAndObjectStreams) {
  struct Row {
    const char* version;
    bool object_streams;
    const char* header;
  };
  // Object streams came with PDF 1.5, so with them the header is the higher of the document's
  // version and 1.5: 1.4 is raised while 1.6 and 2.0 stay. A malformed version counts as 1.4,
  // which the same rule then raises.
  for (const Row row : {Row{"1.4", true, "%PDF-1.5\n"}, Row{"1.4", false, "%PDF-1.4\n"}, Row{"1.6", true, "%PDF-1.6\n"},
                        Row{"2.0", true, "%PDF-2.0\n"}, Row{"2.0", false, "%PDF-2.0\n"},
                        // Damaged version texts never reach the new header.
                        Row{"1.", false, "%PDF-1.4\n"}, Row{"1.", true, "%PDF-1.5\n"}, Row{"1", false, "%PDF-1.4\n"},
                        Row{"x.y", false, "%PDF-1.4\n"}}) {
    const Document doc = load_ok(simple_pdf(test::kCatalogAndPages, "/Size 3 /Root 1 0 R", row.version));
    SaveOptions options;
    options.object_streams = row.object_streams;
    const std::string text = as_text(save_ok(doc, options).bytes);
    // The whole first line is compared, newline included, so leftovers of a damaged version would
    // show.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), row.header) << row.version << " " << row.object_streams;
  }
}

TEST(FullSave, ObjectStreamsHoldAtMostOneHundredObjectsAndAreNumberedLast) {
  Document doc = Document::new_document();
  Object::Array items;
  for (int i = 0; i < 250; ++i) {
    auto id = doc.add_object(Dictionary::from_iter({{"I", Object(i)}}));
    ASSERT_TRUE(id.ok());
    items.emplace_back(*id);
  }
  // Object 2 of a new document is its catalog: the full save writes it as object 1, which is why
  // the items are looked up there below. Hanging them on the catalog makes them reachable;
  // otherwise the save would drop them.
  ASSERT_TRUE(doc.update_dictionary(2, 0, [&](Dictionary& d) { d.set("Items", Object(items)); }).ok());
  // A stream stays a plain object.
  auto stream = doc.add_object(Stream(Dictionary(), base::to_vec("data")));
  ASSERT_TRUE(stream.ok());
  // Object 1 is the page tree here. It is walked after the catalog, so the stream it refers to is
  // numbered after all the items, as 253.
  ASSERT_TRUE(doc.update_dictionary(1, 0, [&](Dictionary& d) { d.set("S", Object(*stream)); }).ok());

  const Document back = reload(save_ok(doc).bytes);
  // 253 objects (catalog, pages, 250 items, stream), then streams 254-256.
  std::map<std::uint32_t, int> members;
  for (std::uint32_t n = 1; n <= 253; ++n) {
    const auto entry = back.xref_entry(n);
    ASSERT_TRUE(entry) << n;
    if (back.object(n)->as_stream()) {
      EXPECT_EQ(entry->kind, XrefEntry::kInFile) << n;
      continue;
    }
    ASSERT_EQ(entry->kind, XrefEntry::kInObjectStream) << n;
    ++members[entry->stream_number];
  }
  // Of the 253 objects one is a stream and cannot be a member, which leaves 252: two full object
  // streams and one of 52.
  EXPECT_EQ(members, (std::map<std::uint32_t, int>{{254, 100}, {255, 100}, {256, 52}}));
  for (const std::uint32_t s : {254u, 255u, 256u}) {
    EXPECT_TRUE(back.object(s)->as_dict()->get("Type")->is_name("ObjStm"));
  }
  EXPECT_EQ(back.trailer().get_i64("Size"), 258);  // the xref stream is 257
  const Object::Array* saved_items = back.object(1)->as_dict()->get_array("Items");
  ASSERT_NE(saved_items, nullptr) << dict_of(back, 1);
  ASSERT_EQ(saved_items->size(), 250u);
  // The last item still holds 249, so the array kept its order and its references were renumbered
  // along with their targets.
  EXPECT_EQ(dict_of(back, saved_items->back().as_reference()->number), "<</I 249>>");
}

// Full streams are compressed a batch at a time; past the first batch they
// keep their numbers, go into the file in that order, and hold what was put in.
TEST(FullSave, ManyObjectStreamsKeepTheirNumbersOrderAndMembers) {
  Document doc = Document::new_document();
  Object::Array items;
  constexpr int kItems = 9000;  // past one batch of texts written together
  for (int i = 0; i < kItems; ++i) {
    auto id = doc.add_object(Dictionary::from_iter({{"I", Object(i)}}));
    ASSERT_TRUE(id.ok());
    items.emplace_back(*id);
  }
  ASSERT_TRUE(doc.update_dictionary(2, 0, [&](Dictionary& d) { d.set("Items", Object(items)); }).ok());

  const Document back = reload(save_ok(doc).bytes);
  // kItems + 2 objects, then a stream per hundred of them.
  constexpr std::uint32_t kFirstStream = kItems + 3;
  std::uint64_t previous_offset = 0;
  // The bound rounds up: 9002 objects give (9002 + 99) / 100 = 91 object streams, numbered 9003 to
  // 9093.
  for (std::uint32_t s = kFirstStream; s < kFirstStream + (kItems + 2 + 99) / 100; ++s) {
    const auto entry = back.xref_entry(s);
    ASSERT_TRUE(entry && entry->kind == XrefEntry::kInFile) << s;
    // Growing offsets show that the streams were written in the order of their numbers, even
    // though they are compressed in batches.
    EXPECT_GT(entry->position, previous_offset) << s;
    previous_offset = entry->position;
  }
  const Object::Array* saved = back.object(1)->as_dict()->get_array("Items");
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->size(), static_cast<std::size_t>(kItems));
  for (int i = 0; i < kItems; ++i) {
    const std::uint32_t number = saved->at(i).as_reference()->number;
    // Members fill the streams by number, a hundred each: object 100 is index 99 of stream 9003
    // and object 101 is index 0 of stream 9004. The first item is object 3, after the catalog and
    // page tree, so it has index 2.
    ASSERT_EQ(back.xref_entry(number),
              XrefEntry::in_object_stream(kFirstStream + (number - 1) / 100, (number - 1) % 100))
        << i;
    ASSERT_EQ(back.object(number)->as_dict()->get_i64("I"), i) << i;
  }
}

TEST(FullSave, AnObjectOfNineMegabytesGetsAnObjectStreamOfItsOwn) {
  Document doc = Document::new_document();
  // The count of a hundred is not the only limit on an object stream; size closes one too. The
  // small object added after the big one shows that nothing joins the big one's stream, just as
  // the big one does not join the stream before it.
  auto big = doc.add_object(PdfString::literal(std::string(9'000'000, 'a')));
  auto after = doc.add_object(Object(7));
  ASSERT_TRUE(big.ok() && after.ok());
  ASSERT_TRUE(doc.update_dictionary(2, 0,
                                    [&](Dictionary& d) {
                                      d.set("Big", Object(*big));
                                      d.set("After", Object(*after));
                                    })
                  .ok());
  const Document back = reload(save_ok(doc).bytes);
  // Catalog 1, pages 2, big 3, after 4; streams 5 (catalog, pages), 6 (big), 7 (after).
  EXPECT_EQ(back.xref_entry(1), XrefEntry::in_object_stream(5, 0));
  EXPECT_EQ(back.xref_entry(2), XrefEntry::in_object_stream(5, 1));
  EXPECT_EQ(back.xref_entry(3), XrefEntry::in_object_stream(6, 0));
  EXPECT_EQ(back.xref_entry(4), XrefEntry::in_object_stream(7, 0));
  EXPECT_EQ(back.object(3)->as_string()->bytes.size(), 9'000'000u);
}

// A file of several pieces: a few streams of a megabyte and thousands of
// small objects, enough for their object streams to be packed beside the
// plain objects, saved once to its own file so that its /ID is fixed.
Document file_of_many_pieces() {
  Document doc = Document::new_document();
  Object::Array items;
  for (int i = 0; i < 4500; ++i) {
    auto small = doc.add_object(Dictionary::from_iter({{"I", Object(i)}}));
    EXPECT_TRUE(small.ok());
    items.emplace_back(*small);
    // True for i = 0, 1000, 2000, 3000 and 4000, so five streams of 1 MiB are mixed in with the
    // small objects. The fill byte is i modulo 256 (0, 232, 208, 184, 160), different for each, so
    // swapped streams would be noticed.
    if (i % 1000 == 0) {
      auto big =
          doc.add_object(Stream(Dictionary(), base::ByteVec(std::size_t{1} << 20, static_cast<std::uint8_t>(i))));
      EXPECT_TRUE(big.ok());
      items.emplace_back(*big);
    }
  }
  EXPECT_TRUE(doc.update_dictionary(2, 0, [&](Dictionary& d) { d.set("Items", Object(items)); }).ok());
  return reload(save_ok(doc).bytes);
}

// Streamed, the file is the same bytes as the one held whole, handed on in
// pieces of about a megabyte, in either cross-reference form.
TEST(FullSave, StreamedSaveWritesTheSameBytesInPieces) {
  const Document doc = file_of_many_pieces();
  for (const SaveOptions& options : {SaveOptions{}, table_options()}) {
    const SavedFile whole = save_ok(doc, options);
    base::ByteVec streamed;
    std::size_t pieces = 0;
    // The sink returns true to go on. The pieces are joined here because a span is only a view of
    // the save's own bytes.
    const auto saved = save_to(doc, options, [&](base::ByteSpan piece) {
      EXPECT_FALSE(piece.empty());
      streamed.insert(streamed.end(), piece.begin(), piece.end());
      ++pieces;
      return true;
    });
    // error() is an optional in this result: it is empty when the sink refused a piece and holds
    // an Error when the save itself failed.
    ASSERT_TRUE(saved.ok()) << (saved.error() ? saved.error()->fmt() : "refused");
    EXPECT_EQ(saved.value(), whole.warnings);
    // The comparison sits inside EXPECT_TRUE so that a mismatch does not print megabytes of bytes.
    EXPECT_TRUE(streamed == whole.bytes) << options.object_streams;
    // The five large streams alone come to 5 MiB, so pieces of about a megabyte give a handful.
    // Fewer than three would mean that most of the file was held back, more than eight that it was
    // handed on in scraps.
    EXPECT_GE(pieces, 3u) << options.object_streams;
    EXPECT_LE(pieces, 8u) << options.object_streams;
  }
}

// A sink that takes no more ends the save with no error of its own (the
// sink knows why), and is not called again; a save that fails first gives
// its error.
TEST(FullSave, AStreamedSaveStopsAtTheFirstRefusedPiece) {
  const Document doc = file_of_many_pieces();
  for (const std::size_t refused : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
    std::size_t calls = 0;
    // The call whose zero-based index equals refused returns false. With refused = 1 the first
    // piece is accepted and the second is not, so the count ends at 2; a further call would make
    // it 3.
    const auto saved = save_to(doc, {}, [&](base::ByteSpan) { return calls++ != refused; });
    ASSERT_FALSE(saved.ok()) << refused;
    EXPECT_EQ(saved.error(), std::nullopt);
    EXPECT_EQ(calls, refused + 1);
  }
  auto read_only = Document::load_with_limit(test::shared(graph_pdf()), std::nullopt, kLowDecodeLimit);
  ASSERT_TRUE(read_only.ok());
  bool heard = false;
  // The assignment records that the sink was called and also serves as its return value. It must
  // stay false, since a read-only document is refused before any piece is handed on.
  const auto refused = save_to(*read_only, {}, [&](base::ByteSpan) { return heard = true; });
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), Error(Error::ReadOnly{}));
  EXPECT_FALSE(heard);
}

TEST(FullSave, AFileWithoutIdGetsTheSameIdEverySave) {
  const Document doc = load_ok(graph_pdf());
  const Document a = reload(save_ok(doc).bytes);
  // The other cross-reference form gives a different file but must give the same identifier, so
  // the identifier cannot depend on the bytes written.
  const Document b = reload(save_ok(doc, table_options()).bytes);
  const auto* id = a.trailer().get_array("ID");
  ASSERT_NE(id, nullptr);
  ASSERT_EQ(id->size(), 2u);
  EXPECT_EQ(id->at(0), id->at(1));
  EXPECT_EQ(id->at(0).as_string()->bytes.size(), 16u);
  EXPECT_EQ(*b.trailer().get("ID"), *a.trailer().get("ID"));
  // Another seed, another identifier.
  SaveOptions seeded;
  // Only the seed differs from the first save, so the changed identifier comes from it alone.
  seeded.id_seed = 1;
  EXPECT_NE(*reload(save_ok(doc, seeded).bytes).trailer().get("ID"), *a.trailer().get("ID"));
}

TEST(FullSave, ATwoElementIdIsKeptAndAnyOtherShapeReplaced) {
  const std::string kept = "[<0102> <0304>]";
  // The two halves differ and are shorter than the 16 bytes of a generated identifier, so keeping
  // them cannot be confused with making a new one.
  Document doc = load_ok(simple_pdf(test::kCatalogAndPages, "/Size 3 /Root 1 0 R /ID " + kept));
  EXPECT_EQ(text_of(*reload(save_ok(doc).bytes).trailer().get("ID")), kept);
  for (const std::string shape : {"[<0102>]", "(text)", "[<01> <02> <03>]"}) {
    doc = load_ok(simple_pdf(test::kCatalogAndPages, "/Size 3 /Root 1 0 R /ID " + shape));
    // The object is copied, because the reloaded document is a temporary that ends with this
    // statement.
    const Object id = *reload(save_ok(doc).bytes).trailer().get("ID");
    ASSERT_NE(id.as_array(), nullptr) << shape;
    EXPECT_EQ(id.as_array()->size(), 2u) << shape;
    EXPECT_EQ(id.as_array()->at(0).as_string()->bytes.size(), 16u) << shape;
  }
}

TEST(FullSave, TableIsOneSubsectionFromTheFreeHeadEntry) {
  const Document doc = load_ok(graph_pdf());
  const std::string text = as_text(save_ok(doc, table_options()).bytes);
  // The leading newline matters: "startxref" ends in the same letters and comes later, so a search
  // from the end without it would find that word instead.
  const std::size_t xref = text.rfind("\nxref\n");
  ASSERT_NE(xref, std::string::npos);
  // Offset 6 skips the newline, the keyword and its newline. The 26 characters are the 4 of "0 6"
  // with its newline, one row of exactly 20, and two digits of the next row, which shows that no
  // second subsection header follows the head entry.
  EXPECT_EQ(text.substr(xref + 6, 26), "0 6\n0000000000 65535 f \n00");
  EXPECT_NE(text.find("/Size 6>>"), std::string::npos);
  // A full save stands alone, so its trailer must not point to an earlier table.
  EXPECT_EQ(text.find("/Prev"), std::string::npos);
}

TEST(FullSave, ModificationDateGoesIntoTheInformationDictionary) {
  SaveOptions options = table_options();
  options.modification_date = "D:20240102030405Z";
  // No /Info: a new one holding only /ModDate, numbered second.
  Document back = reload(save_ok(Document::new_document(), options).bytes);
  EXPECT_EQ(text_of(*back.trailer().get("Info")), "2 0 R");
  EXPECT_EQ(dict_of(back, 2), "<</ModDate (D:20240102030405Z)>>");
  // An existing /Info gets the date added.
  back = reload(save_ok(load_ok(graph_pdf()), options).bytes);
  EXPECT_EQ(dict_of(back, 2), "<</Producer (test)/ModDate (D:20240102030405Z)>>");
  // An /Info that is no dictionary only costs the date.
  const Document odd = load_ok(
      simple_pdf(std::string(test::kCatalogAndPages) + "3 0 obj\n[1]\nendobj\n", "/Size 4 /Root 1 0 R /Info 3 0 R"));
  // The save succeeds, and the array is still written as object 2, the number /Info gets whatever
  // its type.
  back = reload(save_ok(odd, options).bytes);
  EXPECT_EQ(dict_of(back, 2), "[1]");
}

TEST(FullSave, ReadOnlyDocumentsAreRefusedEvenUnchanged) {
  auto doc = Document::load_with_limit(test::shared(graph_pdf()), std::nullopt, kLowDecodeLimit);
  ASSERT_TRUE(doc.ok());
  // The document has no changes, yet both kinds of save refuse it: the check does not depend on
  // there being something to write.
  for (const bool incremental : {false, true}) {
    auto saved = incremental ? doc->save_incremental({}) : doc->save({});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), Error(Error::ReadOnly{}));
    EXPECT_EQ(saved.error().fmt(), "this document was opened read-only with a decode limit and cannot be saved");
  }
}

TEST(FullSave, UnreadableObjectsAreReportedAndTheirReferencesBecomeNull) {
  // Object 3's entry points into the middle of object 2, and no "3 0 obj"
  // exists anywhere to recover it from.
  std::string pdf = simple_pdf(
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Broken 3 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n",
      "/Size 4 /Root 1 0 R");
  const std::size_t table = pdf.find("xref\n");
  // "xref" and its newline are 5 characters; the 3 after them are the subsection header, which
  // must count the row added next.
  pdf.replace(table + 5, 3, "0 4");
  // A row has to be exactly 20 bytes, line end included, or the reader would lose its place in the
  // table. It goes in just before the trailer, as the last row and thus object 3.
  pdf.insert(pdf.find("trailer"), "0000000070 00000 n\r\n");
  const std::size_t startxref = pdf.rfind("startxref\n") + 10;
  // Both edits lie behind the table's first byte, so the position found above still holds and is
  // written as the startxref value.
  pdf.replace(startxref, pdf.find('\n', startxref) - startxref, std::to_string(table));
  const Document doc = load_ok(pdf);
  ASSERT_FALSE(doc.try_object(3).ok()) << "the fixture must hold an unreadable object";

  const SavedFile saved = save_ok(doc, table_options());
  ASSERT_EQ(saved.warnings.size(), 1u);
  // The warning names the object by its number in the source file, as it has none in the new one.
  // Only the beginning is compared; the reason that follows is left open.
  EXPECT_EQ(saved.warnings[0].rfind("object 3 0 R could not be read and was left out: ", 0), 0u) << saved.warnings[0];
  EXPECT_EQ(dict_of(reload(saved.bytes), 1), "<</Type /Catalog/Pages 2 0 R/Broken null>>");
}

TEST(FullSave, AnObjectThatReadsDifferentlyStopsTheSave) {
  const Document doc = load_ok(graph_pdf());
  DocumentSnapshot snapshot = doc.snapshot();
  // The walk saw object 1 as a stream, object 3 as present; now neither holds.
  for (const detail::CollectedObject seen :
       {detail::CollectedObject{{1, 0}, true}, detail::CollectedObject{{7, 0}, false},
        detail::CollectedObject{{40, 0}, false}}) {
    // The flag says whether the walk saw a stream. Object 1 is a dictionary, 7 is a stream and 40
    // does not exist, so each entry contradicts the document. The check after the loop gives 7 its
    // true flag and passes.
    auto r = detail::reread_object(snapshot, seen);
    ASSERT_FALSE(r.ok()) << seen.id.number;
    EXPECT_EQ(test::syntax_message(r.error()),
              "object " + std::to_string(seen.id.number) + " read differently while saving; nothing was written");
  }
  EXPECT_TRUE(detail::reread_object(snapshot, {{7, 0}, true}).ok());
}

TEST(FullSave, ObjectNumbersBeyondThirtyTwoBitsAreRefused) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  EXPECT_EQ(detail::next_object_number(0).value(), 1u);
  // The argument is the highest number in use. The largest 32-bit number may itself still be
  // handed out; only the step beyond it is refused instead of wrapping to 0.
  EXPECT_EQ(detail::next_object_number(kMax - 1).value(), kMax);
  auto r = detail::next_object_number(kMax);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().fmt(), "syntax error at byte 0: too many objects to save");
}

TEST(XrefWriter, TableSplitsRowsIntoRunsOfConsecutiveNumbers) {
  base::ByteVec out;
  // Each row is number, position, generation and whether it is in use. 3 and 4 follow each other
  // and share the header "3 2"; 9 starts a run of its own, "9 1".
  const detail::XrefRow rows[] = {{3, 120, 0, true}, {4, 7, 2, true}, {9, 0, 1, false}};
  detail::write_xref_table(out, rows, false);
  EXPECT_EQ(as_text(out), "xref\n3 2\n0000000120 00000 n \n0000000007 00002 n \n9 1\n0000000000 00001 f \n");
  out.clear();
  // With no rows the table still gets a subsection header, "0 0", so it stays well formed.
  detail::write_xref_table(out, {}, false);
  EXPECT_EQ(as_text(out), "xref\n0 0\n");
}

TEST(XrefWriter, StreamRowsUseTheNarrowestWidthsAndPngUp) {
  XrefTable entries;
  entries.add(1, XrefEntry::in_file(70000, 0));
  entries.add(2, XrefEntry::in_object_stream(9, 3));
  entries.add(5, XrefEntry::free(2));
  base::ByteVec out = base::to_vec("0123456789");  // the stream starts at 100 + 10
  Dictionary trailer = Dictionary::from_iter({{"Root", Object(ObjectId{1, 0})}});
  // The buffer stands for the part of a file from byte 100 on, and the last argument is the
  // stream's own number. The call also adds a row for the stream itself and completes the trailer,
  // whose /Size becomes 6 + 1.
  detail::write_xref_stream(out, 100, trailer, entries, 6);
  EXPECT_EQ(trailer.get_i64("Size"), 7);

  const std::string text = as_text(out);
  EXPECT_EQ(text.substr(text.size() - 21), "\nstartxref\n110\n%%EOF\n");
  // Parsing starts at 10, the place in the buffer, not at 110, the place in the file. The lookup
  // resolves nothing, so the stream has to be readable without any other object, its length
  // included.
  auto parsed = parse_indirect_object_copied(out, 10, [](ObjectId) { return std::nullopt; });
  ASSERT_TRUE(parsed.ok()) << parsed.error().fmt();
  const Stream& stream = *parsed->object.as_stream();
  // The type takes 1 byte. The second field takes 3, because 70000 is 0x011170, and the third 2,
  // because the head entry's generation is 65535. /Columns 6 below is their sum.
  EXPECT_EQ(text_of(*stream.dict.get("W")), "[1 3 2]");
  // Pairs of first number and count: 0 to 2, then 5 and 6. Numbers 3 and 4 have no entry and get
  // no row.
  EXPECT_EQ(text_of(*stream.dict.get("Index")), "[0 3 5 2]");
  EXPECT_EQ(text_of(*stream.dict.get("DecodeParms")), "<</Predictor 12/Columns 6>>");
  EXPECT_TRUE(stream.dict.get("Type")->is_name("XRef"));
  // Decoding also undoes the PNG prediction, so the bytes compared are the plain rows of six.
  auto rows = stream.decoded_content();
  ASSERT_TRUE(rows.ok());
  const base::ByteVec expected = {0, 0,    0,    0,    0xFF, 0xFF,  // 0: free, generation 65535 (a full save: no /Prev)
                                  1, 0x01, 0x11, 0x70, 0,    0,     // 1: at 70000
                                  2, 0,    0,    9,    0,    3,     // 2: member 3 of stream 9
                                  0, 0,    0,    0,    0,    2,     // 5: free, generation 2
                                  1, 0,    0,    110,  0,    0};    // 6: the stream itself
  EXPECT_EQ(*rows, expected);
}

}  // namespace
}  // namespace vl::cos
