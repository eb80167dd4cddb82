/*
 * Exercises address handling in three layers: the parser that splits an address and normalises its
 * host, the check that accepts an address or gives a reason to refuse it, and the host lookup that
 * flags foreign and mixed scripts. Each layer is driven by a table of addresses and expected
 * results. An absent optional means a failed parse in the parser's table but an accepted address
 * in the check's table. Two small string builders supply the inputs that depend on an exact length
 * or depth of percent-encoding.
 */
#include "engine/links.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "links/web_url.hpp"

namespace vl::engine::links {
namespace {

// Hosts as Node 20's WHATWG URL gives them (url.hostname); nullopt where it
// throws.
TEST(WebUrl, HostsAgreeWithTheUrlStandard) {
  struct Case {
    const char* address;
    std::optional<std::string> host;
  };
  const Case cases[] = {
      {"http://0x7f.1/", "127.0.0.1"},
      {"http://0300.0250.0.1/", "192.168.0.1"},
      {"http://4294967295/", "255.255.255.255"},
      {"http://4294967296/", std::nullopt},
      {"http://1.2.3.4.5/", std::nullopt},
      {"http://256.1/", std::nullopt},
      {"http://1.2.3.09/", std::nullopt},
      {"http://0x100000000/", std::nullopt},
      {"http://x.0x/", std::nullopt},
      {"http://x.09/", std::nullopt},
      {"http://[::1]/", "[::1]"},
      {"http://[::1]:8080/", "[::1]"},
      {"http://[1:0:0:0:0:0:0:1]/", "[1::1]"},
      {"http://[2001:db8:0:0:1:0:0:1]/", "[2001:db8::1:0:0:1]"},
      {"http://[::ffff:192.168.0.1]/", "[::ffff:c0a8:1]"},
      {"http://[::1.2.3.4]/", "[::102:304]"},
      {"http://[1::2::3]/", std::nullopt},
      {"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
      {"http://[::1]x/", std::nullopt},
      {"https://a@b@example.com/x", "example.com"},
      {"https://EXAMPLE.com", "example.com"},
      {"http://ex%41mple.com/", "example.com"},
      {"http:\\\\example.com\\x", "example.com"},
      {"http://example.com:/", "example.com"},
      {"http://a..b/", "a..b"},
      {"http://.example.com/", ".example.com"},
      {"http://example.com./", "example.com."},
      {"http://-x-.com/", "-x-.com"},
      {"http://ab--cd.com/", "ab--cd.com"},
      {"http://exa mple.com/", std::nullopt},
      {"http://example.com:65536/", std::nullopt},
      {"http://example.com:80a/", std::nullopt},
      {"http://user:pass@/", std::nullopt},
      {"http://:80/", std::nullopt},
      {"http://ex<ample.com/", std::nullopt},
      {"http://ex%3Cample.com/", std::nullopt},
      {"http://%zz.com/", std::nullopt},
      {"http://%ff.com/", std::nullopt},
      {"http://xn--zz/", std::nullopt},
      {"http://a\u200Db.com/", std::nullopt},
      {"http://m\u00FCnchen.de/", "xn--mnchen-3ya.de"},
      {"http://fa\u00DF.de/", "xn--fa-hia.de"},
      {"http://\u65E5\u672C\u8A9E.jp/", "xn--wgv71a119e.jp"},
      {"http://\u0430\u0440\u0440le.com/", "xn--le-6kc8da.com"},
      {"mailto://a b/", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<web_url::Parsed> parsed = web_url::parse(c.address);
    // No host is expected here, so the parse as a whole must fail; a result without a host would
    // not do.
    if (!c.host) {
      EXPECT_FALSE(parsed.has_value()) << c.address;
      continue;
    }
    // Ends the test before the next line could dereference an empty result.
    ASSERT_TRUE(parsed.has_value()) << c.address;
    EXPECT_EQ(parsed->host, c.host) << c.address;
  }
  // An address without a host still parses. The table cannot express this, since its nullopt
  // stands for failure, so the mailto case is checked by itself.
  const std::optional<web_url::Parsed> mail = web_url::parse("mailto:joe@example.com");
  ASSERT_TRUE(mail.has_value());
  EXPECT_EQ(mail->scheme, "mailto");
  EXPECT_FALSE(mail->host.has_value());
}

// Zero times gives an empty string, so encoded(0) holds a plain "%3D". encoded(2) holds "%25253D",
// which decodes to "%253D", then "%3D", then "=": one decoding more than the count given.
std::string repeat(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Percent-encodes the "%" of text `times` more times: "a%3D" -> "a%253D".
std::string encoded(std::size_t times) { return "mailto:a@b.c?attach%" + repeat("25", times) + "3Dx"; }

TEST(CheckAddress, AcceptsOrSaysWhy) {
  struct Case {
    std::string address;
    std::optional<LinkError> error;  // nullopt: accepted
  };
  const std::string long_tail = "https://example.com/" + repeat("a", 2048 - 20);
  // Some rows break two rules and so fix the order of the checks: the address with U+200B and 2980
  // letters is reported as too long, not as holding a hidden character. Its 20 + 1 + 2980 = 3001
  // counts characters, as U+200B alone takes three bytes in UTF-8. The attachment rows show that
  // case, a longer name such as "Attachment" and spaces before "=" make no difference, while
  // "re-attach" and "_insert" are let through.
  const Case cases[] = {
      {"https://example.com/", std::nullopt},
      {"HTTPS://EXAMPLE.COM/Path", std::nullopt},
      {"http://[::1]/", std::nullopt},
      {"mailto:joe@example.com", std::nullopt},
      {"", LinkError::Empty{}},
      {" \t\n", LinkError::Empty{}},
      {long_tail, std::nullopt},
      {long_tail + "b", LinkError::TooLong{2049}},
      {"https://example.com/\u200B" + repeat("a", 2980), LinkError::TooLong{3001}},
      {"https://exa\u200Bmple.com/", LinkError::HiddenCharacters{}},
      {"https://example.com/a\tb", LinkError::HiddenCharacters{}},
      {"https://example.com/\u202Etxt", LinkError::HiddenCharacters{}},
      {"example.com", LinkError::Incomplete{}},
      {"1http://example.com", LinkError::Incomplete{}},
      {":foo", LinkError::Incomplete{}},
      {"javascript:alert(1)", LinkError::Scheme{"javascript"}},
      {"FILE:///C:/x", LinkError::Scheme{"file"}},
      {"mailto:", LinkError::Incomplete{}},
      {"http:example.com", LinkError::Incomplete{}},
      {"http://", LinkError::Incomplete{}},
      {"http://us er@example.com/", LinkError::Incomplete{}},
      {"http://example.com: 80/", LinkError::Incomplete{}},
      {"http://example.com:99999/", LinkError::Incomplete{}},
      {"mailto:a@b.c?attach=/etc/passwd", LinkError::AttachesFile{}},
      {"mailto:a@b.c?Attachment = 'x'", LinkError::AttachesFile{}},
      {"mailto:a@b.c?insertfile=x", LinkError::AttachesFile{}},
      {"mailto:a@b.c?re-attach=1", std::nullopt},
      {"mailto:a@b.c?_insert=1", std::nullopt},
      {"mailto:a@b.c?subject=%3D%3Futf-8%3FB%3Fxx%3F%3D", LinkError::EncodedText{}},
      {"mailto:a@b.c?subject=C:\\x41", LinkError::EncodedText{}},
      {"mailto:a@b.c?body=%2561ttach%253Dx", LinkError::AttachesFile{}},
      // Eight decodings reveal "=" to the ninth check; one layer more and
      // the ninth check still sees it encoded.
      {encoded(7), LinkError::AttachesFile{}},
      {encoded(8), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto checked = check_address(c.address);
    if (!c.error) {
      ASSERT_TRUE(checked.ok()) << c.address << ": " << checked.error().fmt();
      EXPECT_EQ(*checked, c.address);
    } else {
      ASSERT_FALSE(checked.ok()) << c.address;
      EXPECT_EQ(checked.error(), *c.error) << c.address << ": " << checked.error().fmt();
    }
  }
}

// Only the white space around the address goes. The capital in the host and the "%41" stay as
// typed, so decoding done for the checks must not leak into the result.
TEST(CheckAddress, GivesTheTrimmedTextUnchanged) {
  const auto checked = check_address("\t  https://Example.com/%41?q=1 \n");
  ASSERT_TRUE(checked.ok());
  EXPECT_EQ(*checked, "https://Example.com/%41?q=1");
}

TEST(CheckAddress, MessagesAsUsersReadThem) {
  EXPECT_EQ(LinkError(LinkError::TooLong{2049}).fmt(), "the address is 2049 characters long");
  EXPECT_EQ(LinkError(LinkError::Scheme{"javascript"}).fmt(), "it is a \u201Cjavascript:\u201D address");
  EXPECT_EQ(LinkError(LinkError::AttachesFile{}).fmt(),
            "it asks your email app to attach or insert a file from your computer");
}

TEST(LinkHost, WarnsAboutForeignAndMixedScripts) {
  struct Case {
    const char* address;
    LinkHost host;
  };
  // The two flags are international, then mixed_scripts. A host typed in its "xn--" form is judged
  // by the letters it encodes, and the Latin "com" after an all-Cyrillic label does not count as a
  // mixture. "тест-example" does, because both alphabets stand in one label.
  const Case cases[] = {
      {"http://[::1]/", LinkHost{"[::1]", false, false}},
      {"https://example.com:8080/x", LinkHost{"example.com", false, false}},
      {"https://a@b@example.com/", LinkHost{"example.com", false, false}},
      {"http://m\u00FCnchen.de/", LinkHost{"xn--mnchen-3ya.de", true, false}},
      // All Cyrillic: another alphabet, not a mixture.
      {"http://xn--80ak6aa92e.com/", LinkHost{"xn--80ak6aa92e.com", true, false}},
      {"http://xn--e1aybc.xn--p1ai/", LinkHost{"xn--e1aybc.xn--p1ai", true, false}},
      // Cyrillic "а" among Latin letters.
      {"http://xn--pple-43d.com/", LinkHost{"xn--pple-43d.com", true, true}},
      {"http://\u0442\u0435\u0441\u0442-example.com/", LinkHost{"xn---example-b8g4jjc.com", true, true}},
      // Latin with Han and Hiragana is one Japanese writing system.
      {"http://\u4F8B\u3048\u3070test.jp/", LinkHost{"xn--test-p63c6it40r.jp", true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(link_host(c.address), c.host) << c.address;
  // A mailto address is valid but has no host, while the other two are addresses that the check
  // above refuses as incomplete; both situations give an empty result.
  for (const char* absent : {"mailto:joe@example.com", "http:example.com", "https://example.com:99999/"}) {
    EXPECT_FALSE(link_host(absent).has_value()) << absent;
  }
  // Hiragana with Hangul, and Greek with Cyrillic, mix alphabets.
  for (const char* mixed : {"http://\u3042\uD55C.kr/", "http://\u03B1\u0431.gr/"}) {
    const std::optional<LinkHost> host = link_host(mixed);
    ASSERT_TRUE(host.has_value()) << mixed;
    // Only the flags are compared here; the encoded form of these hosts is left open.
    EXPECT_TRUE(host->international && host->mixed_scripts) << mixed;
  }
}

}  // namespace
}  // namespace vl::engine::links
