/*
 * Creates a new form field, or a new button in an existing radio group, and places it on a page.
 * create_field checks the page, rectangle, name and export value before it starts changing the
 * document. It then builds the widget with new_widget_dict, lets add_kind_keys add what the chosen
 * kind needs, and links the stored object into the form or the group and into the page's
 * annotations. The appearance is refreshed last, by field name. A field other than a radio button
 * is one dictionary serving as both field and widget, whereas radio buttons are children of a
 * group dictionary.
 */
#include "forms/author/create.hpp"

#include <algorithm>
#include <cmath>

#include "base/overloaded.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/appearance.hpp"
#include "forms/author/setup.hpp"
#include "forms/author/structure.hpp"
#include "forms/read_fields.hpp"
#include "forms/widget_state.hpp"
#include "page_links.hpp"

namespace vl::forms::author {

namespace names = cos::names;
namespace k = new_kinds;

namespace {

constexpr double kMinFieldSide = 4;
constexpr std::string_view kTextAppearance = "/Helv 12 Tf 0 g";
// Size 0 asks for a font size fitted to the field, unlike the fixed 12 used for text fields.
constexpr std::string_view kButtonAppearance = "/Helv 0 Tf 0 g";
constexpr std::string_view kCheckAppearance = "/ZaDb 0 Tf 0 g";

// This is used for strings written in PDF or script syntax, such as /DA; names, captions and
// options go through text() instead.
cos::Object literal(std::string_view text) { return cos::Object(cos::PdfString::literal(text)); }
cos::Object text(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

cos::Object javascript_action(std::string_view script) {
  return cos::Object(
      cos::Dictionary::from_iter({{names::kS, cos::Object::name(names::kJavaScript)}, {names::kJS, literal(script)}}));
}

cos::Object options_array(const std::vector<std::string>& options) {
  cos::Object::Array out;
  for (const std::string& o : options) out.push_back(text(o));
  return cos::Object(std::move(out));
}

// Expects a dictionary from new_widget_dict and adds to it or overrides its defaults. A radio
// widget receives only /AS, because its field type, value and default appearance are held by the
// group that create_field links it to.
void add_kind_keys(cos::Dictionary& w, const NewFieldKind& kind) {
  // The pointers are used unchecked, so /MK has to be present as a direct dictionary, as
  // new_widget_dict leaves it.
  const auto mk = [&]() -> cos::Dictionary& { return *w.get_mut(names::kMK)->as_dict_mut(); };
  std::visit(base::Overloaded{
                 [&](const k::Text& t) {
                   w.set(names::kFT, cos::Object::name(names::kTx));
                   w.set(names::kDA, literal(kTextAppearance));
                   if (t.multiline) w.set(names::kFf, cos::Object(std::int64_t{kFlagMultiline}));
                 },
                 [&](const k::Date&) {
                   w.set(names::kFT, cos::Object::name(names::kTx));
                   w.set(names::kDA, literal(kTextAppearance));
                   // A date is an ordinary text field with two scripts: /F formats the finished
                   // value and /K checks the typing. Both run in the viewer, and their date
                   // patterns have to agree.
                   w.set(names::kAA, cos::Object(cos::Dictionary::from_iter(
                                         {{names::kF, javascript_action("AFDate_FormatEx(\"mm/dd/yyyy\");")},
                                          {names::kK, javascript_action("AFDate_KeystrokeEx(\"mm/dd/yyyy\");")}})));
                 },
                 [&](const k::CheckBox&) {
                   w.set(names::kFT, cos::Object::name(names::kBtn));
                   // /V is the field's value and /AS picks the appearance to show, so both start
                   // at Off to agree.
                   w.set(names::kV, cos::Object::name(names::kOff));
                   w.set(names::kAS, cos::Object::name(names::kOff));
                   w.set(names::kDA, literal(kCheckAppearance));
                 },
                 [&](const k::Radio&) { w.set(names::kAS, cos::Object::name(names::kOff)); },
                 [&](const k::Combo& c) {
                   w.set(names::kFT, cos::Object::name(names::kCh));
                   w.set(names::kDA, literal(kTextAppearance));
                   // The combo flag is what separates a dropdown from a list box, as both are /Ch
                   // fields; the edit flag only adds free typing.
                   w.set(names::kFf, cos::Object(std::int64_t{c.editable ? kFlagCombo | kFlagEdit : kFlagCombo}));
                   w.set(names::kOpt, options_array(c.options));
                 },
                 [&](const k::List& l) {
                   w.set(names::kFT, cos::Object::name(names::kCh));
                   w.set(names::kDA, literal(kTextAppearance));
                   w.set(names::kFf, cos::Object(std::int64_t{l.multi_select ? kFlagMultiSelect : 0}));
                   w.set(names::kOpt, options_array(l.options));
                 },
                 [&](const k::Button& b) {
                   w.set(names::kFT, cos::Object::name(names::kBtn));
                   // Check boxes are /Btn fields as well, and only this flag marks the field as a
                   // push button.
                   w.set(names::kFf, cos::Object(std::int64_t{kFlagPushButton}));
                   w.set(names::kDA, literal(kButtonAppearance));
                   // Replaces the white fill from new_widget_dict with light grey.
                   mk().set(names::kBG, rgb_array({0.86, 0.86, 0.86}));
                   mk().set(names::kCA, text(b.caption));
                 },
                 [&](const k::Image&) {
                   w.set(names::kFT, cos::Object::name(names::kBtn));
                   w.set(names::kFf, cos::Object(std::int64_t{kFlagPushButton}));
                   w.set(names::kDA, literal(kButtonAppearance));
                   // With both colours removed, widget_frame_content draws no frame around the
                   // picture.
                   mk().remove(names::kBC);
                   mk().remove(names::kBG);
                   // With this value push_button_appearance draws the icon alone, without a
                   // caption.
                   mk().set(names::kTP, cos::Object(1));
                   w.set(names::kA, javascript_action("event.target.buttonImportIcon();"));
                 },
                 [&](const k::Signature&) { w.set(names::kFT, cos::Object::name(names::kSig)); },
             },
             kind);
}

}  // namespace

std::string_view label(const NewFieldKind& kind) {
  // The table is indexed by the variant's position, so its order has to match the alternatives of
  // NewFieldKind, and a new kind needs an entry at the same place. These words also begin the
  // automatic names, such as "Text1".
  constexpr std::string_view kLabels[] = {"Text",     "Date",   "Check Box", "Group",    "Dropdown",
                                          "List Box", "Button", "Image",     "Signature"};
  return kLabels[kind.index()];
}

std::string unique_field_name(const std::vector<Field>& fields, std::string_view label) {
  // The fields alone bound the search: one more candidate than fields is
  // always free.
  for (std::size_t n = 1; n <= fields.size() + 1; ++n) {
    const std::string candidate = std::string(label) + std::to_string(n);
    // A name also counts as taken when it is the parent part of a longer one. With fields "Text1"
    // and "Text2.a", the first free name is "Text3".
    const bool taken = std::any_of(fields.begin(), fields.end(), [&](const Field& f) {
      return f.name == candidate || f.name.starts_with(candidate + ".");
    });
    if (!taken) return candidate;
  }
  return std::string(label);
}

cos::Dictionary new_widget_dict(cos::ObjectId page, const std::array<double, 4>& rect) {
  cos::Dictionary w;
  w.set(names::kType, cos::Object::name(names::kAnnot));
  w.set(names::kSubtype, cos::Object::name(names::kWidget));
  w.set(names::kRect, cos::Object(cos::Object::Array{cos::Object(rect[0]), cos::Object(rect[1]), cos::Object(rect[2]),
                                                     cos::Object(rect[3])}));
  w.set(names::kP, cos::Object(page));
  w.set(names::kF, cos::Object(4));
  // The dictionaries are stored directly, not by reference, because add_kind_keys edits /MK in
  // place.
  w.set(names::kMK, cos::Object(cos::Dictionary::from_iter(
                        {{names::kBC, rgb_array({0.55, 0.55, 0.55})}, {names::kBG, rgb_array({1, 1, 1})}})));
  w.set(names::kBS,
        cos::Object(cos::Dictionary::from_iter({{names::kW, cos::Object(1)}, {names::kS, cos::Object::name("S")}})));
  return w;
}

// Returns the name under which the field can be found afterwards, which is the group's own name
// when a radio button joins an existing group.
base::Result<std::string, Error> create_field(cos::Document& document, std::uint64_t page,
                                              const std::array<double, 4>& rect, const NewFieldKind& kind,
                                              const std::optional<std::string>& given_name) {
  const std::vector<cos::ObjectId> pages = page_ids(document);
  // Pages count from 0 here but from 1 in the message: index 5 in a document of five pages reports
  // "page 6".
  if (page >= pages.size()) return base::err(Error::invalid("page " + std::to_string(page + 1) + " does not exist"));
  // The corners may come in any order: {200, 50, 100, 80} becomes {100, 50, 200, 80}.
  const auto [x0, x1] = std::minmax(rect[0], rect[2]);
  const auto [y0, y1] = std::minmax(rect[1], rect[3]);
  const std::array<double, 4> box{x0, y0, x1, y1};
  // The finite test is needed besides the size test, because a comparison with NaN is false and
  // would let such a rectangle through.
  if (!std::all_of(box.begin(), box.end(), [](double v) { return std::isfinite(v); }) || x1 - x0 < kMinFieldSide ||
      y1 - y0 < kMinFieldSide) {
    return base::err(Error::invalid("the field is too small"));
  }
  const std::vector<Field> fields = read_fields(document);
  const k::Radio* radio = std::get_if<k::Radio>(&kind);

  std::optional<std::string> requested = given_name;
  // An explicit name takes precedence over the group name. After trimming, a blank one counts as
  // none and is replaced by an automatic name.
  if (!requested && radio != nullptr && radio->group) requested = radio->group;
  std::string name = requested ? forms::detail::trim(*requested) : std::string();
  if (name.empty()) {
    name = unique_field_name(fields, label(kind));
  } else if (name.find('.') != std::string::npos) {
    // Periods separate the levels of a full field name, so one inside a single name would read as
    // a parent and a child.
    return base::err(Error::invalid("field names can't contain a period"));
  }
  // This points into the fields vector, which therefore has to stay alive and unchanged until the
  // end. It stays null if no radio field has the requested name, and a new group is then created.
  const Field* group = nullptr;
  if (radio != nullptr && radio->group) {
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const Field& f) { return f.kind == FieldKind::Radio && f.name == *radio->group; });
    if (it != fields.end()) group = &*it;
  }
  // A clash is an error only when no existing group is being joined, since a joined group is
  // expected to be in the list already.
  if (group == nullptr && std::any_of(fields.begin(), fields.end(), [&](const Field& f) { return f.name == name; })) {
    return base::err(Error::invalid("a field named " + name + " already exists"));
  }
  // Off is the state name of an unselected button, so a button exporting it could not be told
  // apart from one that is not selected.
  if (radio != nullptr && (forms::detail::trim(radio->export_value).empty() || radio->export_value == names::kOff)) {
    return base::err(Error::invalid("a radio button needs an export value other than Off"));
  }

