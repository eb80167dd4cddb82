#include "desktop/single_instance.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include "testkit/scratch_dir.hpp"

namespace vl::desktop {
namespace {

using Folder = testkit::ScratchDir;

TEST(SingleInstance, SocketNames) {
  const std::pair<const char*, const char*> rows[] = {
      {"", "instance.sock"},
      {"Console", "instance-Console.sock"},
      {"RDP-Tcp#3", "instance-RDP-Tcp3.sock"},
      {":99", "instance-99.sock"},
      {"c2", "instance-c2.sock"},
      {"abcdefghijklmnopqrstuvwxyz0123456789", "instance-abcdefghijklmnopqrstuvwxyz012345.sock"},
  };
  for (const auto& [session, name] : rows) EXPECT_EQ(instance_socket_name(session), name) << session;
}

TEST(SingleInstance, OpenRequests) {
  EXPECT_EQ(open_request_line({"/a b.pdf", "/c\\\"d.pdf"}), "{\"open\":[\"/a b.pdf\",\"/c\\\\\\\"d.pdf\"]}\n");
  EXPECT_EQ(parse_open_request("{\"open\":[\"/a\",\"/b\"],\"x\":1}\n"), (std::vector<std::string>{"/a", "/b"}));
  for (const char* bad : {"{\"open\": []}", "{\"open\": [\"a\", 1]}", "{\"files\": [\"a\"]}", "[\"a\"]", "open"}) {
    EXPECT_FALSE(parse_open_request(bad)) << bad;
  }
}

TEST(SingleInstance, FolderMustBeOwnedAndClosedToOthers) {
  Folder base;
  std::filesystem::create_directories(base.path());
  const std::filesystem::path made = base.path() / "made";
  ASSERT_TRUE(secure_folder(made).ok());
  struct stat info {};
  ASSERT_EQ(::stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const std::filesystem::path open = base.path() / "open";
  ::mkdir(open.c_str(), 0777);
  ::chmod(open.c_str(), 0777);
  EXPECT_EQ(secure_folder(open).error(), open.string() + " is open to other users");
  const std::filesystem::path link = base.path() / "link";
  std::filesystem::create_directory_symlink(made, link);
  EXPECT_EQ(secure_folder(link).error(), link.string() + " is a symbolic link");
  // A socket in a folder that others can enter is not used.
  EXPECT_EQ(hand_off_files(open / "instance.sock", {"/a.pdf"}, true).outcome, HandOff::Alone);
}

TEST(SingleInstance, SecondStartHandsItsFilesToTheFirst) {
  Folder base;
  std::filesystem::create_directories(base.path());
  const std::filesystem::path socket = base.path() / "Vellarin" / "instance.sock";
  const InstanceStart first = hand_off_files(socket, {}, false);
  ASSERT_EQ(first.outcome, HandOff::Listening);
  int wakes = 0;
  first.inbox->set_wake([&wakes] { ++wakes; });
  struct stat info {};
  ASSERT_EQ(::stat(socket.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(hand_off_files(socket, {"/x/a.pdf", "/x/b.pdf"}, true).outcome, HandOff::HandedOver);
  EXPECT_EQ(hand_off_files(socket, {"/x/c.pdf"}, true).outcome, HandOff::HandedOver);
  EXPECT_EQ(first.inbox->take(), (std::vector<std::string>{"/x/a.pdf", "/x/b.pdf", "/x/c.pdf"}));
  EXPECT_EQ(wakes, 2);
  // Without files, or with --new-window, a start keeps its own window.
  EXPECT_EQ(hand_off_files(socket, {"/x/d.pdf"}, false).outcome, HandOff::Alone);
}

TEST(SingleInstance, StaleSocketIsReplaced) {
  Folder base;
  const std::filesystem::path folder = base.path() / "Vellarin";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  const std::filesystem::path socket = folder / "instance.sock";
  {
    std::FILE* f = std::fopen(socket.c_str(), "w");
    std::fclose(f);
  }
  EXPECT_EQ(hand_off_files(socket, {"/a.pdf"}, true).outcome, HandOff::Listening);
}

TEST(SingleInstance, RelativePathsTravelAbsolute) {
  const std::vector<std::string> texts = absolute_path_texts({"a.pdf", "/b/../c.pdf", ""});
  EXPECT_EQ(texts[0], (std::filesystem::current_path() / "a.pdf").string());
  EXPECT_EQ(texts[1], "/c.pdf");
  EXPECT_EQ(texts[2], "");
}

}  // namespace
}  // namespace vl::desktop
