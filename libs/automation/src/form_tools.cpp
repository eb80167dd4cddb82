// The form tools: listing fields, adding one, showing a picture in one,
// changing properties of one or many, deleting one, and the tab order. Each
// change is one engine edit.
#include <algorithm>
#include <set>

#include "automation/args.hpp"
#include "automation/json_text.hpp"
#include "conventions.hpp"
#include "form_field_records.hpp"
#include "handlers.hpp"
#include "inspection_records.hpp"
#include "output_files.hpp"

namespace vl::automation {
namespace {

namespace author = forms::author;
namespace k = forms::author::new_kinds;

// More names than this in one property change is no form edit a person
// makes; the limit bounds the work of one call.
constexpr std::size_t kMaxFieldsPerCall = 1000;
// Bounds the absolute value of each rect number given to form_add_field; exactly 10,000,000 still
// passes.
constexpr double kMaxCoordinate = 10'000'000;

ToolError bad(std::string message) { return ToolError::invalid_argument(std::move(message)); }

// Reads every option before looking at the type, so an option that fails to read fails the call
// even for a kind that ignores it, such as multiline for a checkbox. An option that reads well but
// does not belong to the chosen kind is dropped without an error.
ToolRead<author::NewFieldKind> read_kind(const Json& args) {
  VL_TRY(const std::string_view type, args::req_str(args, "type"));
  VL_TRY(const auto multiline, args::opt_bool(args, "multiline"));
  VL_TRY(const auto editable, args::opt_bool(args, "editable"));
  VL_TRY(const auto multi_select, args::opt_bool(args, "multi_select"));
  VL_TRY(const auto group, args::opt_str(args, "group"));
  VL_TRY(const auto export_value, args::opt_str(args, "export"));
  VL_TRY(const auto caption, args::opt_str(args, "caption"));
  std::vector<std::string> options;
  // Without options the list stays empty, and a combo or list field is still built with it.
  if (args::get(args, "options") != nullptr) {
    VL_TRY(options, args::req_str_list(args, "options"));
  }
  if (type == "text") return author::NewFieldKind(k::Text{multiline.value_or(false)});
  if (type == "date") return author::NewFieldKind(k::Date{});
  if (type == "checkbox") return author::NewFieldKind(k::CheckBox{});
  if (type == "radio") {
    // An absent group goes on as nullopt, kept apart from an empty string, which is passed as
    // given.
    return author::NewFieldKind(k::Radio{std::string(export_value.value_or("Choice1")),
                                         group ? std::optional<std::string>(std::string(*group)) : std::nullopt});
  }
  if (type == "combo") return author::NewFieldKind(k::Combo{options, editable.value_or(false)});
  if (type == "list") return author::NewFieldKind(k::List{options, multi_select.value_or(false)});
  if (type == "button") return author::NewFieldKind(k::Button{std::string(caption.value_or(""))});
  if (type == "image") return author::NewFieldKind(k::Image{});
  if (type == "signature") return author::NewFieldKind(k::Signature{});
  return base::err(bad("unknown field type " + std::string(type)));
}

// Strips white space at both ends only; a string of nothing but spaces becomes empty.
std::string trimmed(std::string_view s) {
  // The cast is needed because std::isspace has undefined behaviour for negative values, which
  // bytes above 127 are where char is signed.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return std::string(s);
}

// The set holds its own copies of the names, so it stays valid as a snapshot while an edit changes
// the document.
std::set<std::string> field_names(const engine::Document& document) {
  std::set<std::string> names;
  for (const forms::Field& f : document.fields()) names.insert(f.name);
  return names;
}

// The field names in tab order, a name repeated directly after itself once.
Json tab_order_list(const engine::Document& document) {
  // Holds one pair per widget that sits on a page, so a field with three placed widgets enters
  // three times and a field with none is left out.
  std::vector<std::pair<std::uint64_t, std::string>> pairs;
  for (const forms::Field& f : document.fields()) {
    for (const forms::Widget& w : f.widgets) {
      if (w.page) pairs.emplace_back(w.tab_order, f.name);
    }
  }
  // Pairs compare by tab position first and by name on a tie, which makes the order repeatable.
  std::sort(pairs.begin(), pairs.end());
  Json names = Json::array();
  for (const auto& [position, name] : pairs) {
    // Only neighbours are merged: widgets in the order A, A, B, A give A, B, A. The empty test
    // must come first, as back() needs an element.
    if (names.empty() || names.back() != name) names.push_back(name);
  }
  return names;
}

}  // namespace

JsonResult form_fields(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  Json fields = Json::array();
  for (const forms::Field& f : document->fields()) {
    fields.push_back(forms_tools::field_record(*document, f));
  }
  // Read while fields still holds its records; the return moves them out.
  const std::size_t count = fields.size();
  return Json{{"count", count}, {"fields", std::move(fields)}};
}

// Checks and converts the rect, applies the edit, then finds the new field by comparing names from
// before and after. The result so reports the name the document really holds, not the one asked
// for.
JsonResult form_add_field(Session& session, const Json& args) {
  VL_TRY(const auto target, session.doc_page(args));
  const auto [document, page] = target;
  VL_TRY(const author::NewFieldKind kind, read_kind(args));
  const Json* rect = args::get(args, "rect");
  // The order matters: the null and array tests guard the size test and the walk over the
  // elements.
  if (rect == nullptr || !rect->is_array() || rect->size() != 4 ||
      !std::all_of(rect->begin(), rect->end(), [](const Json& v) { return v.is_number(); })) {
    return base::err(bad("rect must be 4 numbers"));
  }
  std::array<double, 4> given{};
  for (std::size_t i = 0; i < 4; ++i) given[i] = (*rect)[i].get<double>();
  if (!std::all_of(given.begin(), given.end(),
                   [](double v) { return std::isfinite(v) && std::abs(v) <= kMaxCoordinate; })) {
    return base::err(bad("rect must be finite and within 10,000,000 points"));
  }
  const std::array<double, 4> box = conventions::to_pdf_rect(document->view().pages[page], given);
  // The size is tested on the converted box: a side of 0.5 is refused, a side of exactly 1 passes.
  if (box[2] - box[0] < 1 || box[3] - box[1] < 1) return base::err(bad("rect is empty"));
  // Must be taken before the edit, or the added name would already be in the set and never be
  // found.
  const std::set<std::string> before = field_names(*document);
  VL_TRY(const auto name, args::opt_str(args, "name"));
  VL_TRY(const auto group, args::opt_str(args, "group"));
  VL_TRY(Json summary,
         session.apply_edit(args, engine::AddField{name ? std::optional<std::string>(std::string(*name)) : std::nullopt,
                                                   kind, page, box}));
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  // Stays null when the edit brought no new name and no existing group was named.
  Json field = nullptr;
  const std::vector<forms::Field> fields = after->fields();
  const auto added =
      std::find_if(fields.begin(), fields.end(), [&](const forms::Field& f) { return !before.contains(f.name); });
  if (added != fields.end()) {
    // A button that joins an existing group adds no new name, so the group's name is reported
    // instead.
    field = added->name;
  } else if (group && before.contains(std::string(*group))) {
    field = std::string(*group);
  }
  summary["field"] = field;
  return summary;
}

// Builds one edit per name and applies nothing until all of them are ready, so a bad name or value
// late in the list leaves the document unchanged. A single field answers with "field", a list with
// "fields".
JsonResult form_set_props(Session& session, const Json& args) {
  VL_TRY(const auto one, args::opt_str(args, "field"));
  const Json* many = args::get(args, "fields");
  if (one.has_value() && many != nullptr) return base::err(bad("give either field or fields, not both"));
  if (!one.has_value() && many == nullptr) return base::err(bad("give field (one name) or fields (a list of names)"));
  std::vector<std::string> names;
  if (many != nullptr) {
    if (!many->is_array()) return base::err(bad("fields must be an array of field names"));
    // The size is checked before the names are copied out, so an oversized list costs little.
    if (many->empty() || many->size() > kMaxFieldsPerCall) {
      return base::err(bad("fields must contain between 1 and 1000 names"));
    }
    VL_TRY(names, args::req_str_list(args, "fields"));
    std::set<std::string> seen;
    for (const std::string& n : names) {
      if (!seen.insert(n).second) return base::err(bad("field " + n + " is listed more than once"));
    }
    // These keys are refused with any list, even one holding a single name.
    for (const char* key : {"name", "rect", "rotation"}) {
      if (args::get(args, key) != nullptr) {
        return base::err(bad(std::string(key) + " applies to one field; use field instead of fields"));
      }
    }
  } else {
    names.emplace_back(*one);
  }
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  std::vector<engine::Edit> edits;
  std::string result_name = names[0];
  for (const std::string& n : names) {
    VL_TRY(forms::FieldProps props, forms_tools::read_field_props(*document, args, n));
    // Properties equal to a default-made FieldProps mean that no change was read; one such field
    // ends the whole call.
    if (props == forms::FieldProps{}) return base::err(bad("nothing to change"));
    // The name is read here because the next line moves props away. Lists never get here with a
    // name, as that key was refused above.
    if (props.name) result_name = trimmed(*props.name);
    edits.push_back(engine::SetFieldProperties{n, std::make_shared<const forms::FieldProps>(std::move(props))});
  }
  if (many == nullptr) {
    VL_TRY(Json summary, session.apply_edit(args, std::move(edits[0])));
    // A renamed field keeps the part of its name up to its last dot.
    const std::size_t dot = names[0].rfind('.');
    // The dot stays in the prefix: "address.city" has its dot at 7, so the prefix is "address.",
    // and the new name " town " gives "address.town".
    const std::string prefix = dot == std::string::npos ? "" : names[0].substr(0, dot + 1);
    // Without a rename, result_name is already the full name; adding the prefix would give
    // "address.address.city".
    summary["field"] = result_name == names[0] ? names[0] : prefix + result_name;
    return summary;
  }
  VL_TRY(Json summary, session.apply_edit(args, engine::Batch{"Change field properties", std::move(edits)}));
  summary["fields"] = names;
  return summary;
}

// The field and the picture are the engine's to check as it applies the edit.
JsonResult form_set_image(Session& session, const Json& args) {
  // The picture is read before the edit is made, so a path that fails ends the call with the
  // document untouched.
  VL_TRY(const std::string_view path, args::req_str(args, "path"));
  VL_TRY(PictureFile picture, picture_argument(session, path));
  VL_TRY(const std::string_view field, args::req_str(args, "field"));
  return session.apply_edit(
      args, engine::SetFieldImage{std::string(field), std::move(picture.name), std::move(picture.bytes)});
}

JsonResult form_delete_field(Session& session, const Json& args) {
  VL_TRY(const std::string_view name, args::req_str(args, "field"));
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  // The name must match a full field name exactly; it is not trimmed first.
  if (!field_names(*document).contains(std::string(name))) {
    return base::err(ToolError::msg("there is no field named " + std::string(name) + " (see form_fields)"));
  }
  return session.apply_edit(args, engine::DeleteField{std::string(name)});
}

// Works in two ways: with "field" it moves that field earlier or later, and without it "order" is
// required and is set on the chosen pages. Both end by reporting the tab order of the whole
// document, not just of those pages.
JsonResult form_tab_order(Session& session, const Json& args) {
  VL_TRY(const engine::Document* document, session.doc_arg(args));
  std::vector<std::uint64_t> pages;
  // Tells only whether pages were given; doc_pages then turns them into page indexes. This runs in
  // the move case too, so a bad list fails there although the move does not use it.
  VL_TRY(const auto listed, args::opt_int_list(args, "pages"));
  if (listed) {
    VL_TRY(const std::vector<std::size_t> indexes, session.doc_pages(args, "pages"));
    pages.assign(indexes.begin(), indexes.end());
  } else {
    // Without a list every page is taken: three pages give 0, 1 and 2.
    for (std::size_t i = 0; i < document->view().pages.size(); ++i) pages.push_back(i);
  }
  VL_TRY(const auto field, args::opt_str(args, "field"));
  Json summary;
  if (field) {
    VL_TRY(const auto move, args::opt_str(args, "move"));
    // A missing move means earlier; the edit receives the direction as a flag that is true for
    // later.
    const std::string_view direction = move.value_or("earlier");
    if (direction != "earlier" && direction != "later") {
      return base::err(bad("move must be earlier or later, not " + std::string(direction)));
    }
    VL_TRY(summary, session.apply_edit(args, engine::MoveFieldInTabOrder{std::string(*field), direction == "later"}));
  } else {
    VL_TRY(const std::string_view order, args::req_str(args, "order"));
    forms::TabOrder chosen;
    if (order == "row" || order == "rows") {
      chosen = forms::TabOrder::Row;
    } else if (order == "column" || order == "columns") {
      chosen = forms::TabOrder::Column;
    } else if (order == "structure") {
      chosen = forms::TabOrder::Structure;
    } else if (order == "annotations" || order == "unspecified") {
      chosen = forms::TabOrder::Unspecified;
    } else {
      return base::err(bad("unknown order " + std::string(order) + " (row, column, structure, annotations)"));
    }
    VL_TRY(summary, session.apply_edit(args, engine::SetTabOrder{pages, chosen}));
  }
  // Fetched again so that the list shows the order after the edit.
  VL_TRY(const engine::Document* after, session.doc_arg(args));
  summary["tab_order"] = tab_order_list(*after);
  return summary;
}

}  // namespace vl::automation
