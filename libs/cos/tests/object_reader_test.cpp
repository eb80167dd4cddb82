// Reading objects by number: offsets, fallbacks, object streams, cycles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cos/document.hpp"
#include "cos/resolve.hpp"
#include "document_fixtures.hpp"
#include "testkit/child_process.hpp"

namespace vl::cos {
namespace {

using test::fill_pdf;
using test::load_ok;
using test::simple_pdf;
using test::syntax_message;

std::string string_of(const Document& doc, std::uint32_t n) {
  auto r = doc.try_object(n);
  if (!r.ok()) return "error: " + r.error().fmt();
  const PdfString* s = (*r)->as_string();
  return s ? std::string(base::as_chars(s->bytes)) : "not a string: " + test::text_of(**r);
}

// Catalog, pages, then the given objects, with an xref stream so that object
// streams can be listed.
std::string stream_pdf(const std::string& body) {
  return fill_pdf("%PDF-1.5\n" + std::string(test::kCatalogAndPages) + body +
                  "{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n");
}

TEST(ObjectReader, AbsentAndFreeNumbersReadAsNull) {
  const Document doc = load_ok(simple_pdf(test::kCatalogAndPages));
  for (std::uint32_t n : {0u, 3u, 4294967295u}) {
    auto r = doc.try_object(n);
    ASSERT_TRUE(r.ok()) << n;
    EXPECT_TRUE((*r)->is_null()) << n;
  }
}

TEST(ObjectReader, ShiftedOffsetIsTriedWhenBytesPrecedeTheHeader) {
  const std::string pdf =
      "abc" + simple_pdf(std::string(test::kCatalogAndPages) + "3 0 obj\n(three)\nendobj\n", "/Size 4 /Root 1 0 R");
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.header_offset(), 3u);
  EXPECT_EQ(string_of(doc, 3), "three");
}

// Offsets that miss their object: the header search finds it.
TEST(ObjectReader, HeaderSearchFindsObjectsWithWrongOffsets) {
  std::string pdf = simple_pdf(std::string(test::kCatalogAndPages) +
                                   "5 0 obj\n(first five)\nendobj\n"
                                   "6 0 obj\n(six)\nendobj\n"
                                   "5 0 obj\n(second five)\nendobj\n",
                               "/Size 7 /Root 1 0 R");
  // Object 5's row points at object 6's header; 6's row at 2's.
  test::set_xref_row(pdf, 5, pdf.find("6 0 obj"));
  test::set_xref_row(pdf, 6, pdf.find("2 0 obj"));
  const Document doc = load_ok(pdf);
  EXPECT_EQ(string_of(doc, 5), "second five");  // the last definition wins
  EXPECT_EQ(string_of(doc, 6), "six");
}

TEST(ObjectReader, HeaderSearchNeedsTheFileStartOrWhiteSpaceBeforeTheNumber) {
  struct Case {
    const char* before;
    bool found;
  };
  const Case cases[] = {{"x", false}, {"\n", true}, {"\t", true}, {"%", false}, {">>", false}};
  for (const Case& c : cases) {
    // The header moves five bytes back, away from where its row points.
    std::string pdf = simple_pdf(std::string(test::kCatalogAndPages) + c.before + "%pad\n5 0 obj\n(five)\nendobj\n",
                                 "/Size 6 /Root 1 0 R");
    const auto pad = pdf.find("%pad\n");
    test::rotate_back(pdf, pad, 5, pdf.find("endobj", pad) + 7);
    EXPECT_EQ(string_of(load_ok(pdf), 5) == "five", c.found) << "before: '" << c.before << "'";
  }
  // At the very start of a file without a header.
  std::string pdf = fill_pdf("%pad\n5 0 obj\n(five)\nendobj\n" + std::string(test::kCatalogAndPages) +
                             "{{xref}}trailer\n<< /Size 6 /Root 1 0 R >>\n{{startxref}}\n%%EOF\n");
  test::rotate_back(pdf, 0, 5, pdf.find("endobj") + 7);
  EXPECT_EQ(string_of(load_ok(pdf), 5), "five");
}

TEST(ObjectReader, MissingObjectWhenNothingIsFound) {
  std::string pdf = simple_pdf(std::string(test::kCatalogAndPages) + "3 0 obj\n(x)\nendobj\n", "/Size 4 /Root 1 0 R");
  pdf.replace(pdf.find("3 0 obj"), 7, "3 0 obx");
  const Document doc = load_ok(pdf);
  auto r = doc.try_object(3);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), Error(Error::MissingObject{3}));
  EXPECT_TRUE(doc.object(3)->is_null());
}

