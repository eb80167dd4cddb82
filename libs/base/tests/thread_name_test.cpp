#include "base/thread_name.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace vl::base {
namespace {

TEST(ThreadName, OsFormFitsFifteenBytesAndKeepsTheEnd) {
  struct Case {
    std::string_view name;
    std::string_view os;
  };
  const Case cases[] = {
      {"vellarin-js", "vellarin-js"},                 // short enough: unchanged
      {"vellarin-render-0", "vl-render-0"},           // the product prefix shortens
      {"vellarin-render-12345", "vl-render-12345"},   // exactly 15 after shortening
      {"vellarin-desktop-theme", "vl-desktop-them"},  // still too long: cut
      {"file-picker-thread-7", "file-picker-thr"},    // another prefix: cut
      {"vellarin-\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
       "vl-\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"},
      {"abcdefghijklmn\xc3\xa9", "abcdefghijklmn"},  // never cut inside a character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(os_thread_name(c.name), c.os) << c.name;
    EXPECT_LE(os_thread_name(c.name).size(), kOsThreadNameBytes);
  }
}

TEST(ThreadName, NamesTheThreadForTheSystemAndForLogs) {
  std::string whole;
  char os[32] = {};
  std::thread([&] {
    set_thread_name("vellarin-render-3");
    whole = std::string(thread_name());
    pthread_getname_np(pthread_self(), os, sizeof os);
  }).join();
  EXPECT_EQ(whole, "vellarin-render-3");
  EXPECT_STREQ(os, "vl-render-3");
  EXPECT_EQ(thread_name(), "");  // this thread was never named
}

}  // namespace
}  // namespace vl::base
