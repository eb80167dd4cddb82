/*
 * Checks the addresses of links and works out the host a web link leads to. check_address trims
 * the text and then tests length, hidden characters, scheme and overall shape, stopping at the
 * first error. Mail addresses are also searched for encoded text and file attachments, through
 * repeated percent-decoding. link_host takes the host from the URL parser and flags international
 * names whose labels mix scripts. The functions keep no state between calls.
 */
#include "engine/links.hpp"

#include <unicode/uscript.h>

#include <algorithm>
#include <vector>

#include "base/ascii.hpp"
#include "base/overloaded.hpp"
#include "base/utf8.hpp"
#include "links/web_url.hpp"

namespace vl::engine::links {

namespace {

// The ordinary space passes; other white space, control characters and invisible formatting
// characters don't. Among the latter are U+200B, the zero width space, and U+202E, which reverses
// the direction of the text shown after it.
bool is_hidden_char(char32_t c) {
  return (base::utf8::is_white_space(c) && c != U' ') || c <= 0x1F || (c >= 0x7F && c <= 0x9F) ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the address, which must outlive it. After "//", the text "u@host:80/a?b"
// gives "u@host:80". The result can be empty, which web_host sorts out.
std::optional<std::string_view> web_authority(std::string_view address) {
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view scheme = address.substr(0, colon);
  if (!base::equals_ignoring_ascii_case(scheme, "https") && !base::equals_ignoring_ascii_case(scheme, "http")) {
    return std::nullopt;
  }
  std::string_view rest = address.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  // A backslash ends the authority as a slash does, the way URL parsers read it for web schemes.
  // Otherwise "host\@other" would give "other" as the host.
  return rest.substr(0, rest.find_first_of("/\\?#"));
}

std::optional<std::string_view> web_host(std::string_view address) {
  const std::optional<std::string_view> authority = web_authority(address);
  if (!authority) return std::nullopt;
  std::string_view part = *authority;
  // The last @ ends the user part, so "a@b@host" leaves "host".
  if (const std::size_t at = part.rfind('@'); at != std::string_view::npos) part.remove_prefix(at + 1);
  std::string_view host;
  if (part.starts_with('[')) {
    const std::size_t close = part.find(']');
    // The brackets are kept, and the colons inside them aren't taken for the start of a port:
    // "[::1]:80" gives "[::1]". A missing closing bracket gives no host.
    host = close == std::string_view::npos ? std::string_view() : part.substr(0, close + 1);
  } else {
    host = part.substr(0, part.find(':'));
  }
  if (host.empty()) return std::nullopt;
  return host;
}

bool is_word_char(char c) { return is_ascii_alpha(c) || is_ascii_digit(c) || c == '-' || c == '_'; }

// Searches a single layer of text; check_mail_body calls it again for each decoded layer.
std::optional<LinkError> check_mail_text(std::string_view text) {
  // Encoded words (RFC 2047) and backslash escapes: some mail programs turn
  // them back into other header fields.
  if (const std::size_t open = text.find("=?");
      open != std::string_view::npos && text.find("?=", open + 2) != std::string_view::npos) {
    return LinkError::EncodedText{};
  }
  for (std::size_t slash = text.find('\\'); slash != std::string_view::npos; slash = text.find('\\', slash + 1)) {
    if (slash + 1 < text.size()) {
      const char next = text[slash + 1];
      if (is_ascii_digit(next) || next == 'x' || next == 'X') return LinkError::EncodedText{};
    }
  }
  const std::string lower = base::ascii_lower(text);
  for (std::size_t i = 0; i < lower.size(); ++i) {
    // Starts only at the beginning of a word, so "reattach" doesn't match halfway through.
    if (!is_word_char(lower[i]) || (i > 0 && is_word_char(lower[i - 1]))) continue;
    std::size_t end = i;
    while (end < lower.size() && is_word_char(lower[end])) ++end;
    const std::string_view word = std::string_view(lower).substr(i, end - i);
    if (word.starts_with("attach") || word.starts_with("insert")) {
      std::size_t after = end;
      // Blanks, plus signs and quotes may stand between the word and its equals sign. So
      // "attachment = x" is refused, while "attached is the plan" passes because no equals sign
      // follows.
      while (after < lower.size() && (lower[after] == ' ' || lower[after] == '\t' || lower[after] == '+' ||
                                      lower[after] == '\'' || lower[after] == '"')) {
        ++after;
      }
      if (after < lower.size() && lower[after] == '=') return LinkError::AttachesFile{};
    }
    // The loop's own increment then lands on end, the first character after the word.
    i = end - 1;
  }
  return std::nullopt;
}

// A body hidden under layers of percent-encoding is checked at each layer.
std::optional<LinkError> check_mail_body(std::string_view body) {
  std::string current(body);
  // Stops early once decoding changes nothing. For example, "%2561ttach=x" becomes "%61ttach=x"
  // and then "attach=x", which is refused if the pass limit allows both steps.
  for (int pass = 0; pass < kMaxDecodePasses; ++pass) {
    if (std::optional<LinkError> error = check_mail_text(current)) return error;
    std::string decoded = base::utf8::lossy(web_url::percent_decode(current));
    if (decoded == current) return std::nullopt;
    current = std::move(decoded);
  }
  // The loop ends with a freshly decoded text that hasn't been checked yet, so it is checked here.
  return check_mail_text(current);
}

// A script or one of the combined writing systems Jpan, Kore and Hanb.
using ScriptSet = std::vector<UScriptCode>;

// Nothing stands for every script: Common and Inherited characters.
std::optional<ScriptSet> augmented_scripts(char32_t c) {
  UScriptCode scripts[32];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t count = uscript_getScriptExtensions(static_cast<UChar32>(c), scripts, 32, &status);
  if (U_FAILURE(status)) return std::nullopt;
  ScriptSet set;
  for (int32_t i = 0; i < count; ++i) {
    const UScriptCode script = scripts[i];
    if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) return std::nullopt;
    set.push_back(script);
    if (script == USCRIPT_BOPOMOFO) set.push_back(USCRIPT_HAN_WITH_BOPOMOFO);
    // A Han character fits Japanese, Korean and Bopomofo text, so it gets all three combined
    // systems. Beside Hiragana, which gets Japanese, the common set is then Japanese and not
    // empty.
    if (script == USCRIPT_HAN) set.insert(set.end(), {USCRIPT_JAPANESE, USCRIPT_KOREAN, USCRIPT_HAN_WITH_BOPOMOFO});
    if (script == USCRIPT_HANGUL) set.push_back(USCRIPT_KOREAN);
    if (script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA) set.push_back(USCRIPT_JAPANESE);
  }
  return set;
}

bool contains(const ScriptSet& set, UScriptCode script) {
  return std::find(set.begin(), set.end(), script) != set.end();
}

// Intersects the script sets of the label's characters. Nothing means that no character restricted
// the choice; an empty set means that no single script covers them all.
std::optional<ScriptSet> resolve_scripts(const std::u32string& label, bool skip_latin) {
  std::optional<ScriptSet> result;
  for (const char32_t c : label) {
    std::optional<ScriptSet> set = augmented_scripts(c);
    if (!set || (skip_latin && contains(*set, USCRIPT_LATIN))) continue;
    if (!result) {
      result = std::move(set);
    } else {
      // Once empty, the set stays empty, because result still holds a value and later characters
      // can't start it afresh.
      std::erase_if(*result, [&](UScriptCode s) { return !contains(*set, s); });
    }
  }
  return result;
}

// Latin with one Chinese, Japanese or Korean writing system is allowed;
// any other mixture is what spoofed hosts look like.
bool label_mixes_scripts(const std::u32string& label) {
  // Latin with Cyrillic has no common script, and without the Latin only Cyrillic is left, so the
  // label counts as mixed. Latin with Hiragana leaves Japanese and is allowed.
  const std::optional<ScriptSet> all = resolve_scripts(label, false);
  if (!all || !all->empty()) return false;
  const std::optional<ScriptSet> without_latin = resolve_scripts(label, true);
  if (!without_latin) return false;
  return !contains(*without_latin, USCRIPT_JAPANESE) && !contains(*without_latin, USCRIPT_KOREAN) &&
         !contains(*without_latin, USCRIPT_HAN_WITH_BOPOMOFO);
}

}  // namespace

// std::visit needs a branch for every alternative, so a new kind of error must get its text here.
std::string LinkError::fmt() const {
  return std::visit(
      base::Overloaded{
          [](const Empty&) { return std::string("the address is empty"); },
          [](const TooLong& e) { return "the address is " + std::to_string(e.chars) + " characters long"; },
          [](const HiddenCharacters&) { return std::string("the address contains hidden or invisible characters"); },
          [](const Incomplete&) { return std::string("the address isn't a complete web or email address"); },
          [](const Scheme& e) { return "it is a \u201C" + e.scheme + ":\u201D address"; },
          [](const AttachesFile&) {
            return std::string("it asks your email app to attach or insert a file from your computer");
          },
          [](const EncodedText&) {
            return std::string("it contains encoded text that some email apps turn into other instructions");
          },
      },
      value());
}

// On success returns the trimmed address, otherwise unchanged: neither case nor encoding is
// normalised.
base::Result<std::string, LinkError> check_address(std::string_view address) {
  const std::string_view trimmed = base::utf8::trim(address);
  if (trimmed.empty()) return base::err(LinkError(LinkError::Empty{}));
  // The length first, so a long address costs no more than counting.
  std::size_t chars = 0;
  // Counts decoded characters, not bytes, so a two-byte letter counts once towards the limit.
  for (std::size_t at = 0; at < trimmed.size(); ++chars) at += base::utf8::read(trimmed, at).length;
  if (chars > kMaxAddressChars) return base::err(LinkError(LinkError::TooLong{chars}));
  for (std::size_t at = 0; at < trimmed.size();) {
    if (is_hidden_char(base::utf8::next_char(trimmed, at))) return base::err(LinkError(LinkError::HiddenCharacters{}));
  }

  const std::size_t colon = trimmed.find(':');
  if (colon == std::string_view::npos) return base::err(LinkError(LinkError::Incomplete{}));
  const std::string_view scheme = trimmed.substr(0, colon);
  const std::string_view rest = trimmed.substr(colon + 1);
  if (scheme.empty() || !is_ascii_alpha(scheme[0]) || !std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.';
      })) {
    return base::err(LinkError(LinkError::Incomplete{}));
  }
  const std::string lower_scheme = base::ascii_lower(scheme);
  const bool mail = lower_scheme == "mailto";
  if (!mail && lower_scheme != "https" && lower_scheme != "http") {
    return base::err(LinkError(LinkError::Scheme{lower_scheme}));
  }

  if (mail) {
    if (rest.empty()) return base::err(LinkError(LinkError::Incomplete{}));
  } else {
    const std::optional<std::string_view> authority = web_authority(trimmed);
    // A space is refused in the authority only; one in the path gets past this test. link_host
    // adds the demand that the URL parser finds a host too.
    if (!authority || authority->find(' ') != std::string_view::npos || !link_host(trimmed)) {
      return base::err(LinkError(LinkError::Incomplete{}));
    }
  }
  const std::optional<web_url::Parsed> parsed = web_url::parse(trimmed);
  // The parser must read the same scheme as the split above, or the checks would have been chosen
  // for another kind of address.
  if (!parsed || parsed->scheme != lower_scheme) return base::err(LinkError(LinkError::Incomplete{}));
  if (mail) {
    // Covers everything after the colon, recipients as well as header fields.
    if (std::optional<LinkError> error = check_mail_body(rest)) return base::err(std::move(*error));
  }
  return std::string(trimmed);
}

