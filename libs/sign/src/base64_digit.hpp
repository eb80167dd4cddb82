// The value of a standard base64 character (RFC 4648), -1 for any other:
// shared by the certificate file reader and the PKCS #12 input forms,
// whose rules around the characters differ.
#pragma once

namespace vl::sign::detail {

constexpr int base64_digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace vl::sign::detail
