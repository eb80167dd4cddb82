// Catalogue entries of the PDF/A tools.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// The levels both tools accept. It carries no description, so each builder can add its own
// wording, and a new level has to be named in the two descriptions too.
Json level_property() { return {{"type", "string"}, {"enum", {"2b", "3b"}}}; }

}  // namespace

// Read-only: it reports problems and changes nothing. It names the same command as pdfa_convert,
// so a command name doesn't identify a single tool.
Tool pdfa_verify_record() {
  // A local copy is needed to add the description, since level_property returns a finished value;
  // the schema of pdfa_convert is not affected. It is moved into the schema below and must not be
  // read after that.
  Json level = level_property();
  level["description"] = "Default 2b.";
  return ToolDraft("pdfa_verify", "Verify PDF/A",
                   "Standards \u25b8 Verify PDF/A compliance: the PDF/A-2b or 3b rules the document breaks (ISO 19005 "
                   "clause, message, page, whether Save as PDF/A can fix it), plus what it declares.")
      .command("standards.pdfa")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}, {"level", std::move(level)}}, {"doc"}));
}

// Neither read-only nor destructive: it changes the open document, but the change can be undone
// and reaches the file only with a save. Level is optional here as well.
Tool pdfa_convert_record() {
  return ToolDraft("pdfa_convert", "Save as PDF/A",
                   "Standards \u25b8 Save as PDF/A: fix what can be fixed for PDF/A-2b or 3b (XMP identification and "
                   "metadata, an sRGB output intent, forbidden actions and JavaScript, annotation print flags, image "
                   "interpolation, encryption, CID fonts whose collection differs from their embedded CMap's only in "
                   "letter case or a later supplement). Returns what was fixed and what remains (e.g. fonts that "
                   "aren't embedded); the file is identified as PDF/A only when nothing remains that the fix can't "
                   "remove. Undoable; save the document to keep it.")
      .command("standards.pdfa")
      .with_schema(object_schema({{"doc", doc_property()}, {"level", level_property()}}, {"doc"}));
}

}  // namespace vl::automation::tools
