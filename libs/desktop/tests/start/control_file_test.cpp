#include "desktop/start/control_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "testkit/scratch_dir.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vl::desktop {
namespace {

using Folder = testkit::ScratchDir;

std::string read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ControlFile, WrittenCompactWithoutLineFeedAndPrivate) {
  Folder folder;
  const std::string path = (folder.path() / "c.json").string();
  const std::string token = "0123456789abcdef0123456789abcdef";
  ASSERT_TRUE(write_control_file(path, 4242, token).ok());
  EXPECT_EQ(read(path), "{\"pid\":" + std::to_string(::getpid()) + ",\"port\":4242,\"token\":\"" + token + "\"}");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Replaced by a later write; no temporary copy stays behind.
  ASSERT_TRUE(write_control_file(path, 7, token).ok());
  EXPECT_NE(read(path).find("\"port\":7,"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(ControlFile, FailuresStopTheStartWithTheHint) {
  Folder folder;
  const std::string missing = (folder.path() / "no" / "c.json").string();
  const auto failed = start_control_channel(missing, std::pair<std::string, std::uint16_t>{"t", 1});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "--control " + missing +
                                ": No such file or directory. Use a control file in a folder only you can write, "
                                "such as ~/.vellarin-control.json");
  EXPECT_EQ(write_control_file("/", 1, "t").error(), "not a file name");
  EXPECT_EQ(write_control_file((folder.path() / "..").string(), 1, "t").error(), "not a file name");
  const auto server_failed = start_control_channel("c.json", base::err(std::string("bind failed")));
  EXPECT_EQ(server_failed.error(),
            "--control c.json: bind failed. Use a control file in a folder only you can write, "
            "such as ~/.vellarin-control.json");
}

}  // namespace
}  // namespace vl::desktop
