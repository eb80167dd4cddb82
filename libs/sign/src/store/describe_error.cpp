#include <cstdio>

#include "sign/store.hpp"

namespace vl::sign::windows {
namespace {

struct Row {
  std::uint32_t code;
  const char* description;
};

constexpr const char kMissing[] =
    "the key is missing from its key store (deleted, or imported under another Windows account)";
constexpr const char kProvider[] =
    "its key provider isn't available to CNG (a legacy CryptoAPI-only provider, or its driver isn't installed)";
constexpr const char kDevice[] = "the smart card or token isn't available";
constexpr const char kPrompt[] = "the key needs a prompt to open";

constexpr Row kRows[] = {
    {0x8009000D, kMissing},
    {0x80090011, kMissing},
    {0x80090016, kMissing},
    {0x80090010, "access to the key was denied"},
    {0x80090013, kProvider},
    {0x80090014, kProvider},
    {0x8009001E, kProvider},
    {0x80090029, "its key provider doesn't support the operation"},
    {0x80090030, kDevice},
    {0x80090035, kDevice},
    {0x80090036, "the request was cancelled"},
    {codes::kSilentContext, kPrompt},
    {codes::kUiRequired, kPrompt},
    {codes::kNoKeyProperty, "the certificate has no private key"},
};

}  // namespace

std::string describe_error(const PlatformError& error) {
  if (!error.text.empty()) return error.text;
  char code[16];
  std::snprintf(code, sizeof code, "%08X", error.code);
  const std::string suffix = std::string("Windows error 0x") + code;
  for (const Row& row : kRows)
    if (row.code == error.code) return std::string(row.description) + " (" + suffix + ")";
  if (error.code >= 0x80100000 && error.code <= 0x8010FFFF) return "the smart card isn't available (" + suffix + ")";
  return suffix;
}

}  // namespace vl::sign::windows
