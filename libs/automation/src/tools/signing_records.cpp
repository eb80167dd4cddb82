// Catalogue entries of the digital signature tools.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "sign/modification.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Describes the signature tools as data: listing and validating signatures, creating a digital ID,
// finding IDs in the platform's store, signing, and trusting certificates. The entries lean on
// each other through their arguments: a reference found by one of the two store listings goes into
// `id` of sign_document, and the list built by sign_trust decides whether sign_list reports an
// intact signature as valid or unknown. Most descriptions are literals, but the one for sign_list
// is assembled at run time from the signature library's own category names.
Json text() { return {{"type", "string"}}; }

// Built once, as the catalogue keeps views of its texts: it names the kinds
// of later change in the one order `changes` lists them.
std::string_view sign_list_description() {
  // The lambda runs on the first call and its result lives until the program ends, so the view
  // returned below stays valid. A plain local string would be destroyed on return and leave the
  // catalogue with a dangling view. The language also makes concurrent first calls wait for the
  // one initialisation.
  static const std::string text = [] {
    std::string categories;
    for (const std::string_view category : sign::pdf::kChangeCategories) {
      // The separator goes in front of a name and is empty while nothing has been gathered, so
      // names a and b give "a, b" with no comma at either end. The view is turned into a string
      // first because `+` here needs a std::string operand.
      categories += (categories.empty() ? "" : ", ") + std::string(category);
    }
    // Adjacent literals are joined by the compiler before `+` applies, so the category names land
    // inside the parenthesis. As they come from kChangeCategories, adding or reordering a category
    // there changes this text with no edit here.
    return "Every signature field with its validation: status (valid, unknown = intact but the signer isn't "
           "trusted, invalid, unsigned), signer and certificate, date, reason, location, certification level, page "
           "and rect, the revision it covers and changes made after signing (none, allowed, disallowed; changes "
           "lists the kinds met, always in this order: " +
           categories + "), with plain-language explanations.";
  }();
  return text;
}

}  // namespace