  // From here on the document is changed, so checks on the arguments belong above this line.
  VL_TRY(const cos::ObjectId form, ensure_acroform(document));
  cos::Dictionary widget = new_widget_dict(pages[page], box);
  add_kind_keys(widget, kind);
  // The widget is stored first because the name, parent, group and page links below all need its
  // object id.
  auto added = document.add_object(cos::Object(std::move(widget)));
  if (!added.ok()) return base::err(Error(std::move(added).error()));
  const cos::ObjectId widget_id = *added;

  std::string full_name = name;
  if (radio == nullptr) {
    auto titled = document.update_dictionary(widget_id.number, widget_id.generation,
                                             [&](cos::Dictionary& d) { d.set(names::kT, text(name)); });
    if (!titled.ok()) return base::err(Error(std::move(titled).error()));
    detail::add_to_form_fields(document, form, widget_id);
  } else {
    cos::ObjectId group_id;
    if (group != nullptr) {
      group_id = group->id;
      full_name = group->name;
      // A group that is its own only widget is split first: /Kids on a
      // widget dictionary would hide the new button from every reader.
      const bool merged =
          std::any_of(group->widgets.begin(), group->widgets.end(), [&](const Widget& w) { return w.id == group->id; });
      if (merged) {
        const auto own = std::find_if(group->widgets.begin(), group->widgets.end(),
                                      [&](const Widget& w) { return w.id == group->id; });
        // The code below still uses group->id as the parent, so the split has to leave the field
        // itself under that id.
        VL_CHECK(split_merged_widget(document, group->id, own->page));
      }
    } else {
      // The type, flags, value and default appearance are set once on the group, and its buttons
      // inherit them. /Kids starts empty and is filled by append_kids below.
      cos::Dictionary fresh;
      fresh.set(names::kFT, cos::Object::name(names::kBtn));
      fresh.set(names::kFf, cos::Object(std::int64_t{kFlagRadio | kFlagNoToggleToOff}));
      fresh.set(names::kT, text(name));
      fresh.set(names::kV, cos::Object::name(names::kOff));
      fresh.set(names::kDA, literal(kCheckAppearance));
      fresh.set(names::kKids, cos::Object(cos::Object::Array{}));
      auto made = document.add_object(cos::Object(std::move(fresh)));
      if (!made.ok()) return base::err(Error(std::move(made).error()));
      group_id = *made;
      detail::add_to_form_fields(document, form, group_id);
    }
    // The link is needed in both directions: /Parent lets the widget inherit from the group, and
    // /Kids lets readers reach the widget from it.
    auto parented = document.update_dictionary(widget_id.number, widget_id.generation, [&](cos::Dictionary& d) {
      d.set(names::kParent, cos::Object(group_id));
    });
    if (!parented.ok()) return base::err(Error(std::move(parented).error()));
    VL_CHECK(detail::append_kids(document, group_id, {widget_id}));
    Widget w;
    w.id = widget_id;
    w.rect = box;
    // The export value is handed over here because it names the button's selected state;
    // new_widget_dict and add_kind_keys do not store it.
    const cos::Dictionary ap = appearance::check_appearances(document, w, FieldKind::Radio, radio->export_value);
    auto drawn = document.update_dictionary(widget_id.number, widget_id.generation,
                                            [&](cos::Dictionary& d) { d.set(names::kAP, cos::Object(ap)); });
    if (!drawn.ok()) return base::err(Error(std::move(drawn).error()));
  }
  VL_CHECK(detail::add_to_page_annots(document, pages[page], widget_id));
  // The field is looked for by its full name, so it has to be linked into the form before this
  // call.
  VL_CHECK(refresh_field_appearance(document, full_name));
  return full_name;
}

}  // namespace vl::forms::author
