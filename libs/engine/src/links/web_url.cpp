/*
 * Checks whether an address parses and reduces it to a scheme and a normalised host. The parse
 * function cuts the text into scheme, authority and port, then gives the host text to parse_host,
 * which picks one of three readings: bracketed IPv6, an opaque host for non-special schemes, or a
 * domain that may turn out to be IPv4. Domains are percent-decoded and sent through ICU before the
 * forbidden characters are checked. Failure at any step travels up as an empty optional. The only
 * shared state is the ICU converter, opened on first use.
 */
#include "links/web_url.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace vl::engine::links::web_url {

namespace {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Gives -1 for a character that is no hexadecimal digit; callers test the sign before using the
// value.
constexpr int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The comparison is exact, so the scheme must already be in lower case, as parse makes it.
bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

// A "%" is not in this list, so an opaque host keeps the escapes it came with. The parameter is
// unsigned so that bytes from 0x80 up compare as positive values.
constexpr bool is_forbidden_host(unsigned char c) {
  switch (c) {
    case 0x00:
    case '\t':
    case '\n':
    case '\r':
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
  }
}

// Checked after percent-decoding, so a "%" found here belongs to the decoded name and is refused
// along with the control characters.
constexpr bool is_forbidden_domain(unsigned char c) {
  return is_forbidden_host(c) || c < 0x20 || c == '%' || c == 0x7F;
}

// Values past 2^32 all fail later; capping keeps the sum from wrapping.
constexpr std::uint64_t kNumberCap = std::uint64_t{1} << 40;

// The prefix picks the radix: "0x10" is 16, "010" is 8, and "08" fails because 8 is no octal
// digit. A bare "0x" leaves no digits and counts as 0, while a lone "0" is too short for a prefix
// and is read as decimal.
std::optional<std::uint64_t> ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (const char c : text) {
    const int digit = hex_value(c);
    if (digit < 0 || digit >= radix) return std::nullopt;
    value = std::min(kNumberCap, value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit));
  }
  return value;
}

// Decides whether a domain must be read as IPv4. One trailing dot is ignored, so "1.2.3." is
// judged by "3". A last label of digits alone counts even if ipv4_number refuses it: "a.09" then
// goes to parse_ipv4 and fails instead of passing as a name.
bool ends_in_number(std::string_view domain) {
  std::vector<std::string_view> parts = labels(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return ipv4_number(last).has_value();
}

// Accepts one to four numbers, where the last one fills all the bytes the others leave. "1.2.3"
// becomes 1.2.0.3.
std::optional<std::string> parse_ipv4(std::string_view domain) {
  std::vector<std::string_view> parts = labels(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (const std::string_view part : parts) {
    const std::optional<std::uint64_t> n = ipv4_number(part);
    if (!n) return std::nullopt;
    numbers.push_back(*n);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  std::uint64_t address = numbers.back();
  // With three numbers the last has two bytes to fill, so its limit is 1 << 16, or 65536; with one
  // number it is 1 << 32, and with four it is 256.
  if (address >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((address >> shift) & 0xFF);
  }
  return out;
}

// Fills the pieces from the left as they are read and remembers in compress where the part after
// "::" begins; that part is moved to the right end once the text is used up.
std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view s) {
  std::array<std::uint16_t, 8> address{};
  int piece = 0;
  int compress = -1;
  std::size_t p = 0;
  const std::size_t n = s.size();
  if (p < n && s[p] == ':') {
    if (p + 1 >= n || s[p + 1] != ':') return std::nullopt;
    p += 2;
    // The piece skipped here stays zero, so "::" stands for at least one zero piece.
    compress = ++piece;
  }
  while (p < n) {
    if (piece == 8) return std::nullopt;
    if (s[p] == ':') {
      // A second "::" would leave the number of zeros in each gap undecided, so it fails.
      if (compress != -1) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && p < n && hex_value(s[p]) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(s[p]));
      ++p;
      ++length;
    }
    if (p < n && s[p] == '.') {
      if (length == 0) return std::nullopt;
      // The digits before the dot were read as hexadecimal; stepping back lets the IPv4 loop read
      // them again as decimal.
      p -= length;
      // The IPv4 tail takes two pieces, so it can start at piece 6 at the latest.
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (p < n) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (s[p] != '.' || numbers_seen >= 4) return std::nullopt;
          ++p;
        }
        if (p >= n || !is_digit(s[p])) return std::nullopt;
        while (p < n && is_digit(s[p])) {
          const int digit = s[p] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = digit;
          } else if (ipv4_piece == 0) {
            return std::nullopt;
          } else {
            ipv4_piece = ipv4_piece * 10 + digit;
          }
          if (ipv4_piece > 255) return std::nullopt;
          ++p;
        }
        // Two decimal numbers share a piece: 192.168 gives 192 * 256 + 168, or 0xC0A8. The index
        // therefore moves on only after the second and fourth number.
        address[static_cast<std::size_t>(piece)] =
            static_cast<std::uint16_t>(address[static_cast<std::size_t>(piece)] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (p < n && s[p] == ':') {
      ++p;
      // A single colon at the end fails. In "1::" another colon follows, so the next round takes
      // it as the compression.
      if (p >= n) return std::nullopt;
    } else if (p < n) {
      return std::nullopt;
    }
    address[static_cast<std::size_t>(piece)] = static_cast<std::uint16_t>(value);
    ++piece;
  }
  // Swaps the pieces after "::" to the end, last one first. For "1::2" the array holds 1, 0, 2
  // with compress 2 and piece 3, so one swap exchanges places 2 and 7.
  if (compress != -1) {
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[static_cast<std::size_t>(piece)], address[static_cast<std::size_t>(compress + swaps - 1)]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    // Without "::" nothing can fill a gap, so all eight pieces must have been given.
    return std::nullopt;
  }
  return address;
}

// RFC 5952: lower-case hexadecimal, the first longest run of two or more
// zero pieces written "::".
std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  int compress = -1;
  // Starting at 1 keeps a single zero piece from being compressed, and the strict comparison below
  // keeps the first of two equal runs.
  int best = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && address[static_cast<std::size_t>(j)] == 0) ++j;
    if (j - i > best) {
      best = j - i;
      compress = i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    const std::uint16_t v = address[static_cast<std::size_t>(i)];
    if (ignore0 && v == 0) continue;
    ignore0 = false;
    if (compress == i) {
      // A piece before the run has already written its own colon, so one more completes "::". At
      // the start there is none, and both are written.
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned nibble = (v >> shift) & 0xF;
      // Leading zero digits are dropped, but the last digit is written even when zero, so a zero
      // piece outside the run reads "0".
      if (nibble != 0 || started || shift == 0) {
        out += kHex[nibble];
        started = true;
      }
    }
    if (i != 7) out += ':';
  }
  return out;
}