TEST(ObjectReader, ObjectStreamMembers) {
  const std::string pdf = stream_pdf(test::object_stream(20, {{21, "(twenty-one)"}, {22, "<< /A 22 >>"}}));
  const Document doc = load_ok(pdf);
  EXPECT_EQ(test::entry_of(doc.xref(), 22), XrefEntry::in_object_stream(20, 1));
  EXPECT_EQ(string_of(doc, 21), "twenty-one");
  EXPECT_EQ(doc.object(22)->as_dict()->get_i64("A"), 22);
  EXPECT_EQ(doc.generation(22), 0);
}

TEST(ObjectReader, ObjectStreamMembersAreFoundByNumberWhenTheIndexIsWrong) {
  // The rows give 21 the index of 22, 22 an index past the end, and list 23,
  // which the stream does not hold.
  const std::string pdf = stream_pdf(test::object_stream(20, {{21, "(a)"}, {22, "(b)"}}) + "%objstm 20: 21 21 22 23\n");
  const Document doc = load_ok(pdf);
  EXPECT_EQ(test::entry_of(doc.xref(), 21).value().position, 1u);
  EXPECT_EQ(test::entry_of(doc.xref(), 22).value().position, 2u);
  EXPECT_EQ(string_of(doc, 21), "a");
  EXPECT_EQ(string_of(doc, 22), "b");
  EXPECT_EQ(doc.try_object(23).error(), Error(Error::MissingObject{23}));
}

