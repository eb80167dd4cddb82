// A channel outlives its app: once the app that quit has gone, its
// requests are answered that the app has closed, and an app started after
// it in the same process answers them through the same channel.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "desktop/control/pump.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"

namespace vl::desktop::control {
namespace {

TEST(ChannelReopen, AnAppStartedAfterAQuitAnswersOnTheSameChannel) {
  auto shell = std::make_unique<shell::TestShell>();
  auto app = std::make_unique<App>(register_units);
  const std::shared_ptr<Channel> channel = enable_control(*app, *shell);
  const auto quit = channel->submit("ui.quit", nullptr);
  shell->pump_until_idle(*app);
  const auto quitting = quit->wait(std::chrono::milliseconds(0));
  ASSERT_TRUE(quitting && quitting->ok());
  EXPECT_EQ(quitting->value()["quitting"], true);
  EXPECT_TRUE(shell->closed());

  app.reset();
  shell.reset();
  const auto gone = channel->submit("ui.state", nullptr)->wait(std::chrono::milliseconds(0));
  ASSERT_TRUE(gone);
  ASSERT_FALSE(gone->ok());
  EXPECT_EQ(gone->error(), "the app has closed");

  shell = std::make_unique<shell::TestShell>();
  app = std::make_unique<App>(register_units);
  reenable_control(*app, *shell, channel);
  const auto state = channel->submit("ui.state", nullptr);
  shell->pump_until_idle(*app);
  const auto answer = state->wait(std::chrono::milliseconds(0));
  ASSERT_TRUE(answer);
  ASSERT_TRUE(answer->ok()) << answer->error();
  EXPECT_TRUE(answer->value()["documents"].empty());
  EXPECT_FALSE(shell->closed());
}

}  // namespace
}  // namespace vl::desktop::control
