// What the link checks need of the WHATWG URL parser: whether an address
// parses, its scheme and its host as the parser writes it. Paths, queries
// and fragments never make a parse fail, so they are skipped, not parsed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vl::engine::links::web_url {

struct Parsed {
  std::string scheme;  // ASCII lower case
  // A domain in ASCII form, dotted IPv4, "[" IPv6 "]", or a non-special
  // scheme's opaque host; nothing when the address has no authority.
  std::optional<std::string> host;
};

// Nothing when the parser would fail. "file" addresses, which have a
// parse of their own, are not parsed here: the checks never pass them on.
std::optional<Parsed> parse(std::string_view input);

// The text split at every ".": a host's labels, empty ones included.
std::vector<std::string_view> labels(std::string_view host);

// Each "%" with two hexadecimal digits becomes that byte; every other byte,
// a "%" without two digits after it included, stays.
std::string percent_decode(std::string_view text);

// UTS #46 ToUnicode as the URL standard runs it; nothing on an error.
std::optional<std::string> domain_to_unicode(std::string_view ascii);

}  // namespace vl::engine::links::web_url
