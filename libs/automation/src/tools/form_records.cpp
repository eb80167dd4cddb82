// Catalogue entries of the form field tools.
#include "automation/limits.hpp"
#include "automation/tools/schema.hpp"
#include "tools/records.hpp"

namespace vl::automation::tools {

using Json = nlohmann::json;

namespace {

// Describes the tools that list, fill, create, change, script and delete form fields. The helpers
// above the records return small schema fragments by value, so a record can adjust one without
// affecting the others. Field names tie the entries together: form_fields and form_add_field
// return them, and the filling, property, script and action tools take them to find a field. Many
// rules that depend on the kind of field are stated in the descriptions and not in the schemas, so
// both need to be kept in step.
Json string_type() { return {{"type", "string"}}; }
Json boolean_type() { return {{"type", "boolean"}}; }
// The schema comes in by value, so the description is set on a copy and the caller's fragment
// stays as it was. A description already in the fragment would be replaced.
Json described(Json schema, std::string_view description) {
  schema["description"] = description;
  return schema;
}
// There is no minItems, so an empty list is valid. form_set_actions relies on that, and
// form_set_props adds its own lower bound to the copy it uses for field names.
Json string_list() { return {{"type", "array"}, {"items", {{"type", "string"}}}, {"maxItems", kMaxListEntries}}; }
Json four_numbers() { return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 4}, {"maxItems", 4}}; }

}  // namespace

// The rectangles are measured from the top-left, the same origin that form_add_field and
// form_set_props expect.
Tool form_fields_record() {
  return ToolDraft("form_fields", "List form fields",
                   "Every interactive form field: name, type (text, checkbox, radio, combo, list, button, signature), "
                   "value, options, page, rect (top-left-origin points) and rotation (0, 90, 180 or 270 degrees "
                   "counterclockwise), read-only and required flags.")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}}, {"doc"}));
}

// Field names are not known in advance, so the schema limits only how many members values has,
// from 1 to kMaxFillsPerCall. The type of each value depends on its field, for example {"Text1":
// "Ada", "Check Box1": true, "List Box1": ["a", "b"]}, and is therefore left to the description.
Tool form_fill_record() {
  return ToolDraft("form_fill", "Fill in form fields",
                   "Set several fields at once (one undo step). values maps field names (from form_fields) to: a "
                   "string for text fields, combo boxes and radio groups (an option), true/false for check boxes, an "
                   "array of strings for multi-select lists. Appearances are regenerated so every viewer shows the "
                   "values.")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"values", described({{"type", "object"}, {"minProperties", 1}, {"maxProperties", kMaxFillsPerCall}},
                                "Field name → value.")}},
          {"doc", "values"}));
}

// Leaving out fields resets the whole form, so only doc is required. The entry is marked
// destructive although the reset can be undone, because it replaces entered values.
Tool form_reset_record() {
  return ToolDraft("form_reset", "Clear form",
                   "Reset fields to their default values: all of them, or only those listed; then the form's "
                   "calculations run once, its calculate scripts included (warnings name those that stopped). "
                   "Undoable.")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}, {"fields", string_list()}}, {"doc"}));
}

// The list of types is wider than the one form_fields reports, as it adds date and image.
// Arguments such as group, export, options and caption belong to certain types, but the schema
// accepts them with any type; their descriptions say where they apply. Name may be omitted because
// a free one is chosen, and the returned name is then the way to address the field in later calls.
Tool form_add_field_record() {
  return ToolDraft(
             "form_add_field", "Prepare form: add a field",
             "Add a form field on a page. type: text, date, checkbox, radio, combo, list, button, image (a picture "
             "placeholder; fill it with form_set_image), signature. rect in points from the top-left of the displayed "
             "page [x0, y0, x1, y1]. name defaults to the next free name (Text1, Check Box1, Group1, Dropdown1, "
             "List Box1, Button1, Image1, Signature1, Date1). Radio buttons join the radio group named by group (a new "
             "group otherwise) with the export value export. Returns the field's name. Undoable.")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"page", {{"type", "integer"}, {"minimum", 1}}},
           {"type",
            {{"type", "string"},
             {"enum", {"text", "date", "checkbox", "radio", "combo", "list", "button", "image", "signature"}}}},
           {"rect", four_numbers()},
           {"name", string_type()},
           {"multiline", boolean_type()},
           {"group", described(string_type(), "Radio group to join.")},
           {"export", described(string_type(), "Radio button export value (default Choice1).")},
           {"options", described(string_list(), "Combo box / list box items.")},
           {"editable", described(boolean_type(), "Combo box accepts typed text.")},
           {"multi_select", boolean_type()},
           {"caption", described(string_type(), "Button label.")}},
          {"doc", "page", "type", "rect"}));
}

