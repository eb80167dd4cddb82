/*
 * Handles the two edits that set or remove password security, both acting directly on the working
 * document. Setting it checks the settings first, then gathers passwords, permissions and random
 * bytes into one options object and hands that over in a single call. Errors of the document layer
 * are turned into engine messages.
 */
#include "security_edits.hpp"

#include <cstdio>
#include <string>

namespace vl::engine::detail {
namespace {

// Two lower-case digits per byte make 64 characters for 32 bytes. The padding in the format keeps
// small bytes at two digits, so 10 gives "0a"; the third char of pair holds the terminating null.
std::string hex(const std::array<std::uint8_t, 32>& bytes) {
  std::string out;
  out.reserve(64);
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", b);
    out += pair;
  }
  return out;
}

}  // namespace

base::Result<DispatchResult, EngineError> protect_with_password(cos::Document& working, const ProtectWithPassword& edit,
                                                                EditContext& context) {
  const ProtectionSettings& settings = edit.settings;
  // Settings that don't validate end the edit here, before the working document is touched.
  VL_CHECK(settings.validate());
  crypt::SecurityOptions options;
  VL_TRY(options.seed, context.random_bytes());
  // Without a permissions password the document still needs an owner
  // password; one nobody knows keeps the permission limits meaningful.
  VL_TRY(const auto owner_seed, context.random_bytes());
  options.user_password = settings.open_password.value_or("");
  options.owner_password = settings.permissions_password ? *settings.permissions_password : hex(owner_seed);
  options.permissions = settings.permission_value();
  options.method = settings.method();
  options.encrypt_metadata = settings.encrypt_metadata;
  if (auto set = working.set_security(options); !set.ok()) {
    return base::err(EngineError(EngineError::Message{set.error().fmt()}));
  }
  return DispatchResult{};
}

base::Result<DispatchResult, EngineError> remove_security(cos::Document& working) {
  // Removing protection that isn't there is reported as an error, not passed over as a success.
  if (!working.effective_security_handler()) {
    return base::err(EngineError(EngineError::Message{"the document isn't protected"}));
  }
  if (auto removed = working.remove_security(); !removed.ok()) {
    return base::err(EngineError(EngineError::Message{removed.error().fmt()}));
  }
  return DispatchResult{};
}

}  // namespace vl::engine::detail