// Looks at the prefix alone, in either case: a bare "MAILTO:" is mail here, although check_address
// calls it incomplete.
bool is_mail(std::string_view address) {
  constexpr std::string_view kMail = "mailto:";
  return address.size() >= kMail.size() && base::equals_ignoring_ascii_case(address.substr(0, kMail.size()), kMail);
}

// web_host admits only http and https addresses with a host; the name returned is the parser's
// reading of it, not the raw text.
std::optional<LinkHost> link_host(std::string_view address) {
  if (!web_host(address)) return std::nullopt;
  std::optional<web_url::Parsed> parsed = web_url::parse(address);
  if (!parsed || !parsed->host) return std::nullopt;
  LinkHost out;
  out.host = std::move(*parsed->host);
  // These views point into out.host, which must not change while they are in use.
  const std::vector<std::string_view> ascii_labels = web_url::labels(out.host);
  // The prefix "xn--" marks a label that holds Unicode text in ASCII form.
  out.international = std::any_of(ascii_labels.begin(), ascii_labels.end(),
                                  [](std::string_view label) { return label.starts_with("xn--"); });
  if (!out.international) return out;
  const std::optional<std::string> unicode = web_url::domain_to_unicode(out.host);
  if (!unicode) {
    // A name that can't be decoded can't be checked for its scripts, so it is flagged as mixed.
    out.mixed_scripts = true;
    return out;
  }
  // Each label is judged alone, so a Cyrillic label before a Latin "com" is not a mixture.
  for (const std::string_view label : web_url::labels(*unicode)) {
    if (label_mixes_scripts(base::utf8::decode(label))) {
      out.mixed_scripts = true;
      break;
    }
  }
  return out;
}

}  // namespace vl::engine::links
