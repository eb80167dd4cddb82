// doc_set_info, doc_protect and doc_unprotect: document-level settings, each
// one engine edit. Passwords go into the edit only: never into a result, a
// message or the log.
#include "automation/args.hpp"
#include "choices.hpp"
#include "handlers.hpp"

namespace vl::automation {
namespace {

// Adds the security state to the summary an edit returned. The document is looked up from the
// arguments again, so this runs after apply_edit and shows the state the edit left behind.
ToolRead<Json> with_security(Session& session, const Json& args, Json summary) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  summary["security"] = security_summary(*document);
  return summary;
}

}  // namespace

// Both texts are required, so a call without one of them ends before the edit is built. They are
// copied into strings the edit owns, because the arguments are read as views.
JsonResult doc_set_info(Session& session, const Json& args) {
  VL_TRY(const std::string_view key, args::req_str(args, "key"));
  VL_TRY(const std::string_view value, args::req_str(args, "value"));
  return session.apply_edit(args, engine::SetInfo{std::string(key), std::string(value)});
}

JsonResult doc_protect(Session& session, const Json& args) {
  // The tool's defaults: high-quality printing and screen readers allowed,
  // AES-256, metadata encrypted.
  engine::ProtectionSettings settings;
  // An index into the printing choices below: none is 0, low is 1, high is 2.
  settings.printing = 2;
  settings.allow_screen_readers = true;
  // Restrictions mean nothing without a permissions password: refuse them
  // rather than encrypt with everything allowed.
  std::optional<std::string_view> restriction;
  // The test is for presence, not value: "printing" set to "high" equals the default and still
  // needs the permissions password. The first name found in this order is the one the message
  // gives. The compatibility and encrypt_metadata arguments are not in the list, so they work with
  // open_password alone.
  for (const std::string_view name : {"printing", "changes", "copy", "accessibility"}) {
    if (args::get(args, name) != nullptr) {
      restriction = name;
      break;
    }
  }
  VL_TRY(const auto permissions_password, args::opt_str(args, "permissions_password"));
  if (!permissions_password && restriction) {
    return base::err(ToolError::invalid_argument("`" + std::string(*restriction) +
                                                 "` needs `permissions_password`: with open_password alone the "
                                                 "document is encrypted but nothing is restricted"));
  }
  VL_TRY(const auto open_password, args::opt_str(args, "open_password"));
  if (open_password) settings.open_password = std::string(*open_password);
  if (permissions_password) settings.permissions_password = std::string(*permissions_password);
  // A choice becomes its position in the list, so the order of the names is part of the meaning.
  // "low" gives 1; an argument left out keeps the 2 set above.
  VL_TRY(const auto printing, choice_index(args, "printing", {"none", "low", "high"}, false));
  settings.printing = printing.value_or(settings.printing);
  // Positions again: "none" is 0, "fill-sign" is 2, "any-except-extract" is 4. A new name put in
  // the middle would shift the numbers after it.
  VL_TRY(
      const auto changes,
      choice_index(args, "changes", {"none", "pages", "fill-sign", "comment-fill-sign", "any-except-extract"}, false));
  settings.changes = changes.value_or(settings.changes);
  VL_TRY(const auto copy, args::opt_bool(args, "copy"));
  settings.allow_copy = copy.value_or(settings.allow_copy);
  VL_TRY(const auto accessibility, args::opt_bool(args, "accessibility"));
  settings.allow_screen_readers = accessibility.value_or(settings.allow_screen_readers);
  // Listed by method number: RC4-40, RC4-128, AES-128, AES-256.
  VL_TRY(const auto method, choice_index(args, "compatibility", {"rc4-40", "rc4-128", "aes-128", "aes-256"}, false));
  settings.compatibility = method.value_or(settings.compatibility);
  VL_TRY(const auto encrypt_metadata, args::opt_bool(args, "encrypt_metadata"));
  settings.encrypt_metadata = encrypt_metadata.value_or(settings.encrypt_metadata);
  // The settings are complete by now: an unknown choice or wrongly typed argument has already
  // returned, with the document untouched.
  VL_TRY(Json summary, session.apply_edit(args, engine::ProtectWithPassword{std::move(settings)}));
  return with_security(session, args, std::move(summary));
}

// Needs no argument beyond the document's id; an edit the engine refuses returns from the first
// line, so the security state is added after a successful removal.
JsonResult doc_unprotect(Session& session, const Json& args) {
  VL_TRY(Json summary, session.apply_edit(args, engine::RemoveSecurity{}));
  return with_security(session, args, std::move(summary));
}

}  // namespace vl::automation
