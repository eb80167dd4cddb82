// Catalogue entries of the tools that mark content for redaction, apply the
// marks and clear them, and find and remove hidden information.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

// Places marks without removing content, so it isn't flagged destructive; redact_apply does the
// removal and redact_clear drops the marks. The usual order is to mark, look at the marks, then
// apply.
Tool redact_mark_record() {
  // Exactly one way of choosing content is allowed per call, so a search for a text and a
  // rectangle take two calls. whole_pages is passed as a flag and counts only when true:
  // whole_pages: false alone is refused because it chooses nothing, while find with whole_pages:
  // false is accepted. The singular page goes with rect, the plural pages with the other ways. The
  // schema itself doesn't demand page beside rect, nor code_set beside codes. Words must hold 1 to
  // 1000 entries, none of them empty, as an empty text gives nothing to search for.
  return ToolDraft(
             "redact_mark", "Mark for redaction",
             "Mark content for redaction (nothing is removed until redact_apply). One of: rect [x0, y0, x1, y1] "
             "(points from the top-left of the displayed page) with page; find (text, every match); words (a list "
             "of words or phrases, every match of each; the result's matched_words says how many marks each made); "
             "pattern (phone, email, credit-card, ssn, date: every match, the Search & Redact patterns); "
             "whole_pages: true. find, words, pattern and whole_pages work on pages (default all); they find a word "
             "broken by a hyphen at a line end, the values of form fields and the button captions and free-text "
             "comments that a viewer draws itself (the widget or comment is marked), and copies in hidden layers "
             "(marked, each with a note naming the layer), and count matches whose text has no area (unmarked, "
             "with a warning); a page whose content can't be read to its end, or past its safety budget, is named "
             "in the warnings (and in the message when nothing was marked); a match in a signed signature field's "
             "appearance, which redaction can't change without invalidating the signature, or a word found only on "
             "the page a form held in XFA shows to readers that can't lay it out, is named in the notes (in the "
             "message when nothing was marked). overlay: text "
             "shown on the box once applied, or code_set (foia: U.S. FOIA (b)(1)(A)…(b)(9); privacy-act: U.S. "
             "Privacy Act (d)(5), (j)(1)…(k)(7)) with codes, shown as \"(b)(6), (b)(7)(C)\"; fill: box colour "
             "(default black). Undoable.")
      .with_schema(exactly_one_of(
          object_schema(
              {{"doc", doc_property()},
               {"page", {{"type", "integer"}, {"minimum", 1}}},
               {"rect", {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}},
               {"find", {{"type", "string"}, {"minLength", 1}}},
               {"words",
                {{"type", "array"},
                 {"items", {{"type", "string"}, {"minLength", 1}}},
                 {"minItems", 1},
                 {"maxItems", 1000}}},
               {"pattern", {{"type", "string"}, {"enum", {"phone", "email", "credit-card", "ssn", "date"}}}},
               {"whole_pages", {{"type", "boolean"}}},
               {"pages", page_list_property("to search or mark (default: all)")},
               {"overlay", {{"type", "string"}}},
               {"code_set", {{"type", "string"}, {"enum", {"foia", "privacy-act"}}}},
               {"codes",
                {{"type", "array"},
                 {"maxItems", kMaxListEntries},
                 {"items", {{"type", "string"}}},
                 {"minItems", 1},
                 {"description", "Redaction codes from code_set, e.g. [\"(b)(6)\"]."}}},
               {"fill", {{"type", "string"}, {"description", "#RRGGBB or a colour name."}}},
               {"author", {{"type", "string"}}}},
              {"doc"}),
          {"rect", "find", "words", "pattern"}, {"whole_pages"}));
}

// Leaving out pages applies the marks of the whole document, and an empty list is refused, so a
// caller whose selection came out empty gets an error instead of applying everything.
Tool redact_apply_record() {
  // The notes in the result matter for the next step: marked text may still stand in bookmarks,
  // attachments or document information, which this tool leaves as they are. They name the
  // categories to hand to doc_remove_hidden. Once the document is saved there is no way back
  // through undo.
  return ToolDraft("redact_apply", "Apply redactions",
                   "Apply the redaction marks (all, or those on pages): text, images, vectors, comments and form "
                   "fields under them are removed for good and boxes are drawn in their place. A page whose content "
                   "can't be read to its end is refused. A verification pass fails the operation if anything "
                   "readable remains under the marks, if the page's text read in the order its content draws it "
                   "(words parted as the page's text parts them) still finds a searched word of the marks anywhere "
                   "on their page, or if the content, read operator by operator, still reads a marked word that the "
                   "page's text does not show (the message names the word, the page and where it is drawn). "
                   "Undoable until saved; the saved file no longer contains the content. notes in the result name "
                   "images that could not be read (removed whole), an XFA packet removed with the redacted fields, "
                   "and the places outside the pages (document information, bookmarks, attachments, scripts, "
                   "comments, link targets) where the marked text still appears, with the doc_remove_hidden "
                   "categories that remove them; nothing there is changed.")
      .destructive()
      .with_schema(object_schema(
          {{"doc", doc_property()}, {"pages", page_list_property("whose marks to apply (default: all)")}}, {"doc"}));
}

// Works on the whole document. It has no pages property, so a call that names pages is refused and
// can't clear more than its caller meant. It is flagged destructive because the marks are lost,
// although the content under them stays.
Tool redact_clear_record() {
  return ToolDraft("redact_clear", "Remove redaction marks",
                   "Remove every redaction mark without applying it. Undoable.")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

// The read-only counterpart of doc_remove_hidden. The nine category names in its description are
// the ones that tool accepts, so the two lists have to change together.
Tool doc_hidden_info_record() {
  return ToolDraft("doc_hidden_info", "Find hidden information",
                   "What Remove Hidden Information would remove, by category (metadata, attachments, comments, "
                   "form-fields, hidden-text, hidden-layers, bookmarks, links-actions-scripts, private-data) with "
                   "counts.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

// Removes what doc_hidden_info reports. Here an absent list stands for every category, the widest
// effect and not the smallest.
Tool doc_remove_hidden_record() {
  // Nine plain strings, so nlohmann::json builds an array, ready to serve as the enum. A category
  // missing here can't be asked for by name.
  const Json keys = {"metadata",  "attachments",           "comments",    "form-fields", "hidden-text", "hidden-layers",
                     "bookmarks", "links-actions-scripts", "private-data"};
  // There is no minItems, unlike in the page lists, so an empty array satisfies the schema, and by
  // the description naming no category means removing them all. A caller that filters its list
  // down to nothing therefore asks for a full clean-up. Repeated names are accepted, up to
  // kMaxListEntries entries.
  const Json categories = {
      {"type", "array"}, {"maxItems", kMaxListEntries}, {"items", {{"type", "string"}, {"enum", keys}}}};
  // Doc is the only required property, which is what makes the full Sanitize call possible with no
  // list. The wording on flattening matters to callers: form values stay visible, but the fields
  // can't be filled in afterwards.
  return ToolDraft("doc_remove_hidden", "Remove hidden information / Sanitize",
                   "Remove the listed categories (see doc_hidden_info), or every category when none are listed "
                   "(Sanitize Document). Form fields are flattened so their values stay visible. The next save "
                   "rewrites the whole file. Undoable until saved.")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}, {"categories", categories}}, {"doc"}));
}

}  // namespace vl::automation::tools