TEST(ObjectReader, ObjectStreamHeaderStopsAtTheFirstNonInteger) {
  // /N 3 but only two pairs before a name.
  const std::string data = "21 0 22 4 /x 9 (a) (b)";
  const std::string pdf = stream_pdf("%objstm 20: 21 22 23\n20 0 obj\n<< /Type /ObjStm /N 3 /First 15 /Length " +
                                     std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n");
  const Document doc = load_ok(pdf);
  EXPECT_EQ(string_of(doc, 21), "a");
  EXPECT_EQ(string_of(doc, 22), "b");
  EXPECT_EQ(doc.try_object(23).error(), Error(Error::MissingObject{23}));
}

TEST(ObjectReader, ObjectStreamNegativeFirstCountsAsZero) {
  const std::string data = "21 5 (a)";
  const std::string pdf = stream_pdf("%objstm 20: 21\n20 0 obj\n<< /Type /ObjStm /N 1 /First -40 /Length " +
                                     std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n");
  EXPECT_EQ(string_of(load_ok(pdf), 21), "a");
}

TEST(ObjectReader, ObjectStreamFailures) {
  // A container that is not a stream, and a member past the data.
  const std::string data = "21 500 ";
  const std::string pdf =
      stream_pdf("%objstm 20: 21\n20 0 obj\n<< /Type /ObjStm /N 1 /First 7 /Length " + std::to_string(data.size()) +
                 " >>\nstream\n" + data + "\nendstream\nendobj\n%objstm 2: 30\n");
  const Document doc = load_ok(pdf);
  EXPECT_EQ(syntax_message(doc.try_object(21).error()), "unexpected end of data");
  EXPECT_EQ(doc.try_object(30).error(), Error(Error::MissingObject{2}));
}

TEST(ObjectReader, ObjectStreamCyclesAreRefused) {
  // 20 is listed inside itself; 30 and 31 inside each other.
  const std::string pdf = stream_pdf("%objstm 20: 20 21\n%objstm 30: 31\n%objstm 31: 30 32\n");
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.try_object(21).error(), Error::syntax("reference cycle while loading object 20", 0));
  EXPECT_EQ(doc.try_object(32).error(), Error::syntax("reference cycle while loading object 31", 0));
}

TEST(ObjectReader, ContainerListedInALoopIsReadWhereItStandsInTheFile) {
  // Object stream 20 stands plainly in the file, but the rows list it as a
  // member of 22, which is itself a member of 20: the loop is refused and
  // 20 is found by its header, so its members read.
  const std::string pdf =
      stream_pdf(test::object_stream(20, {{21, "(twenty-one)"}, {22, "(twenty-two)"}}) + "%objstm 22: 20\n");
  const Document doc = load_ok(pdf);
  ASSERT_EQ(test::entry_of(doc.xref(), 20), XrefEntry::in_object_stream(22, 0));
  EXPECT_EQ(string_of(doc, 21), "twenty-one");
  EXPECT_EQ(string_of(doc, 22), "twenty-two");
  ASSERT_TRUE(doc.try_object(20).ok());
  EXPECT_TRUE(doc.object(20)->as_stream());
}

TEST(ObjectReader, LengthReferringToItsOwnStreamIsFoundByEndstream) {
  const std::string pdf = simple_pdf(std::string(test::kCatalogAndPages) +
                                         "7 0 obj\n<< /Length 7 0 R >>\nstream\nabcdef\nendstream\nendobj\n"
                                         "8 0 obj\n<< /Length 9 0 R >>\nstream\nxyz\nendstream\nendobj\n"
                                         "9 0 obj\n2\nendobj\n",
                                     "/Size 10 /Root 1 0 R");
  const Document doc = load_ok(pdf);
  EXPECT_EQ(doc.object(7)->as_stream()->data.size(), 6u);
  // An indirect length that is wrong is not used: the data ends at endstream.
  EXPECT_EQ(doc.object(8)->as_stream()->data.size(), 3u);
  EXPECT_EQ(doc.object(8)->as_dict()->get_i64("Length"), 3);
}

TEST(ObjectReader, NestingBeyond32LoadsStopsWithoutFailingTheOuterRead) {
  // Stream n's /Length names stream n + 1, 40 deep: the innermost loads are
  // refused, those lengths come from endstream, and every stream reads.
  std::string body(test::kCatalogAndPages);
  for (int n = 10; n < 50; ++n) {
    body +=
        std::to_string(n) + " 0 obj\n<< /Length " + std::to_string(n + 1) + " 0 R >>\nstream\nabc\nendstream\nendobj\n";
  }
  body += "50 0 obj\n3\nendobj\n";
  const Document doc = load_ok(simple_pdf(body, "/Size 51 /Root 1 0 R"));
  for (std::uint32_t n = 10; n < 50; ++n) EXPECT_EQ(doc.object(n)->as_stream()->data.size(), 3u) << n;
}

TEST(ObjectReader, ChangeTableComesFirst) {
  Document doc =
      load_ok(simple_pdf(std::string(test::kCatalogAndPages) + "3 0 obj\n(file)\nendobj\n", "/Size 4 /Root 1 0 R"));
  EXPECT_EQ(string_of(doc, 3), "file");  // now cached
  doc.set_object(3, 0, Object(PdfString::literal("edited")));
  EXPECT_EQ(string_of(doc, 3), "edited");
  doc.delete_object(3, 0);
  EXPECT_TRUE(doc.object(3)->is_null());
}

TEST(ObjectReader, ResolveFollowsReferencesOnly) {
  const Document doc = load_ok(simple_pdf(test::kCatalogAndPages));
  const Object reference(ObjectId{2, 7});
  const Object five(5);
  EXPECT_EQ(resolve(doc, reference)->as_dict()->get_i64("Count"), 0);
  EXPECT_EQ(resolve(doc, five)->as_i64(), 5);
}

TEST(ObjectReader, ObjectStreamClaimingMillionsOfMembersReservesOnlyWhatItsDataHolds) {
  // 300 streams each claiming /N 1000000 over a few bytes: reserving room for
  // /N pairs would pin 300 * 16 MB in the cache.
  std::string body;
  for (int s = 0; s < 300; ++s) {
    const int number = 1000 + 2 * s;
    body += "%objstm " + std::to_string(number) + ": " + std::to_string(number + 1) + "\n" + std::to_string(number) +
            " 0 obj\n<< /Type /ObjStm /N 1000000 /First 7 /Length 7 >>\nstream\n" + std::to_string(number + 1) +
            " 0 1\nendstream\nendobj\n";
  }
  const std::string pdf = stream_pdf(body);
  const auto outcome = testkit::run_in_child(
      [&] {
        const Document doc = load_ok(pdf);
        int ones = 0;
        for (int s = 0; s < 300; ++s) ones += doc.object(static_cast<std::uint32_t>(1001 + 2 * s))->as_i64() == 1;
        return std::to_string(ones);
      },
      {60, std::uint64_t{2} << 30});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "300");
}