// Accepts an ordinary button as well as an image field, so field is not tied to the image type of
// form_add_field.
Tool form_set_image_record() {
  return ToolDraft("form_set_image", "Set an image field's picture",
                   "Show an image file (PNG, JPEG, TIFF, GIF or BMP) in an image field or button, scaled to fit and "
                   "centred (what clicking an image field does). Undoable.")
      .with_schema(object_schema({{"doc", doc_property()}, {"field", string_type()}, {"path", string_type()}},
                                 {"doc", "field", "path"}));
}

Tool form_set_props_record() {
  // Starts from the general string list and tightens it for field names: an empty list would
  // change nothing, and a repeated name would ask for the same edit twice.
  Json fields = string_list();
  fields["minItems"] = 1;
  // Replaces the kMaxListEntries bound set by string_list(). The number is repeated as 1–1000 in
  // the tool description, so both must change together.
  fields["maxItems"] = 1000;
  fields["uniqueItems"] = true;
  // Format, validate and calculate carry no type because each accepts an object or the string
  // "none"; adding "type": "object" would block the way to remove a rule. In flags the schema
  // checks that the values are boolean but not the names, which are listed in the description.
  // Appearance is checked only for being an object.
  Json schema = object_schema(
      {{"doc", doc_property()},
       {"field", described(string_type(), "The field's current name.")},
       {"fields", described(fields,
                            "Apply the same changes to these fields in one atomic edit. Use either field or "
                            "fields.")},
       {"name", string_type()},
       {"tooltip", string_type()},
       {"read_only", boolean_type()},
       {"required", boolean_type()},
       {"multiline", boolean_type()},
       {"max_length", {{"type", "integer"}, {"minimum", 0}, {"maximum", 10000}}},
       {"options", string_list()},
       {"align", {{"type", "string"}, {"enum", {"left", "center", "right"}}}},
       {"locked", described(boolean_type(), "Lock the field's properties (only unlocking is accepted while locked).")},
       {"default", string_type()},
       {"check_style",
        described({{"type", "string"}, {"enum", {"check", "circle", "cross", "diamond", "square", "star"}}},
                  "Check boxes and radio buttons: the mark shown when on.")},
       {"flags", {{"type", "object"}, {"additionalProperties", {{"type", "boolean"}}}}},
       {"font_size", {{"type", "number"}, {"minimum", 0}}},
       {"rect", described(four_numbers(), "Move/resize: points from the top-left of the displayed page.")},
       {"rotation",
        described({{"type", "integer"}, {"enum", {0, 90, 180, 270}}},
                  "Widget rotation in degrees, counterclockwise. Changing between horizontal and vertical swaps the "
                  "rectangle around its center.")},
       {"appearance",
        described({{"type", "object"}},
                  "Appearance tab: border, fill, text_color (#RRGGBB, a name or \"none\"), width (0–12 points; 1 "
                  "thin, 2 medium, 3 thick), style (solid, dashed, beveled, inset, underline), font (helvetica, "
                  "times, courier).")},
       {"format",
        {{"description",
          "Format tab: {\"type\": \"number\", \"decimals\": 2, \"currency\": \"$\", \"separator\": 0-4, "
          "\"negative\": 0-3}, {\"type\": \"percent\"}, {\"type\": \"date\"|\"time\", \"pattern\": "
          "\"mm/dd/yyyy\"}, {\"type\": \"zip\"|\"zip4\"|\"phone\"|\"ssn\"}, {\"type\": \"mask\", "
          "\"mask\": \"AA-9999\"}, or \"none\"."}}},
       {"validate",
        {{"description", "Validate tab: {\"min\": 0, \"max\": 100} (either may be left out) or \"none\"."}}},
       {"calculate",
        {{"description",
          "Calculate tab: {\"op\": \"sum\"|\"product\"|\"average\"|\"min\"|\"max\", \"fields\": [\"a\", "
          "\"b\"]}, {\"notation\": \"Price * Qty\"} (simplified field notation), or \"none\"."}}}},
      {"doc"});
  // The required list above can't say that one of two arguments is needed, so it holds doc alone
  // and the choice between field and fields is added here. Passing {"doc": 1, "fields": ["A",
  // "B"]} fits, while giving both or neither does not. The moved-from schema is assigned again at
  // once, so it is valid for the use below.
  schema = exactly_one_of(std::move(schema), {"field", "fields"});
  // Name, rect and rotation need a single field, a rule that the schema does not express, so this
  // text has to tell it. The same goes for font sizes: the schema sets the minimum 0, which stands
  // for auto, and the range 1–400 is given here.
  return ToolDraft("form_set_props", "Field properties",
                   "Change field properties: give field for one field, or fields for a list of unique field names "
                   "(1–1000). A bulk change is atomic and one Undo step; an invalid or locked field leaves every field "
                   "unchanged. Only the given properties change, and partial appearance changes preserve each field's "
                   "other colours and font. name (rename), rect (position) and rotation require a single field. "
                   "General and Options: tooltip, read_only, required, multiline, max_length (0 = no limit, at most "
                   "10000), options (combo/list items), font_size (0 = auto, else 1–400), format, validate, calculate "
                   "(the built-in AF rules). Options: align (left, "
                   "center, right), default (Reset form's value; check boxes/radio buttons use their on state, \"\" "
                   "for off), flags { scroll, rich_text, password, file_select, spell_check, comb (needs max_length), "
                   "sort, editable, multi_select, commit_immediately }, check_style (check boxes/radio buttons: check, "
                   "circle, cross, diamond, square, star). rotation is 0, 90, 180 or 270 degrees counterclockwise and "
                   "swaps width/height when the axis changes. Undoable.")
      .with_schema(std::move(schema));
}

