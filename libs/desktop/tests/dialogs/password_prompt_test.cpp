// The password prompt on its own: what is typed reaches the one who asked
// only through Open or Enter, Cancel hands on none, the last try's error
// shows, a retry starts with an empty field, and the field has the
// keyboard whenever the prompt asks, without being clicked.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/requests/prompts.hpp"
#include "dialogs/password/password_prompt.hpp"
#include "support/unit_harness.hpp"

namespace vl::desktop {
namespace {

using test::UnitHarness;

class PasswordPromptTest : public ::testing::Test {
 protected:
  void SetUp() override { prompt = h.add<PasswordPrompt>(); }

  void ask(std::string name, std::optional<std::string> error = std::nullopt) {
    ASSERT_TRUE(h.ask(AskPassword{std::move(name), std::move(error), [this](Ctx&, std::optional<std::string> typed) {
                                    answers.push_back(std::move(typed));
                                  }}));
    h.settle();
  }
  std::optional<a11y::NodeId> node(const std::string& role, const std::string& label) const {
    for (const auto& [id, each] : h.tree().nodes) {
      if (each.role == role && each.label == label) return id;
    }
    return std::nullopt;
  }
  void type(const std::string& text) {
    const auto field = node("TextInput", "Password");
    ASSERT_TRUE(field) << "no password field";
    h.send({shell::WidgetAction{shell::WidgetActionKind::Focus, *field}});
    h.send({shell::TextEvent{text}});
  }
  void click(const std::string& label) {
    const auto button = node("Button", label);
    ASSERT_TRUE(button) << "no button " << label;
    h.send({shell::WidgetAction{shell::WidgetActionKind::Click, *button}});
  }
  bool reported_waiting() {
    nlohmann::json state;
    prompt->state(state, h.ctx());
    return state.at("password_prompt").get<bool>();
  }

  UnitHarness h;
  PasswordPrompt* prompt = nullptr;
  std::vector<std::optional<std::string>> answers;
};

TEST_F(PasswordPromptTest, OkHandsOnWhatWasTypedOnceAndARetryStartsEmptyWithTheError) {
  ASSERT_NE(prompt, nullptr);
  EXPECT_FALSE(reported_waiting());
  ask("locked.pdf");
  EXPECT_TRUE(reported_waiting());
  EXPECT_TRUE(node("Label", "\u201clocked.pdf\u201d is protected. Enter a password to open it."));
  type("s3cret");
  EXPECT_TRUE(answers.empty()) << "typing alone answered";
  click("Open");
  ASSERT_EQ(answers, (std::vector<std::optional<std::string>>{std::string("s3cret")}));
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_FALSE(node("Button", "Open"));

  // The field keeps no value in the accessibility tree, so OK straight
  // away shows what the retry starts with.
  ask("locked.pdf", "Incorrect password. Try again.");
  EXPECT_TRUE(node("Label", "Incorrect password. Try again."));
  EXPECT_EQ(prompt->error(), "Incorrect password. Try again.");
  click("Open");
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers.back(), std::string());

  ask("locked.pdf");
  EXPECT_EQ(prompt->error(), std::nullopt);
  click("Cancel");
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers.back(), std::nullopt);
  EXPECT_FALSE(reported_waiting());
}

TEST_F(PasswordPromptTest, ALaterAskReplacesTheWaitingOneAndADropAnswersNobody) {
  ask("first.pdf");
  ask("second.pdf");
  EXPECT_FALSE(node("Label", "\u201cfirst.pdf\u201d is protected. Enter a password to open it."));
  EXPECT_TRUE(node("Label", "\u201csecond.pdf\u201d is protected. Enter a password to open it."));
  ASSERT_TRUE(h.ask(DropPasswordPrompt{}));
  h.settle();
  EXPECT_FALSE(prompt->waiting(h.ctx()));
  EXPECT_FALSE(node("Button", "Open"));
  // An answer with nothing waiting reaches no one.
  prompt->answer(h.ctx(), std::string("late"));
  EXPECT_TRUE(answers.empty());
}

TEST_F(PasswordPromptTest, TypingGoesIntoTheFieldWhenItAsksAndAgainAfterAWrongPassword) {
  ask("locked.pdf");
  h.frame();
  // No click and no focus: the keys go into the field, Enter answers.
  h.send({shell::TextEvent{"wrong"}});
  h.press(shell::Key::Enter);
  ASSERT_EQ(answers, (std::vector<std::optional<std::string>>{std::string("wrong")}));
  ask("locked.pdf", "Incorrect password. Try again.");
  h.frame();
  h.send({shell::TextEvent{"right"}});
  h.press(shell::Key::Enter);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers.back(), std::string("right"));
}

}  // namespace
}  // namespace vl::desktop
