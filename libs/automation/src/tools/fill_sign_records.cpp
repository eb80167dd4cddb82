// Catalogue entries of Fill & Sign: typed text, marks, dates, signatures
// and initials, and the date pattern dates use.
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Describes the two Fill & Sign tools, one that places an item on a page and one that reads or
// sets the date pattern. They meet in the date type: fill_sign_add uses the stored format and
// language unless its own format or language argument replaces them for that call. Both functions
// only build a Tool from a ToolDraft and a schema.
Tool fill_sign_add_record() {
  // Text and path can't be required because the type decides which is needed: a check needs
  // neither, a signature one of the two. The anchor depends on the type as well. A signature image
  // 32 pt tall placed at [100, 200] starts at x 100 and covers y 184 to 216, while text at the
  // same point has its top-left corner there.
  return ToolDraft("fill_sign_add", "Fill & Sign: type text or place a mark",
                   "Fill in a form that has no fields, as the Fill & Sign tool does: type text (`text`, 10 pt), "
                   "place a check, cross, dot or line, today's date (in Preferences ▸ Date format, see "
                   "fill_sign_date_format, or `format`), or a signature or initials (either `text` drawn in a script "
                   "font, or `path` to a local PNG/JPEG image up to 4 MiB and 4 megapixels, preserving transparency). "
                   "`at` [x, y] is in points from the top-left of the page: text's top-left, mark's centre, "
                   "signature's left edge centred vertically. Image signatures fit within 150 pt wide and 32 pt tall "
                   "(24 pt for initials). Creates movable, undoable annotations.")
      .command("sign.fill.text")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"page", {{"type", "integer"}, {"minimum", 1}}},
           {"type",
            {{"type", "string"}, {"enum", {"text", "check", "cross", "dot", "line", "date", "signature", "initials"}}}},
           {"at", point_property()},
           {"text", {{"type", "string"}, {"minLength", 1}}},
           {"path",
            {{"type", "string"}, {"description", "PNG or JPEG for signature/initials; pass either path or text."}}},
           {"format",
            {{"type", "string"},
             {"description",
              "For type date: this pattern instead of the date-format preference, e.g. \"dd.mm.yyyy\"."}}},
           {"language",
            {{"type", "string"},
             {"description",
              "For type date: month and weekday names in this language code (see fill_sign_date_format) instead "
              "of the preference."}}},
           {"author", {{"type", "string"}}}},
          {"doc", "page", "type", "at"}));
}

// This entry takes no doc because it works on a preference, not on a document. With no required
// arguments an empty call is valid and just reads the setting; since other calls change it,
// read_only is not set. The double backslashes in the description are C++ escapes, so callers see
// a single one. A pattern holds 1 to 64 characters, and a run such as yyy is refused because it
// matches no date code.
Tool fill_sign_date_format_record() {
  return ToolDraft("fill_sign_date_format", "Date format for Fill & Sign",
                   "Preferences ▸ Date format: the pattern Fill & Sign dates use (default m/d/yyyy). Set it with "
                   "`format` (date codes yyyy yy mmmm mmm mm m dddd ddd dd d, other runs of y, m or d are "
                   "refused; H h M s t are time letters and need \\ before them; \\ shows the next character as is), "
                   "or read it. `language` sets the language of month and weekday names (a code from `languages`, or "
                   "`auto` to follow the app's interface language; English headless). Returns the format, the "
                   "language, today in them, `unwritable` (characters of today's date that Fill & Sign can't write "
                   "into a PDF yet, Western European only; fill_sign_add refuses such a date), the ready-made presets "
                   "and the languages.")
      .with_schema(object_schema(
          {{"format", {{"type", "string"}, {"minLength", 1}, {"maxLength", 64}}}, {"language", {{"type", "string"}}}},
          {}));
}

}  // namespace vl::automation::tools
