/*
 * Checks when the shell asks an application to save, using a clock the test moves by hand. Counter
 * stores its running number of saves and MemoryStorage counts flushes, so each save can be told
 * apart and matched with its flush.
 */
#include "shell/storage.hpp"

#include <gtest/gtest.h>

#include <map>

#include "shell/test_shell.hpp"

namespace vl::shell {
namespace {

class MemoryStorage : public Storage {
 public:
  std::optional<std::string> get_string(std::string_view key) const override {
    const auto found = values.find(std::string(key));
    return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
  }
  void set_string(std::string_view key, std::string value) override { values[std::string(key)] = std::move(value); }
  void flush() override { ++flushes; }
  std::map<std::string, std::string> values;
  int flushes = 0;
};

class Counter : public Application {
 public:
  void frame(Context&) override {}
  void save(Storage& storage) override { storage.set_string("count", std::to_string(++saves)); }
  int saves = 0;
};

TEST(Storage, ApplicationSavesEveryThirtySecondsEvenWhenIdleAndAtTheEnd) {
  TestShell shell;
  auto storage = std::make_shared<MemoryStorage>();
  shell.set_storage(storage);
  Counter app;
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(app.saves, 0);
  // 29 seconds is short of the interval; the next 1.5 make 30.5 and pass it.
  shell.advance(29);
  EXPECT_FALSE(shell.frame_due());
  shell.advance(1.5);
  // The idle window wakes for its save.
  EXPECT_TRUE(shell.frame_due());
  shell.pump_until_idle(app);
  EXPECT_EQ(app.saves, 1);
  EXPECT_EQ(storage->flushes, 1);
  // A frame drawn 10 seconds after the last save does not save again: the interval counts from
  // that save.
  shell.advance(10);
  shell.request_repaint();
  shell.pump_until_idle(app);
  EXPECT_EQ(app.saves, 1);
  // Saves at once, whatever time is left, and flushes too.
  shell.save_now(app);
  EXPECT_EQ(storage->values.at("count"), "2");
  EXPECT_EQ(storage->flushes, 2);
}

}  // namespace
}  // namespace vl::shell