// Two ways of calling share this entry: order with optional pages, or field together with move.
// Only doc is common to both, so nothing else can be required. Moving goes one place per call, so
// shifting a field three places takes three calls.
Tool form_tab_order_record() {
  return ToolDraft("form_tab_order", "Set the tab order",
                   "Set the tab order of pages (default all): row (top to bottom, left to right), column, structure, "
                   "or annotations (unspecified). Or order tabs manually: `field` with `move` earlier|later moves that "
                   "field one place on its page. Returns the resulting order of fields. Undoable.")
      .with_schema(
          object_schema({{"doc", doc_property()},
                         {"order", {{"type", "string"}, {"enum", {"row", "column", "structure", "annotations"}}}},
                         {"pages", page_list_property("to set (default: all)")},
                         {"field", string_type()},
                         {"move", {{"type", "string"}, {"enum", {"earlier", "later"}}}}},
                        {"doc"}));
}

// The deletion covers every widget of the field, so a field shown on several pages disappears from
// all of them.
Tool form_delete_field_record() {
  return ToolDraft("form_delete_field", "Delete a field", "Delete a form field and all its widgets. Undoable.")
      .destructive()
      .with_schema(object_schema({{"doc", doc_property()}, {"field", string_type()}}, {"doc", "field"}));
}