// Many objects whose rows all miss: each read falls back to the header
// search. Rescanning the file for each would cost objects x file size.
std::string misplaced_objects_pdf(int count, bool broken_tail) {
  std::string body(test::kCatalogAndPages);
  for (int n = 3; n < 3 + count; ++n)
    body += std::to_string(n) + " 0 obj\n(object " + std::to_string(n) + ")\nendobj\n";
  if (broken_tail) {
    // Headers whose dictionaries run to the end of the file.
    for (int n = 3 + count; n < 3 + 2 * count; ++n) body += std::to_string(n) + " 0 obj\n<< /A (\n";
  }
  const int size = 3 + (broken_tail ? 2 : 1) * count;
  std::string pdf = "%PDF-1.7\n" + body + "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f\r\n";
  pdf += test::template_detail::pad10(pdf.find("1 0 obj")) + " 00000 n\r\n";
  pdf += test::template_detail::pad10(pdf.find("2 0 obj")) + " 00000 n\r\n";
  for (int n = 3; n < size; ++n) pdf += "0000000009 00000 n\r\n";  // all at object 1
  const auto table = pdf.find("xref\n0 ");
  pdf += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(table) +
         "\n%%EOF\n";
  return pdf;
}

TEST(ObjectReader, RepeatedHeaderSearchesCostLinearTime) {
  const std::string pdf = misplaced_objects_pdf(40000, false);
  const auto outcome = testkit::run_in_child(
      [&] {
        const Document doc = load_ok(pdf);
        int found = 0;
        for (int n = 3; n < 40003; ++n) {
          found += string_of(doc, static_cast<std::uint32_t>(n)) == "object " + std::to_string(n);
        }
        return std::to_string(found);
      },
      {120, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "40000");
}

TEST(ObjectReader, HeaderSearchResultsDoNotDependOnReadingOrder) {
  // Half the headers fail to parse and each failure crosses the rest of the
  // file, so the search's work budget runs out; what is found must still be
  // the same whichever objects are read first.
  const int count = 20000;
  const std::string pdf = misplaced_objects_pdf(count, true);
  const auto outcome = testkit::run_in_child(
      [&] {
        std::vector<std::uint32_t> numbers;
        for (int n = 3; n < 3 + 2 * count; ++n) numbers.push_back(static_cast<std::uint32_t>(n));
        auto read_all = [&](const std::vector<std::uint32_t>& order) {
          const Document doc = load_ok(pdf);
          std::vector<std::string> out(numbers.size() + 3);
          for (std::uint32_t n : order) out[n] = string_of(doc, n);
          return out;
        };
        auto reversed = numbers;
        std::reverse(reversed.begin(), reversed.end());
        const auto forward = read_all(numbers);
        const auto backward = read_all(reversed);
        const auto found = std::count_if(forward.begin(), forward.end(),
                                         [](const std::string& s) { return s.rfind("object ", 0) == 0; });
        return std::string(forward == backward ? "same " : "different ") + std::to_string(found);
      },
      {120, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "same " + std::to_string(count));
}

TEST(ObjectReader, ExhaustedHeaderSearchIsADocumentWarning) {
  const Document doc = load_ok(misplaced_objects_pdf(20000, true));
  const std::string said = "object-header search stopped: its work budget for this file is spent";
  EXPECT_THAT(doc.warnings(), ::testing::Not(::testing::Contains(said)));  // not searched yet
  (void)doc.try_object(5);
  (void)doc.try_object(40000);
  const auto warnings = doc.warnings();
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), said), 1);
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), said), 1);
  // Copies share the search.
  EXPECT_THAT(doc.clone().warnings(), ::testing::Contains(said));
}