// Errors the URL standard's settings switch off: hyphen rules and DNS
// lengths are not checked.
constexpr std::uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                         UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                         UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Null if ICU could not open the converter. The result is kept for the life of the process, so a
// failed opening is not tried again.
const UIDNA* idna() {
  // Immutable once opened, so one instance serves every thread.
  static const UIDNA* const instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* opened = uidna_openUTS46(
        UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
        &status);
    return U_SUCCESS(status) ? opened : nullptr;
  }();
  return instance;
}

using IdnaCall = int32_t (*)(const UIDNA*, const char*, int32_t, char*, int32_t, UIDNAInfo*, UErrorCode*);

// Serves both directions, since the ToASCII and ToUnicode calls share one signature.
std::optional<std::string> run_idna(IdnaCall call, std::string_view name) {
  const UIDNA* converter = idna();
  // The size limit keeps the buffer size, four times the name plus 16, within the int32_t that ICU
  // takes.
  if (converter == nullptr || name.size() > 0x7FFFFFF) return std::nullopt;
  std::string out(name.size() * 4 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = call(converter, name.data(), static_cast<int32_t>(name.size()), out.data(),
                                static_cast<int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      // On overflow ICU returns the length it needs, so the second attempt has room for the whole
      // result.
      out.assign(static_cast<std::size_t>(length) + 1, '\0');
      continue;
    }
    // ICU reports a bad name in info.errors while status still says success, so both have to be
    // checked.
    if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
  }
  return std::nullopt;
}

std::optional<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return "[" + serialize_ipv6(*address) + "]";
  }
  // An opaque host is not decoded or mapped. Bytes outside printable ASCII are escaped, so the
  // UTF-8 bytes C3 A9 become "%C3%A9". Empty input gives an empty host, not a failure.
  if (!special) {
    std::string out;
    for (const char c : input) {
      const auto byte = static_cast<unsigned char>(c);
      if (is_forbidden_host(byte)) return std::nullopt;
      if (byte < 0x20 || byte > 0x7E) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
      } else {
        out += c;
      }
    }
    return out;
  }
  const std::string domain = base::utf8::lossy(percent_decode(input));
  std::optional<std::string> ascii = run_idna(uidna_nameToASCII_UTF8, domain);
  if (!ascii || ascii->empty()) return std::nullopt;
  // This has to follow the decoding: "a%2Fb" holds no slash until percent_decode has run.
  for (const char c : *ascii) {
    if (is_forbidden_domain(static_cast<unsigned char>(c))) return std::nullopt;
  }
  if (ends_in_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

}  // namespace

