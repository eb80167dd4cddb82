// The bounds of cos/limits.hpp that hostile files reach, each tested at the
// bound and one past it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "cos/document.hpp"
#include "cos/limits.hpp"
#include "document_fixtures.hpp"
#include "testkit/child_process.hpp"

namespace vl::cos {
namespace {

using test::fill_pdf;
using test::load_ok;
using test::simple_pdf;
using ::testing::Contains;
using ::testing::HasSubstr;

// Streams 10 .. 10 + streams - 1, each /Length naming the next; the last
// names object 99, the integer 15. Each stream's data holds "endstream"
// before its real end, so its size tells whether its length was found.
std::string length_chain(int streams) {
  std::string body(test::kCatalogAndPages);
  for (int k = 0; k < streams; ++k) {
    const int n = 10 + k;
    const int next = k + 1 < streams ? n + 1 : 99;
    body += std::to_string(n) + " 0 obj\n<< /Length " + std::to_string(next) +
            " 0 R >>\nstream\nxx endstream yy\nendstream\nendobj\n";
  }
  body += "99 0 obj\n15\nendobj\n";
  return simple_pdf(body, "/Size 100 /Root 1 0 R");
}

TEST(Limits, NestedLoads) {
  // Reading the first stream nests one load per stream and one for the
  // integer: within the bound the last stream has its declared length,
  // past it that load is refused and "endstream" ends its data early.
  struct Row {
    int streams;
    std::size_t last_size;
  };
  static_assert(kMaxNestedLoads == 32);
  for (const Row row : {Row{31, 15}, Row{32, 3}}) {
    const Document doc = load_ok(length_chain(row.streams));
    ASSERT_NE(doc.object(10)->as_stream(), nullptr);
    EXPECT_EQ(doc.object(static_cast<std::uint32_t>(9 + row.streams))->as_stream()->data.size(), row.last_size)
        << row.streams << " streams";
  }
}

TEST(Limits, ObjectStreamMembers) {
  // /N one past the bound, and as many pairs: the pair at index 999,999 is
  // read, the one after it is not.
  static_assert(kMaxObjectStreamMembers == 1000000);
  constexpr std::uint32_t kPairs = 1000001;
  constexpr std::uint32_t kFirst = 100;
  std::string header;
  std::string body;
  for (std::uint32_t k = 0; k < kPairs; ++k) {
    header += std::to_string(kFirst + k) + " " + std::to_string(body.size()) + " ";
    body += "7\n";
  }
  const std::string data = header + body;
  const std::uint32_t at_bound = kFirst + kPairs - 2;
  const std::uint32_t past = kFirst + kPairs - 1;
  const std::string container = "%objstm 5: " + std::to_string(at_bound) + " " + std::to_string(past) +
                                "\n5 0 obj\n<< /Type /ObjStm /N " + std::to_string(kPairs) + " /First " +
                                std::to_string(header.size()) + " /Length " + std::to_string(data.size()) +
                                " >>\nstream\n" + data + "\nendstream\nendobj\n";
  const Document doc = load_ok(fill_pdf("%PDF-1.5\n" + std::string(test::kCatalogAndPages) + container +
                                        "{{xref_stream 99 /Root 1 0 R}}{{startxref}}\n%%EOF\n"));
  const auto read = doc.try_object(at_bound);
  ASSERT_TRUE(read.ok()) << read.error().fmt();
  EXPECT_EQ((*read)->as_i64(), 7);
  const auto missing = doc.try_object(past);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), Error(Error::MissingObject{past}));
}

TEST(Limits, RawStreamData) {
  // Data of 1 GiB reads under any larger limit; one byte more fails under
  // a limit of 4 GiB, which acts as 1 GiB. Two gigabytes in a child.
  const auto outcome = testkit::run_in_child(
      [] {
        std::string said;
        for (const std::uint64_t size : {kDecodeLimit, kDecodeLimit + 1}) {
          const Stream stream(Dictionary{}, base::ByteVec(static_cast<std::size_t>(size)));
          const auto raw = stream.raw_content_limited(std::uint64_t{4} << 30);
          said += raw.ok() ? "read " + std::to_string(raw->size()) : raw.error().fmt();
          said += "; ";
        }
        return said;
      },
      {120, std::uint64_t{5} << 30});
  ASSERT_TRUE(outcome.ok()) << outcome.describe();
  EXPECT_EQ(outcome.out,
            "read 1073741824; stream data could not be decoded: decoded output exceeds the limit of 1073741824 "
            "bytes; ");
}

// sections cross-reference sections chained by /Prev: the oldest lists the
// objects, the others are empty, the newest carries /Root.
std::string section_chain(int sections) {
  std::string pdf = "%PDF-1.4\n" + std::string(test::kCatalogAndPages);
  std::size_t previous = pdf.size();
  pdf += "xref\n0 3\n0000000000 65535 f\r\n" + test::template_detail::pad10(pdf.find("1 0 obj")) + " 00000 n\r\n" +
         test::template_detail::pad10(pdf.find("2 0 obj")) + " 00000 n\r\ntrailer\n<< /Size 3 >>\n";
  for (int k = 1; k < sections; ++k) {
    const std::size_t here = pdf.size();
    pdf += "xref\ntrailer\n<< " + std::string(k + 1 == sections ? "/Size 3 /Root 1 0 R " : "") + "/Prev " +
           std::to_string(previous) + " >>\n";
    previous = here;
  }
  return pdf + "startxref\n" + std::to_string(previous) + "\n%%EOF\n";
}

TEST(Limits, CrossReferenceSections) {
  static_assert(kMaxXrefSections == 10000);
  const Document within = load_ok(section_chain(10000));
  EXPECT_TRUE(within.warnings().empty());
  EXPECT_EQ(within.xref_offsets().size(), 10000u);
  // One more: the oldest, which lists the objects, is not read; the chain
  // stops with a warning and the repair finds the objects.
  const Document past = load_ok(section_chain(10001));
  EXPECT_THAT(past.warnings(), Contains(HasSubstr("cross-reference chain loops at offset")));
  EXPECT_THAT(past.warnings(), Contains(HasSubstr("rebuilt cross-reference index")));
  EXPECT_EQ(past.object(2)->as_dict()->get_i64("Count"), 0);
}

}  // namespace
}  // namespace vl::cos
