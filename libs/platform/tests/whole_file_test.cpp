// Whole files read back exactly as written, whatever their size relative to
// the read chunks, and a pipe (no size to go by) read to its end.
#include "platform/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>
#include <vector>

#include "testkit/scratch_dir.hpp"

namespace vl::platform {
namespace {

base::ByteVec pattern(std::size_t size) {
  base::ByteVec bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return bytes;
}

TEST(WholeFile, RegularFilesReadBackExactly) {
  const testkit::ScratchDir dir;
  const std::vector<std::size_t> sizes = {
      0,       // empty: the first read finds the end
      1,       // smaller than any chunk
      65536,   // exactly one chunk: the end is found past a full buffer
      65537,   // one byte into a second chunk
      300001,  // several chunks, uneven
  };
  for (const std::size_t size : sizes) {
    const base::ByteVec bytes = pattern(size);
    ASSERT_TRUE(write_whole_file(dir / "f.bin", bytes).ok());
    const auto read = read_whole_file(dir / "f.bin");
    ASSERT_TRUE(read.ok()) << size;
    EXPECT_EQ(**read, bytes) << size;
  }
}

TEST(WholeFile, APipeIsReadToItsEnd) {
  const testkit::ScratchDir dir;
  const auto fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const base::ByteVec bytes = pattern(200000);
  std::thread writer([&] {
    std::ofstream out(fifo, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  });
  const auto read = read_whole_file(fifo);
  writer.join();
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(**read, bytes);
}

TEST(WholeFile, AMissingFileGivesTheSystemsText) {
  const testkit::ScratchDir dir;
  const auto read = read_whole_file(dir / "missing");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error(), "No such file or directory");
}

}  // namespace
}  // namespace vl::platform