// The returned rectangles have their origin at the bottom-left, whereas form_add_field takes them
// from the top-left. To create a proposed field by hand, flip the y values: on an unrotated page
// 792 points high, a blank from y 100 to 120 becomes 672 to 692. Leaving out add creates the
// fields, so a caller who wants proposals only must pass false.
Tool form_detect_fields_record() {
  return ToolDraft("form_detect_fields", "Detect form fields",
                   "Prepare a form ▸ automatic field detection: find the blanks a printed form asks to be filled "
                   "(underscore runs, lines, empty boxes, small squares for check boxes) and name each field from its "
                   "label. With add (default true) the fields are created as one undoable step; otherwise they are "
                   "only proposed. Returns page (1-based), kind, name and rect (points, origin bottom-left).")
      .command("form.detect")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"pages", page_list_property("to look at (default: all)")},
                                  {"add", boolean_type()}},
                                 {"doc"}));
}

// A missing script means removal, so script must stay out of the required list. Mouse_up is the
// one event here that also appears among the triggers of form_set_actions; the other four run as
// part of entering, checking and calculating a value.
Tool form_set_script_record() {
  return ToolDraft(
             "form_set_script", "Set a field's JavaScript",
             "Field Properties ▸ Run custom script: set field's JavaScript for event keystroke, format, validate "
             "or calculate (the field's actions; calculated fields join the calculation order) or mouse_up (a "
             "button's action). Omit script to remove it. The scripts use the standard form object model (event.value, "
             "event.rc, getField, util.printf, …) and run when the field changes. Undoable.")
      .command("form.prepare")
      .with_schema(object_schema(
          {{"doc", doc_property()},
           {"field", string_type()},
           {"event", {{"type", "string"}, {"enum", {"keystroke", "format", "validate", "calculate", "mouse_up"}}}},
           {"script", string_type()}},
          {"doc", "field", "event"}));
}

// Read form_set_actions together with this entry: setting replaces the whole set, so a caller who
// wants to change one trigger needs the current actions first and must send back the others.
Tool form_actions_record() {
  return ToolDraft("form_actions", "Field actions",
                   "Field Properties ▸ Actions: the field's action for each trigger (mouse_up, mouse_down, "
                   "mouse_enter, mouse_exit, on_focus, on_blur).")
      .command("form.prepare")
      .read_only()
      .with_schema(object_schema({{"doc", doc_property()}, {"field", string_type()}}, {"doc", "field"}));
}

Tool form_set_actions_record() {
  // These names are also spelled out in the descriptions of form_actions and form_set_actions, so
  // a trigger added or renamed here has to be changed there too.
  const Json triggers = {"mouse_up", "mouse_down", "mouse_enter", "mouse_exit", "on_focus", "on_blur"};
  // Only trigger is required, because the remaining members are alternatives and the schema can't
  // name one of them as mandatory. Reset uses string_list(), whose lack of a lower bound matters:
  // [] means all fields, while ["Text1"] resets that field alone.
  const Json item = {{"type", "object"},
                     {"properties",
                      {{"trigger", {{"type", "string"}, {"enum", triggers}}},
                       {"javascript", string_type()},
                       {"url", string_type()},
                       {"reset", string_list()},
                       {"menu", string_type()},
                       {"page", {{"type", "integer"}, {"minimum", 1}}},
                       {"show", string_list()},
                       {"hide", string_list()},
                       {"submit", string_type()}}},
                     {"required", {"trigger"}}};
  // The list replaces what the field had, so sending only a mouse_up item drops an existing
  // on_blur action, and an empty list clears them all. That is why actions is required but has no
  // minItems.
  return ToolDraft("form_set_actions", "Set field actions",
                   "Field Properties ▸ Actions: replace the field's actions. Each item: trigger (mouse_up, mouse_down, "
                   "mouse_enter, mouse_exit, on_focus, on_blur) and one of javascript (source), url, reset (field "
                   "names; [] for all), menu (Print, NextPage, PrevPage, FirstPage, LastPage), page (1-based), show / "
                   "hide (field names), submit (URL). Triggers not listed lose their action. Undoable.")
      .command("form.prepare")
      .with_schema(object_schema({{"doc", doc_property()},
                                  {"field", string_type()},
                                  {"actions", {{"type", "array"}, {"maxItems", kMaxListEntries}, {"items", item}}}},
                                 {"doc", "field", "actions"}));
}

}  // namespace vl::automation::tools
