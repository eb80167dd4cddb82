// Which addresses a document may have opened for it: a web address (http or
// https) with a host, or an e-mail address (mailto) with something after the
// colon; everything else is refused with a reason. And the host of a web
// address as the confirmation before opening shows it, with warnings for
// hosts written in another alphabet or mixing alphabets. Pure functions of
// the text; safe on any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/error_of.hpp"
#include "base/result.hpp"

namespace vl::engine::links {

// Characters (not bytes) of the trimmed address.
inline constexpr std::size_t kMaxAddressChars = 2048;
// Percent-decoding passes over a mail body before a last check decides.
inline constexpr int kMaxDecodePasses = 8;

namespace link_errors {
struct Empty {
  bool operator==(const Empty&) const = default;
};
struct TooLong {
  std::size_t chars = 0;
  bool operator==(const TooLong&) const = default;
};
struct HiddenCharacters {
  bool operator==(const HiddenCharacters&) const = default;
};
struct Incomplete {
  bool operator==(const Incomplete&) const = default;
};
// The scheme in ASCII lower case.
struct Scheme {
  std::string scheme;
  bool operator==(const Scheme&) const = default;
};
struct AttachesFile {
  bool operator==(const AttachesFile&) const = default;
};
struct EncodedText {
  bool operator==(const EncodedText&) const = default;
};
}  // namespace link_errors

class LinkError : public base::ErrorOf<link_errors::Empty, link_errors::TooLong, link_errors::HiddenCharacters,
                                       link_errors::Incomplete, link_errors::Scheme, link_errors::AttachesFile,
                                       link_errors::EncodedText> {
 public:
  using Empty = link_errors::Empty;
  using TooLong = link_errors::TooLong;
  using HiddenCharacters = link_errors::HiddenCharacters;
  using Incomplete = link_errors::Incomplete;
  using Scheme = link_errors::Scheme;
  using AttachesFile = link_errors::AttachesFile;
  using EncodedText = link_errors::EncodedText;

  using ErrorOf::ErrorOf;

  // The reason as users read it, e.g. "it is a “javascript:” address".
  std::string fmt() const;

  bool operator==(const LinkError&) const = default;
};

struct LinkHost {
  // ASCII form: a lower-case domain (xn-- labels), dotted IPv4, or a
  // compressed IPv6 address in brackets.
  std::string host;
  bool international = false;  // some label starts with "xn--"
  bool mixed_scripts = false;  // only with international
  bool operator==(const LinkHost&) const = default;
};

// The address without surrounding white space, otherwise unchanged: the
// text to open.
base::Result<std::string, LinkError> check_address(std::string_view address);

// Whether the address is an e-mail one: it starts with "mailto:", ASCII
// letters in any case. Says nothing of whether it may be opened.
bool is_mail(std::string_view address);

// Nothing when the address has no web host.
std::optional<LinkHost> link_host(std::string_view address);

}  // namespace vl::engine::links