// Returns at least one part, even for empty text, so callers may use back() unchecked. The parts
// are views into the text and must not outlive it.
std::vector<std::string_view> labels(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Decoded bytes are not looked at again, so "%2541" becomes "%41" and not "A".
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::optional<Parsed> parse(std::string_view raw) {
  // Leading and trailing C0 controls and spaces go; tabs and line breaks
  // anywhere are removed.
  while (!raw.empty() && static_cast<unsigned char>(raw.front()) <= 0x20) raw.remove_prefix(1);
  while (!raw.empty() && static_cast<unsigned char>(raw.back()) <= 0x20) raw.remove_suffix(1);
  std::string input;
  input.reserve(raw.size());
  for (const char c : raw) {
    if (c != '\t' && c != '\n' && c != '\r') input += c;
  }

  if (input.empty() || !is_alpha(input[0])) return std::nullopt;
  std::size_t colon = 1;
  while (colon < input.size() && (is_alpha(input[colon]) || is_digit(input[colon]) || input[colon] == '+' ||
                                  input[colon] == '-' || input[colon] == '.')) {
    ++colon;
  }
  if (colon == input.size() || input[colon] != ':') return std::nullopt;
  Parsed parsed;
  // Lower-cased before the checks below, which compare exactly.
  parsed.scheme = base::ascii_lower(std::string_view(input).substr(0, colon));
  if (parsed.scheme == "file") return std::nullopt;
  const bool special = is_special(parsed.scheme);
  const std::string_view rest = std::string_view(input).substr(colon + 1);

  std::size_t p = 0;
  // Special schemes take any number of slashes or backslashes here, even none: "https:example.com"
  // has the host example.com.
  if (special) {
    while (p < rest.size() && (rest[p] == '/' || rest[p] == '\\')) ++p;
  } else if (rest.starts_with("//")) {
    p = 2;
  } else {
    return parsed;  // a path, opaque or not: nothing there can fail
  }

  std::size_t end = p;
  while (end < rest.size() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#' &&
         !(special && rest[end] == '\\')) {
    ++end;
  }
  std::string_view host_port = rest.substr(p, end - p);
  // The last "@" ends the credentials, so "a@b@c" has the host "c". Credentials with no host after
  // them fail.
  if (const std::size_t at = host_port.rfind('@'); at != std::string_view::npos) {
    host_port.remove_prefix(at + 1);
    if (host_port.empty()) return std::nullopt;
  }

  // Colons inside brackets belong to an IPv6 address: "[::1]:80" splits into "[::1]" and "80".
  std::size_t port_colon = std::string_view::npos;
  bool in_brackets = false;
  for (std::size_t i = 0; i < host_port.size(); ++i) {
    if (host_port[i] == '[') in_brackets = true;
    if (host_port[i] == ']') in_brackets = false;
    if (host_port[i] == ':' && !in_brackets) {
      port_colon = i;
      break;
    }
  }
  const std::string_view host_text = host_port.substr(0, port_colon);
  if (port_colon != std::string_view::npos) {
    if (host_text.empty()) return std::nullopt;
    std::uint64_t port = 0;
    for (const char c : host_port.substr(port_colon + 1)) {
      if (!is_digit(c)) return std::nullopt;
      // The cap lies above 65535, so a long run of digits still fails the check below and cannot
      // wrap round. An empty port, as in "host:", stays 0 and passes.
      port = std::min<std::uint64_t>(port * 10 + static_cast<std::uint64_t>(c - '0'), 1'000'000);
    }
    if (port > 65535) return std::nullopt;
  } else if (special && host_text.empty()) {
    return std::nullopt;
  }
  std::optional<std::string> host = parse_host(host_text, special);
  if (!host) return std::nullopt;
  parsed.host = std::move(*host);
  return parsed;
}

// Uses the same converter and ignored errors as parse_host, so an overlong label does not fail
// here either.
std::optional<std::string> domain_to_unicode(std::string_view ascii) {
  return run_idna(uidna_nameToUnicodeUTF8, ascii);
}

}  // namespace vl::engine::links::web_url