TEST(ObjectReader, FailedReadsAreRememberedForTheLoad) {
  // 20,000 references to one object that fails after 4 MB of array: a full
  // save follows each of them, and reading the object again for each would
  // parse 80 GB.
  const auto outcome = testkit::run_in_child(
      [] {
        std::string refs;
        for (int i = 0; i < 20000; ++i) refs += "4 0 R ";
        std::string broken = "4 0 obj\n[";
        for (int i = 0; i < (2 << 20); ++i) broken += "1 ";
        const std::string pdf = simple_pdf(
            "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Many 3 0 R >>\nendobj\n"
            "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
            "3 0 obj\n[" +
                refs + "]\nendobj\n" + broken + "\nendobj\n",
            "/Size 5 /Root 1 0 R");
        const Document doc = load_ok(pdf);
        const auto first = doc.try_object(4);
        const auto again = doc.try_object(4);
        if (first.ok() || again.ok() || !(first.error() == again.error())) return std::string("not the same failure");
        auto saved = doc.save(SaveOptions::defaults());
        return saved.ok() ? std::string("saved") : saved.error().fmt();
      },
      {60, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "saved");
}

TEST(ObjectReader, ObjectStreamMembersAreFoundByNumberWhenTheirIndexIsWrong) {
  // 400,000 members listed in the header in the reverse of the order the
  // cross-reference rows give their indexes: a scan of the pairs for each
  // member would compare 8e10 pairs.
  const auto outcome = testkit::run_in_child(
      [] {
        constexpr std::uint32_t kFirst = 100;  // past the cross-reference stream, 99
        constexpr std::uint32_t kCount = 400000;
        std::string header;
        std::string body;
        std::string listed;
        for (std::uint32_t k = 0; k < kCount; ++k) {
          const std::uint32_t n = kFirst + kCount - 1 - k;
          header += std::to_string(n) + " " + std::to_string(body.size()) + " ";
          body += std::to_string(n) + "\n";
        }
        for (std::uint32_t n = kFirst; n < kFirst + kCount; ++n) listed += " " + std::to_string(n);
        const std::string data = header + body;
        const std::string container = "%objstm 5:" + listed + "\n5 0 obj\n<< /Type /ObjStm /N " +
                                      std::to_string(kCount) + " /First " + std::to_string(header.size()) +
                                      " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
                                      "\nendstream\nendobj\n";
        const Document doc = load_ok(stream_pdf(container));
        std::uint32_t right = 0;
        for (std::uint32_t n = kFirst; n < kFirst + kCount; ++n) {
          const auto r = doc.try_object(n);
          right += r.ok() && (*r)->as_i64() == static_cast<std::int64_t>(n);
        }
        return std::to_string(right);
      },
      {60, 0});
  EXPECT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out, "400000");
}

}  // namespace
}  // namespace vl::cos