Tool sign_list_record() {
  return ToolDraft("sign_list", "List and validate signatures", sign_list_description())
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

// Takes no `doc`, as the result is a new file and not a change to an open document. Just name,
// password and path are required; the default key and the five years are told in the description,
// not in the schema. The schema holds `years` to 1 to 50 and the password to at least 6
// characters, but takes any string as the country, whose two-letter form is described and not
// enforced.
Tool sign_id_create_record() {
  return ToolDraft("sign_id_create", "Create a digital ID",
                   "Create a self-signed digital ID and save it as a password-protected .p12 file (as Configure "
                   "a new digital ID ▸ Create a new digital ID ▸ Save to file does in the window). Default key: "
                   "2048-bit RSA, valid 5 "
                   "years.")
      .destructive()
      .with_schema(object_schema({{"overwrite", overwrite_property()},
                                  {"name", {{"type", "string"}, {"minLength", 1}}},
                                  {"organization", text()},
                                  {"unit", text()},
                                  {"email", text()},
                                  {"country", {{"type", "string"}, {"description", "Two-letter country code."}}},
                                  {"key", {{"type", "string"}, {"enum", {"rsa2048", "rsa3072", "rsa4096", "p256"}}}},
                                  {"years", {{"type", "integer"}, {"minimum", 1}, {"maximum", 50}}},
                                  {"password", {{"type", "string"}, {"minLength", 6}}},
                                  {"path", {{"type", "string"}, {"description", "The .p12 file to write."}}}},
                                 {"name", "password", "path"}));
}

// The argument list is an explicit empty object because empty braces would make a JSON null in
// this library, and a schema's properties have to be an object. The command id is the one
// sign_document carries, so the three tools belong to the same command.
Tool sign_windows_ids_record() {
  return ToolDraft("sign_windows_ids", "List Windows store digital IDs",
                   "Windows: signing identities in the Current User Personal certificate store (certificate details "
                   "and the windows: reference sign_document takes). Private keys remain in CNG; Windows may ask "
                   "permission to use them. Linux and macOS have no such store: there the folder "
                   "$XDG_DATA_HOME/vellarin/certificate-store (by default ~/.local/share/vellarin/certificate-store) "
                   "stands in for it, its .pem, .crt and .der certificates each with an unencrypted PKCS #8 key of "
                   "the same name ending .key that only its owner may read. `unusable` lists the store's other "
                   "certificates with why they can't sign (no private key, an unsupported key type, a key that "
                   "can't be opened).")
      .command("sign.digital")
      .read_only()
      .with_schema(object_schema(Json::object(), {}));
}

Tool sign_keychain_ids_record() {
  return ToolDraft("sign_keychain_ids", "List Keychain digital IDs",
                   "macOS: the signing identities in the user's keychains (certificate details and the keychain: "
                   "reference sign_document takes). The private keys stay in the Keychain, which may ask the user to "
                   "allow their use.")
      .command("sign.digital")
      .read_only()
      .with_schema(object_schema(Json::object(), {}));
}

// The schema requires doc, id and out, and leaves the choice between `field` and `page` with
// `rect` to the description: a call giving both, or neither, still fits it. `rect` must have
// exactly four numbers when given, and leaving it out has a meaning of its own, an invisible
// signature. `password` is optional, since a keychain: or windows: reference names a key held by
// the system and not a protected file.
Tool sign_document_record() {
  return ToolDraft("sign_document", "Sign a document",
                   "Sign with a digital ID (a .p12/.pfx path, or on macOS a Keychain identity: \"keychain:<common name "
                   "or fingerprint>\" from sign_keychain_ids, or on Windows a store identity: \"windows:<common name "
                   "or fingerprint>\" from sign_windows_ids) and save the signed file to `out` (signing always saves; "
                   "the document then shows the signed file). Sign an existing empty signature field "
                   "(`field`), or a new one on `page` at `rect` (omit rect for an invisible signature). certify: "
                   "no_changes, form_fill or comments makes a certification signature. PAdES B-B, SHA-256 (SHA-384 "
                   "for P-384 keys).")
      .command("sign.digital")
      .destructive()
      .with_schema(object_schema(
          {{"overwrite", overwrite_property()},
           {"doc", doc_property()},
           {"id",
            {{"type", "string"},
             {"description",
              "Digital ID file (.p12 / .pfx), keychain: reference on macOS, or windows: reference on Windows."}}},
           {"password", text()},
           {"field", text()},
           {"page", {{"type", "integer"}, {"minimum", 1}}},
           {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}},
           {"reason", text()},
           {"location", text()},
           {"contact", text()},
           {"certify", {{"type", "string"}, {"enum", {"no_changes", "form_fill", "comments"}}}},
           {"out", {{"type", "string"}, {"description", "Where to save the signed document."}}}},
          {"doc", "id", "out"}));
}

// No `doc` argument, as the trusted list belongs to the session and affects all its open
// documents. Nothing is required either, so that `clear` can be sent without `paths`; a call with
// no arguments fits the schema too. The number of paths is capped by the shared per-call limit,
// which keeps this tool in step with that constant.
Tool sign_trust_record() {
  return ToolDraft("sign_trust", "Trust certificates",
                   "Add certificates (.cer/.crt/.pem/.der, or the certificates in a .p12 with `password`) to the "
                   "trusted certificates used to validate signatures, or clear the list (clear: true). Every open "
                   "document is revalidated. Returns the trusted list. The list lasts for this session only and is "
                   "never saved: from the command line, call sign_trust in every `vellarin-cli run` (or first in "
                   "its --script) before the signatures it should vouch for are listed.")
      .with_schema(object_schema(
          {{"paths", {{"type", "array"}, {"maxItems", kMaxPathsPerCall}, {"items", {{"type", "string"}}}}},
           {"password", text()},
           {"clear", {{"type", "boolean"}}}},
          {}));
}

}  // namespace vl::automation::tools
