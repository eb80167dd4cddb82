#include "platform/system_opener.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "testkit/fake_programs.hpp"

namespace vl::platform {
namespace {

// What the fake opener was given, one argument a line, once it ended.
std::string recorded(const std::filesystem::path& done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(done) && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::ifstream in(done.parent_path() / "args");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SystemOpener, TheAddressIsOneArgumentThatNoShellReads) {
  const testkit::FakePrograms fakes;
  const std::filesystem::path dir = fakes.folder();
  fakes.install("xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + (dir / "args").string() +
                                "'; done; touch '" + (dir / "done").string() + "'");
  struct Case {
    const char* address;
  };
  // Each would run a command or split into several arguments through a shell.
  const Case cases[] = {
      {"https://example.org/a b?q=1;touch${IFS}HACKED"},
      {"mailto:x@example.org?subject=$(touch HACKED)`touch HACKED`|touch HACKED"},
      {"--help"},  // the operand as given, never read as an option
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir / "args");
    std::filesystem::remove(dir / "done");
    ASSERT_TRUE(open_with_system(c.address).ok()) << c.address;
    EXPECT_EQ(recorded(dir / "done"), std::string(c.address) + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "HACKED"));
  EXPECT_FALSE(std::filesystem::exists("HACKED"));
}

TEST(SystemOpener, AnOpenerThatIsNotThereSaysSo) {
  const auto opened = open_with_system("https://example.org", "vellarin-no-such-opener");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "vellarin-no-such-opener didn't start: No such file or directory");
}

}  // namespace
}  // namespace vl::platform
