// A desktop App in a TestShell with the automation channel attached: calls
// a method as a connection would and draws frames until it is answered.
#pragma once

#include <gtest/gtest.h>

#include "desktop/control/pump.hpp"
#include "desktop/core/app.hpp"
#include "desktop/units/units.hpp"
#include "shell/test_shell.hpp"

namespace vl::desktop::test {

using control::Json;

class ControlFixture : public ::testing::Test {
 protected:
  ControlFixture() { channel_ = control::enable_control(app_, shell_); }

  // The answer after drawing every frame that is due.
  control::Answer call(const std::string& method, Json params = nullptr) {
    const auto slot = channel_->submit(method, std::move(params));
    shell_.pump_until_idle(app_);
    auto answer = slot->wait(std::chrono::milliseconds(0));
    if (!answer) return base::err(std::string("no answer"));
    return std::move(*answer);
  }
  Json ok(const std::string& method, Json params = nullptr) {
    control::Answer answer = call(method, std::move(params));
    EXPECT_TRUE(answer.ok()) << method << ": " << (answer.ok() ? "" : answer.error());
    return answer.ok() ? answer.value() : Json();
  }
  std::string error(const std::string& method, Json params = nullptr) {
    control::Answer answer = call(method, std::move(params));
    EXPECT_FALSE(answer.ok()) << method;
    return answer.ok() ? std::string() : answer.error();
  }

  shell::TestShell shell_;
  App app_{register_units};
  std::shared_ptr<control::Channel> channel_;
};

}  // namespace vl::desktop::test
