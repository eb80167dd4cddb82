// Addresses from a document: refused ones become a notice, the others wait
// for the link prompt, and only a yes there hands one to the opener.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "desktop/canvas/page_overlays.hpp"
#include "desktop/core/app.hpp"
#include "desktop/requests/prompts.hpp"
#include "desktop/units/units.hpp"
#include "dialogs/link_confirm/link_confirm_prompt.hpp"
#include "shell/test_shell.hpp"
#include "support/open_save.hpp"
#include "support/whole_app.hpp"
#include "testkit/corpus.hpp"
#include "widget_lookup.hpp"

namespace vl::desktop {
namespace {

// Tests run the whole app with the prompt's opener swapped for a lambda that notes each address,
// so no outside program starts. A test sends an address in as a ConfirmAddress request, pumps
// frames until the prompt shows, clicks one of its buttons by label and then reads what was
// opened.
class LinkPrompt : public test::WholeApp {
 protected:
  void SetUp() override {
    // The lambda reads `fail_open` when it is called, so a test may set the flag after SetUp. The
    // address is noted before the outcome is chosen, which means a failed open still shows up in
    // `opened`.
    prompt().set_opener([this](const std::string& address) {
      opened.push_back(address);
      return fail_open ? base::Status<std::string>(base::err(std::string("xdg-open didn't start: gone")))
                       : base::ok_status<std::string>();
    });
  }
  // An address a document asks to open.
  void open_link(std::string address, LinkSource source) {
    app.ctx().requests().ask(app.ctx(), ConfirmAddress{std::move(address), source});
  }
  LinkConfirmPrompt& prompt() { return app.unit<LinkConfirmPrompt>(); }

  std::vector<std::string> opened;
  bool fail_open = false;
};

TEST_F(LinkPrompt, AnAddressThatIsNeitherWebNorMailIsRefusedWithANotice) {
  open_link("javascript:alert(1)", LinkSource::Link);
  // No frame has run yet: the refusal and its notice come from the request itself.
  EXPECT_FALSE(prompt().pending());
  ASSERT_TRUE(app.notice());
  // `rfind(prefix, 0) == 0` holds only when the text starts with the prefix; what follows the
  // colon is left open here.
  EXPECT_EQ(app.notice()->text.rfind("A link in this document tried to open an address Vellarin won't open: ", 0), 0u)
      << app.notice()->text;
  pump();
  EXPECT_FALSE(button(app, "Open link"));
  EXPECT_TRUE(opened.empty());
}

// A mail address that asks its program too much gets the short notice;
// every other refusal adds what does open.
TEST_F(LinkPrompt, ARefusalSaysWhatOpensUnlessTheMailAsksTooMuch) {
  constexpr std::string_view kWhatOpens = " Only web (http, https) and email (mailto) links open from documents.";
  // The third row has no scheme and the fourth is empty, and both count as addresses that don't
  // open. The last two rows are mail addresses refused for their fields; the C++ escape in the
  // last one yields a single backslash.
  const struct {
    const char* address;
    bool says_what_opens;
  } rows[] = {
      {"javascript:alert(1)", true},
      {"file:///etc/passwd", true},
      {"example.com", true},
      {"", true},
      {"mailto:a@b.c?attach=/etc/passwd", false},
      {"mailto:a@b.c?subject=C:\\x41", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.address);
    open_link(row.address, LinkSource::Button);
    ASSERT_TRUE(app.notice());
    const std::string& text = app.notice()->text;
    EXPECT_EQ(text.rfind("A button in this document tried to open an address Vellarin won't open: ", 0), 0u) << text;
    // Both sides are bools, so a row marked false fails if the sentence does appear.
    EXPECT_EQ(text.ends_with(kWhatOpens), row.says_what_opens) << text;
    EXPECT_TRUE(text.ends_with(".")) << text;
  }
}

TEST_F(LinkPrompt, AWebAddressOpensOnlyAfterYesAndASecondOneWaitingIsDropped) {
  // The spaces around the address are gone by the time it is pending, as the comparison below
  // shows.
  open_link("  https://example.org/a?b=1 ", LinkSource::Link);
  open_link("https://other.example/", LinkSource::Script);  // one is already waiting
  ASSERT_TRUE(prompt().pending());
  EXPECT_EQ(prompt().pending()->address, "https://example.org/a?b=1");
  pump();
  EXPECT_TRUE(shows_label(app, "Open this web page?"));
  EXPECT_TRUE(shows_label(app, "A link in this document wants to open this address in your browser:"));
  EXPECT_TRUE(shows_label(app, "example.org"));
  click("Cancel");
  // The second address was dropped, not queued: otherwise it would be pending now that the first
  // is answered.
  EXPECT_FALSE(prompt().pending());
  EXPECT_TRUE(opened.empty());

  // A cancelled address may be asked about again.
  open_link("https://example.org/a?b=1", LinkSource::Link);
  pump();
  click("Open link");
  // Comparing the whole list also shows that neither the cancelled request nor the dropped one
  // reached the opener.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b=1"}));
  EXPECT_FALSE(prompt().pending());
}

TEST_F(LinkPrompt, AMailAddressInCapitalsAsksToWriteAndAFailedOpenerSaysSo) {
  fail_open = true;
  // The scheme is matched whatever its case, yet the opener gets the address with its capitals
  // kept.
  open_link("MAILTO:someone@example.org", LinkSource::Button);
  pump();
  EXPECT_TRUE(shows_label(app, "Write this email?"));
  EXPECT_TRUE(shows_label(app, "A button in this document wants to open your email app with this address:"));
  click("Open email app");
  EXPECT_EQ(opened, (std::vector<std::string>{"MAILTO:someone@example.org"}));
  ASSERT_TRUE(app.notice());
  // The opener's error text becomes the notice word for word.
  EXPECT_EQ(app.notice()->text, "xdg-open didn't start: gone");
}

TEST_F(LinkPrompt, AClickOnAWebLinkOfAPageAsksFirst) {
  const auto file = testkit::corpus_dir() / "pypdf__libre-office-link.pdf";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus";
  test::open_file(app, file.string());
  pump();
  const DocView& view = *app.active_view();
  const engine::Document& document = *app.engine().document(view.id);
  const auto uri = std::find_if(document.view().links.begin(), document.view().links.end(), [](const auto& link) {
    return std::holds_alternative<render::inspect::link::Uri>(link.action);
  });
  ASSERT_NE(uri, document.view().links.end());
  ASSERT_FALSE(view.placements.empty());
  const auto& [page, placement] = view.placements.front();
  // The click is worked out from the first placement, so the link has to be on that page for the
  // rectangle to land on it.
  ASSERT_EQ(page, uri->page);
  const canvas::Rect at = canvas::pdf_rect_to_screen(placement, document.view().pages[page], uri->rect);
  const float x = (at[0] + at[2]) / 2, y = (at[1] + at[3]) / 2;
  // Move, press and release each get their own pump, so the pointer is already over the link when
  // the button goes down.
  shell.send({shell::PointerMoved{x, y}});
  pump();
  shell.send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, true, {}}});
  pump();
  shell.send({shell::PointerButtonEvent{x, y, shell::PointerButton::Primary, false, {}}});
  pump();
  ASSERT_TRUE(prompt().pending());
  EXPECT_EQ(prompt().pending()->address, std::get<render::inspect::link::Uri>(uri->action).uri);
  EXPECT_TRUE(button(app, "Open link"));
  EXPECT_TRUE(opened.empty());  // nothing opens before the answer
  click("Cancel");
  EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace vl::desktop
