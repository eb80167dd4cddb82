// Catalogue entries of the tools that add and remove password security.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Describes, as plain data, the two tools that put password security on a document and take it off
// again. Each function builds a fresh draft from a name, a title and a description, then chains on
// a command id and an input schema; no encryption happens here. The schema's closing list names
// the required arguments, which for both tools is `doc` alone. The rule that printing, changes,
// copy and accessibility need permissions_password is therefore stated in the descriptions and not
// in the schema: a call with `doc` and `copy` fits the schema, and refusing it is left to whatever
// runs the tool.
Tool doc_protect_record() {
  return ToolDraft("doc_protect", "Protect with passwords",
                   "Encrypt the document (applied by the next doc_save, a full rewrite). open_password is needed to "
                   "open it. permissions_password is needed to change security and lifts the restrictions given by "
                   "printing/changes/copy/accessibility; those restrictions (and their defaults) apply only when "
                   "permissions_password is given. With open_password alone the document is encrypted and everything "
                   "stays allowed, so passing a restriction without permissions_password is an error. Passwords are "
                   "never echoed back. Undoable.")
      .command("protect.password")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"open_password",
            {{"type", "string"},
             {"minLength", 1},
             {"description", "Required to open the document. On its own it restricts nothing."}}},
           {"permissions_password",
            {{"type", "string"},
             {"minLength", 1},
             {"description",
              "Required to change security; enables printing/changes/copy/accessibility and their defaults."}}},
           {"printing",
            {{"type", "string"},
             {"enum", {"none", "low", "high"}},
             {"description", "Needs permissions_password. Default high."}}},
           {"changes",
            {{"type", "string"},
             {"enum", {"none", "pages", "fill-sign", "comment-fill-sign", "any-except-extract"}},
             {"description", "Needs permissions_password. Default none."}}},
           {"copy",
            {{"type", "boolean"},
             {"description", "Allow copying text and images (needs permissions_password; default false)."}}},
           {"accessibility",
            {{"type", "boolean"},
             {"description", "Allow screen readers to read the text (needs permissions_password; default true)."}}},
           {"compatibility",
            {{"type", "string"},
             {"enum", {"aes-256", "aes-128", "rc4-128", "rc4-40"}},
             {"description", "Default aes-256 (PDF 2.0 and later)."}}},
           {"encrypt_metadata", {{"type", "boolean"}, {"description", "Default true."}}}},
          {"doc"}));
}

// Marked destructive, unlike doc_protect, although both describe themselves as undoable and
// applied by the next doc_save. The schema has no password argument, so the right to remove
// security has to come from how the document was opened.
Tool doc_unprotect_record() {
  return ToolDraft("doc_unprotect", "Remove security",
                   "Remove password security (the document must have been opened with its permissions password, or "
                   "have none). Applied by the next doc_save. Undoable.")
      .command("protect.remove")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

}  // namespace vl::automation::tools
