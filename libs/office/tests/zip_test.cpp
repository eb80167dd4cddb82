/*
 * Checks the archive writer at two levels. The header tests read fields at fixed offsets, going
 * from the end record to the central directory and from there to each local header, so a wrong
 * offset or size shows up as a missing signature. The peer test then lets unzip and Python judge a
 * whole archive, where they are installed. In these tests entries are added first and finish comes
 * last, handing over the bytes.
 */
#include "office/zip.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "testkit/peer_tool.hpp"
#include "testkit/scratch_dir.hpp"

namespace vl::office::zip {
namespace {

// ZIP fields are little-endian: the bytes 50 4B 05 06 read as 0x06054b50 through u32. Neither
// helper checks bounds, so the caller must know that the whole field lies inside the archive.
std::uint32_t u16(const base::ByteVec& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(const base::ByteVec& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

base::ByteSpan bytes_of(std::string_view text) { return base::as_bytes(text); }

TEST(ZipWriter, AnEmptyArchiveIsTheEndRecordAlone) {
  const base::ByteVec archive = ZipWriter().finish();
  // An end record without an archive comment takes 22 bytes, so a stray header of another kind
  // would make the archive longer.
  ASSERT_EQ(archive.size(), 22u);
  EXPECT_EQ(u32(archive, 0), 0x06054b50u);
  EXPECT_EQ(u16(archive, 10), 0u);  // entries
  EXPECT_EQ(u32(archive, 12), 0u);  // directory size
  EXPECT_EQ(u32(archive, 16), 0u);  // directory offset
}

TEST(ZipWriter, HeadersDescribeEachEntryInOrder) {
  // The long run of one letter guarantees that deflate shrinks this entry, which the size
  // comparison further down relies on.
  const std::string xml = "<?xml version=\"1.0\"?><a>" + std::string(2000, 'x') + "</a>";
  const std::string picture = "\x89PNG not really";
  // A \x escape takes in all hex digits that follow it. Here "t" and "." end the escapes; a letter
  // from a to f in their place would become part of the number.
  const std::string name = "media/\xC3\xA9t\xC3\xA9.png";  // non-ASCII, UTF-8
  ZipWriter writer;
  ASSERT_TRUE(writer.add("[Content_Types].xml", bytes_of(xml), true).ok());
  ASSERT_TRUE(writer.add(name, bytes_of(picture), false).ok());
  ASSERT_TRUE(writer.add("empty.xml", {}, true).ok());
  const base::ByteVec archive = std::move(writer).finish();

  // The end record can be found by counting back 22 bytes only because no archive comment follows
  // it.
  const std::size_t end = archive.size() - 22;
  ASSERT_EQ(u32(archive, end), 0x06054b50u);
  EXPECT_EQ(u16(archive, end + 8), 3u);
  // The directory's offset plus its size must land exactly on the end record, with no gap or
  // overlap.
  std::size_t at = u32(archive, end + 16);
  EXPECT_EQ(at + u32(archive, end + 12), end);
  struct Expected {
    std::string name;
    std::string data;
    std::uint32_t method;
  } const expected[] = {{"[Content_Types].xml", xml, 8}, {name, picture, 0}, {"empty.xml", "", 8}};
  for (const Expected& e : expected) {
    ASSERT_EQ(u32(archive, at), 0x02014b50u) << e.name;
    EXPECT_EQ(u16(archive, at + 8), 0x0800u);  // UTF-8 name
    EXPECT_EQ(u16(archive, at + 10), e.method);
    EXPECT_EQ(u16(archive, at + 12), 0u);
    // A DOS date packs years since 1980, month and day: 0x0021 is 0, 1, 1, the first of January
    // 1980. With the zero time above, the headers do not depend on the clock.
    EXPECT_EQ(u16(archive, at + 14), 0x0021u);
    const std::uint32_t crc = u32(archive, at + 16);
    // The leading :: selects zlib's crc32, an independent check. The unqualified call below passes
    // a byte span to the project's own function.
    EXPECT_EQ(crc, ::crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    EXPECT_EQ(crc, crc32(bytes_of(e.data)));
    const std::uint32_t stored = u32(archive, at + 20);
    EXPECT_EQ(u32(archive, at + 24), e.data.size());
    const std::size_t name_size = u16(archive, at + 28);
    // The fixed part of a directory header is 46 bytes and the name follows it directly.
    EXPECT_EQ(std::string(archive.begin() + at + 46, archive.begin() + at + 46 + name_size), e.name);
    // The local header the directory points at says the same.
    const std::size_t local = u32(archive, at + 42);
    ASSERT_EQ(u32(archive, local), 0x04034b50u);
    EXPECT_EQ(u16(archive, local + 6), 0x0800u);
    EXPECT_EQ(u16(archive, local + 8), e.method);
    EXPECT_EQ(u32(archive, local + 14), crc);
    EXPECT_EQ(u32(archive, local + 18), stored);
    // A local header is 30 bytes plus the name. An extra field would shift the data and break the
    // comparison of the stored entry.
    const std::size_t data_at = local + 30 + name_size;
    if (e.method == 0) {
      EXPECT_EQ(stored, e.data.size());
      EXPECT_EQ(std::string(archive.begin() + data_at, archive.begin() + data_at + stored), e.data);
    } else if (e.data.empty()) {
      EXPECT_EQ(stored, 2u);  // the empty raw-deflate stream
    } else {
      EXPECT_LT(stored, e.data.size());
    }
    // Steps to the next directory header, assuming no extra field and no entry comment; the
    // signature check at the top of the loop would catch either.
    at += 46 + name_size;
  }
}

TEST(ZipWriter, EqualInputsGiveEqualArchives) {
  const auto make = [] {
    ZipWriter writer;
    // EXPECT is used because ASSERT returns without a value, which does not compile in a lambda
    // that returns the archive.
    EXPECT_TRUE(writer.add("a.xml", bytes_of("<a/>"), true).ok());
    return std::move(writer).finish();
  };
  EXPECT_EQ(make(), make());
}

// The count is a 16-bit field: the entry after the 65535th is refused,
// and the archive stays whole.
TEST(ZipWriter, RefusesAnEntryPastTheCountField) {
  ZipWriter writer;
  // Empty, uncompressed entries with distinct names keep this many additions small.
  for (std::uint32_t i = 0; i < kMaxEntries; ++i) ASSERT_TRUE(writer.add("e" + std::to_string(i), {}, false).ok());
  const auto refused = writer.add("one-more", {}, false);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "a ZIP archive holds at most 65535 entries");
  const base::ByteVec archive = std::move(writer).finish();
  EXPECT_EQ(u16(archive, archive.size() - 22 + 10), kMaxEntries);
}

// unzip and Python's zipfile read every entry back, CRCs checked.
TEST(ZipWriter, PeerToolsReadTheArchive) {
  std::string large;
  // The product peaks at 199999 * 7919 = 1583792081, which fits a 32-bit int. Beyond about 271000
  // rounds it would overflow.
  for (int i = 0; i < 200000; ++i) large += std::to_string(i * 7919 % 10007) + ",";
  ZipWriter writer;
  ASSERT_TRUE(writer.add("[Content_Types].xml", bytes_of("<Types/>"), true).ok());
  ASSERT_TRUE(writer.add("xl/large.xml", bytes_of(large), true).ok());
  ASSERT_TRUE(writer.add("media/\xC3\xA9.bin", bytes_of(std::string(5000, '\x01')), false).ok());
  const base::ByteVec archive = std::move(writer).finish();
  const testkit::ScratchDir dir;
  ASSERT_TRUE(testkit::write_file(dir / "a.zip", archive));
  if (testkit::tool_available("unzip")) {
    // unzip -t unpacks each entry in memory and compares its CRC without writing files.
    const auto tested = testkit::run_tool({"unzip", "-t", (dir / "a.zip").string()});
    EXPECT_TRUE(tested.ok()) << tested.out << tested.err;
    EXPECT_NE(tested.out.find("No errors detected"), std::string::npos) << tested.out;
  }
  if (testkit::tool_available("python3")) {
    const std::string script =
        "import sys, zipfile, zlib\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "names = [i.filename for i in z.infolist()]\n"
        "assert names[0] == '[Content_Types].xml', names\n"
        "for i in z.infolist():\n"
        "    assert zlib.crc32(z.read(i)) == i.CRC\n"
        "    assert i.date_time == (1980, 1, 1, 0, 0, 0)\n"
        "print(len(z.read('xl/large.xml')), names[2])\n";
    const auto read = testkit::run_tool({"python3", "-c", script, (dir / "a.zip").string()});
    EXPECT_TRUE(read.ok()) << read.err;
    EXPECT_EQ(read.out, std::to_string(large.size()) + " media/\xC3\xA9.bin\n");
  }
}

}  // namespace
}  // namespace vl::office::zip
