/*
 * Applies a set of optional property changes to one form field and its widgets. The values are
 * checked first, then the field is looked up and the field-dependent checks produce a Plan with
 * the new name and rectangles, so bad input fails before the first write. Scripts, actions and
 * locking are written next, then the rename, the field dictionary and each widget in turn, and
 * finally the appearance is rebuilt under the new name. The Field used throughout is a snapshot
 * read at the start, so later steps see the old flags, options and /DA, not the values just
 * written.
 */
#include "forms/author/props.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "base/ascii.hpp"
#include "cos/names.hpp"
#include "cos/resolve.hpp"
#include "edit_helpers.hpp"
#include "forms/appearance.hpp"
#include "forms/author/setup.hpp"
#include "forms/read_fields.hpp"
#include "forms/scripting/script_edits.hpp"
#include "forms/texts.hpp"
#include "forms/values.hpp"
#include "forms/widget_state.hpp"

namespace vl::forms::author {

namespace names = cos::names;

namespace {

// Shortest side a field rectangle may have; a side of exactly 4 still passes.
constexpr double kMinFieldSide = 4;
constexpr std::uint32_t kFlagPassword = 0x2000;
constexpr std::uint32_t kFlagFileSelect = 0x100000;
constexpr std::uint32_t kFlagSort = 0x80000;
// A bit of the widget annotation's /F, unlike the masks above, which belong to the field's /Ff.
constexpr std::int64_t kLockedFlag = 128;

Error invalid(std::string message) { return Error::invalid(std::move(message)); }

// Puts the corners in order, then tests the size: {100, 50, 20, 70} becomes {20, 50, 100, 70}, 80
// wide and 20 high. The finite test has to stay ahead of the size test, because a comparison with
// NaN is false and would let the box through.
std::optional<std::array<double, 4>> checked_rect(const std::array<double, 4>& r) {
  const auto [x0, x1] = std::minmax(r[0], r[2]);
  const auto [y0, y1] = std::minmax(r[1], r[3]);
  const std::array<double, 4> box{x0, y0, x1, y1};
  if (!std::all_of(box.begin(), box.end(), [](double v) { return std::isfinite(v); })) return std::nullopt;
  if (x1 - x0 < kMinFieldSide || y1 - y0 < kMinFieldSide) return std::nullopt;
  return box;
}

cos::Object rect_array(const std::array<double, 4>& r) {
  return cos::Object(cos::Object::Array{cos::Object(r[0]), cos::Object(r[1]), cos::Object(r[2]), cos::Object(r[3])});
}

// True when nothing besides locked is set, and also when nothing is set at all. Comparing with a
// default FieldProps means that a member added to the struct counts here without a change, as long
// as its equality covers it.
bool only_locked(const FieldProps& p) {
  FieldProps rest = p;
  rest.locked.reset();
  return rest == FieldProps{};
}

// The widget's /MK (followed; new when missing) changed and written back
// into the widget as a direct dictionary; removed when it ends up empty
// and drop_empty is set.
base::Status<Error> edit_mk(cos::Document& document, cos::ObjectId widget, bool drop_empty,
                            const std::function<void(cos::Dictionary&)>& edit) {
  const cos::Document::ObjectPtr object = document.object(widget.number);
  cos::Dictionary mk;
  // Works on a copy and stores that in the widget, so a /MK object that several widgets refer to
  // is not changed for the others.
  if (const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(object))) {
    if (const cos::Resolved<cos::Dictionary> old = cos::dictionary(document, dict, names::kMK)) mk = *old;
  }
  edit(mk);
  return forms::detail::update(document, widget, [&](cos::Dictionary& d) {
    if (drop_empty && mk.is_empty()) {
      d.remove(names::kMK);
    } else {
      d.set(names::kMK, cos::Object(mk));
    }
  });
}

double clamp_unit(double v) { return std::clamp(v, 0.0, 1.0); }
Rgb clamp_rgb(const Rgb& c) { return {clamp_unit(c.r), clamp_unit(c.g), clamp_unit(c.b)}; }

// /Ff with the patch's flag members applied.
std::uint32_t changed_flags(const Field& field, const FieldProps& p) {
  std::uint32_t flags = field.flags;
  // Three states: an absent value keeps the field's bit, true sets it and false clears it.
  const auto apply = [&](std::optional<bool> on, std::uint32_t mask) {
    if (on) flags = *on ? flags | mask : flags & ~mask;
  };
  apply(p.read_only, kFlagReadOnly);
  apply(p.required, kFlagRequired);
  if (field.kind == FieldKind::Text) apply(p.multiline, kFlagMultiline);
  // Runs last, so an entry here overrides a named member for the same bit: read_only true together
  // with a false entry for that mask leaves the field writable.
  for (const auto& [mask, on] : p.flags) apply(on, mask);
  return flags;
}

// The flags that get stored. The check for a comb uses changed_flags instead, which gives the same
// answer because the comb bit itself is not touched here.
std::uint32_t new_flags(const Field& field, const FieldProps& p) {
  std::uint32_t flags = changed_flags(field, p);
  // A comb has one character per cell: no line breaks, masks or files.
  if (field.kind == FieldKind::Text && (flags & kFlagComb) != 0) {
    flags &= ~(kFlagMultiline | kFlagPassword | kFlagFileSelect);
  }
  return flags;
}

// What check works out for the writers, so that they need not repeat its tests. The optional
// members stay empty when that part of the field does not change.
struct Plan {
  std::string full_name;
  std::optional<std::string> new_partial;
  std::optional<std::array<double, 4>> turned;  // rect from a quarter turn
  std::optional<std::array<double, 4>> rect;
};

// Every check, in the order their messages take precedence; nothing is
// written before all have passed.
base::Result<Plan, Error> check(const Field& field, const std::vector<Field>& fields, const FieldProps& p) {
  // Starts with the current name, so full_name is right for the refresh and the return value even
  // without a rename.
  Plan plan{field.name, std::nullopt, std::nullopt, std::nullopt};
  const std::string& name = field.name;
  if (p.rotation) {
    const std::int64_t d = p.rotation->degrees;
    if (d != 0 && d != 90 && d != 180 && d != 270) {
      return base::err(invalid("rotation must be 0, 90, 180 or 270 degrees"));
    }
    if (p.rotation->widget >= field.widgets.size()) {
      return base::err(invalid(name + " has no widget " + std::to_string(p.rotation->widget + 1)));
    }
    const Widget& w = field.widgets[p.rotation->widget];
    // Width and height swap only when the turn goes between upright and sideways: 0 to 90 turns
    // the rectangle, 90 to 270 does not. A rectangle given in the same call takes precedence, so
    // turned and rect are never both set.
    if ((w.rotation % 180 == 0) != (d % 180 == 0) && !p.rect) {
      plan.turned = turn_rect_quarter(w.rect);
      if (!plan.turned) return base::err(invalid("the field is too small"));
    }
  }
  // A field with a flagged widget accepts two kinds of call: one that unlocks it, which may carry
  // other changes too, and one that sets nothing but locked.
  if (field.has_flagged_widget() && p.locked != std::optional<bool>(false) && !only_locked(p)) {
    return base::err(invalid(name + " is locked: unlock it first"));
  }
  if (p.name) {
    const std::string wanted = forms::detail::trim(*p.name);
    // Only the last part of the name can change. For "a.b" the prefix is "a.", so a wanted "c"
    // gives "a.c"; a top-level name has an empty prefix.
    const std::size_t dot = name.rfind('.');
    const std::string prefix = dot == std::string::npos ? "" : name.substr(0, dot + 1);
    // Giving the current name again is not a rename. Without this test the field would be found in
    // the list below and reported as a clash with itself.
    if (prefix + wanted != name) {
      if (wanted.empty() || wanted.find('.') != std::string::npos) {
        return base::err(invalid("field names can't be empty or contain a period"));
      }
      // The new full name is what must be free: renaming a.b to c while
      // a.c exists would make two fields a.c.
      const std::string full = prefix + wanted;
      if (std::any_of(fields.begin(), fields.end(), [&](const Field& f) { return f.name == full; })) {
        return base::err(invalid("a field named " + full + " already exists"));
      }
      plan.full_name = full;
      plan.new_partial = wanted;
    }
  }
  if (field.kind == FieldKind::Text && (changed_flags(field, p) & kFlagComb) != 0) {
    // max_length has two levels: an outer value means the limit changes, and an empty inner one
    // means it is removed. Removing the limit of a comb is therefore refused here, while leaving
    // max_length out falls back to the field's own limit.
    const std::optional<std::uint64_t> limit = p.max_length ? *p.max_length : field.max_length;
    if (!limit || *limit == 0) return base::err(invalid("a comb of characters needs a character limit"));
  }
  if (p.align && (*p.align < 0 || *p.align > 2)) {
    return base::err(invalid("alignment is 0 (left), 1 (centre) or 2 (right)"));
  }
  if (p.options && p.options->empty() && (field.kind == FieldKind::Combo || field.kind == FieldKind::List)) {
    return base::err(invalid("a list needs at least one option"));
  }
  if (p.check_style && field.kind != FieldKind::CheckBox && field.kind != FieldKind::Radio) {
    return base::err(invalid("only check boxes and radio buttons have a check style"));
  }
  if (p.rect) {
    if (p.rect->widget >= field.widgets.size()) {
      return base::err(invalid(name + " has no widget " + std::to_string(p.rect->widget + 1)));
    }
    plan.rect = checked_rect(p.rect->rect);
    if (!plan.rect) return base::err(invalid("the field is too small"));
  }
  return plan;
}

cos::Object sorted_options(std::vector<FieldOption> options) {
  const auto lower = [](const std::string& s) { return base::ascii_lower(s); };
  // The case of ASCII letters is ignored, so "b", "A" becomes "A", "b". The sort is stable, so
  // options that differ only in case keep the order they came in.
  std::stable_sort(options.begin(), options.end(),
                   [&](const FieldOption& a, const FieldOption& b) { return lower(a.display) < lower(b.display); });
  cos::Object::Array out;
  for (const FieldOption& o : options) {
    // An option whose export value equals its label is stored as one string, the others as an
    // [export, label] pair.
    if (o.export_value == o.display) {
      out.push_back(cos::Object(cos::PdfString::from_text(o.display)));
    } else {
      out.push_back(cos::Object(cos::Object::Array{cos::Object(cos::PdfString::from_text(o.export_value)),
                                                   cos::Object(cos::PdfString::from_text(o.display))}));
    }
  }
  return cos::Object(std::move(out));
}

// The format, validate and calculate changes as the AF scripts that say
// them; a removed format takes its keystroke script along.
base::Status<Error> write_af_scripts(cos::Document& document, const std::string& name, const FieldProps& p) {
  // Both scripts are written whenever the format changes, even if the new one has no keystroke
  // part. An empty script is passed on as nullopt, so the old keystroke script does not outlive
  // the format it came with.
  if (p.format) {
    const auto scripts = af::format_scripts(*p.format);
    const auto given = [](const std::string& script) {
      return script.empty() ? std::optional<std::string>() : std::optional<std::string>(script);
    };
    VL_CHECK(scripting::set_field_script(document, name, "format", scripts ? given(scripts->first) : std::nullopt));
    VL_CHECK(scripting::set_field_script(document, name, "keystroke", scripts ? given(scripts->second) : std::nullopt));
  }
  if (p.validate) VL_CHECK(scripting::set_field_script(document, name, "validate", af::range_script(*p.validate)));
  if (p.calculation) {
    VL_CHECK(scripting::set_field_script(document, name, "calculate", af::calculation_script(*p.calculation)));
  }
  return base::ok_status<Error>();
}

// The checks of values that need no field: a size, and an appearance
// patch or a complete look.
base::Status<Error> check_values(const FieldProps& p) {
  // Zero passes; NaN and infinity are caught by isfinite.
  if (p.font_size && !(std::isfinite(*p.font_size) && *p.font_size >= 0)) {
    return base::err(invalid("font size must be a finite, non-negative number"));
  }
  if (p.appearance) {
    // A patch changes single properties while a look replaces them all, so the two can't be
    // combined in one call.
    if (p.look) return base::err(invalid("give an appearance patch or a complete look, not both"));
    VL_CHECK(validate_appearance_patch(*p.appearance));
  }
  if (p.look) VL_CHECK(validate_look(*p.look));
  return base::ok_status<Error>();
}

// The Locked annotation flag of each of the field's widgets.
base::Status<Error> set_locked(cos::Document& document, const Field& field, bool locked) {
  for (const Widget& w : field.widgets) {
    const cos::Document::ObjectPtr object = document.object(w.id.number);
    const cos::Resolved<cos::Dictionary> dict = cos::dictionary(document, cos::Resolved<cos::Object>(object));
    // A missing /F counts as 0. The other annotation bits are kept: 4 becomes 132 when locked, and
    // 132 goes back to 4 when unlocked.
    const std::int64_t f = dict ? cos::integer(document, dict, names::kF).value_or(0) : 0;
    const std::int64_t next = locked ? (f | kLockedFlag) : (f & ~kLockedFlag);
    VL_CHECK(forms::detail::update(document, w.id, [&](cos::Dictionary& d) { d.set(names::kF, cos::Object(next)); }));
  }
  return base::ok_status<Error>();
}

// The field dictionary's own entries: flags, tooltip, length, options,
// alignment, default value, and da when given.
void write_field_entries(cos::Dictionary& d, const Field& field, const FieldProps& p, std::uint32_t flags,
                         const std::string* da) {
  // flags is the complete word, with the untouched old bits included, so it can replace the entry
  // outright.
  d.set(names::kFf, cos::Object(std::int64_t{flags}));
  if (p.tooltip) {
    if (p.tooltip->empty()) {
      d.remove(names::kTU);
    } else {
      d.set(names::kTU, cos::Object(cos::PdfString::from_text(*p.tooltip)));
    }
  }
  if (p.max_length) {
    if (*p.max_length) {
      d.set(names::kMaxLen, cos::Object(static_cast<std::int64_t>(**p.max_length)));
    } else {
      d.remove(names::kMaxLen);
    }
  }
  if (p.options) {
    cos::Object::Array opts;
    for (const std::string& o : *p.options) opts.push_back(cos::Object(cos::PdfString::from_text(o)));
    d.set(names::kOpt, cos::Object(std::move(opts)));
  }
  // Must follow the plain write of /Opt above, which it replaces with the sorted list. It also
  // runs when no options are given, so switching on the sort flag alone puts the existing options
  // in order with their export values kept.
  if ((flags & kFlagSort) != 0 && (field.kind == FieldKind::Combo || field.kind == FieldKind::List)) {
    std::vector<FieldOption> options = field.options;
    if (p.options) {
      options.clear();
      for (const std::string& o : *p.options) options.push_back({o, o});
    }
    d.set(names::kOpt, sorted_options(std::move(options)));
  }
  if (p.align) d.set(names::kQ, cos::Object(*p.align));
  // Has two levels like max_length: the outer value says that the default changes, and an empty
  // inner one removes it.
  if (p.default_value) {
    if (!*p.default_value) {
      d.remove(names::kDV);
    } else if (field.kind == FieldKind::CheckBox || field.kind == FieldKind::Radio) {
      // A button's default names one of its states, so it is stored as a name object; the other
      // kinds take a text string.
      d.set(names::kDV, cos::Object::name(base::ByteSpan(decode_pdf_name(**p.default_value))));
    } else {
      d.set(names::kDV, cos::Object(cos::PdfString::from_text(**p.default_value)));
    }
  }
  if (da != nullptr) d.set(names::kDA, cos::Object(cos::PdfString::literal(*da)));
}

// A complete look on one widget: its colours, its border, and the field's
// new /DA on a widget of its own that had one.
base::Status<Error> write_widget_look(cos::Document& document, const Widget& w, bool own_object, const FieldLook& look,
                                      const std::string& da) {
  // A look is complete, so a colour it leaves out is removed, not kept as it was.
  VL_CHECK(edit_mk(document, w.id, false, [&](cos::Dictionary& mk) {
    if (look.border_colour) {
      mk.set(names::kBC, rgb_array(clamp_rgb(*look.border_colour)));
    } else {
      mk.remove(names::kBC);
    }
    if (look.background_colour) {
      mk.set(names::kBG, rgb_array(clamp_rgb(*look.background_colour)));
    } else {
      mk.remove(names::kBG);
    }
  }));
  // Built from nothing, so entries of an old /BS do not survive, such as a dash array after a
  // change to a solid border.
  cos::Dictionary bs;
  bs.set(names::kW, cos::Object(std::clamp(look.border_width, 0.0, 12.0)));
  bs.set(names::kS, cos::Object::name(pdf_name(look.border_style)));
  if (look.border_style == BorderStyle::Dashed) bs.set(names::kD, cos::Object(cos::Object::Array{cos::Object(3)}));
  return forms::detail::update(document, w.id, [&](cos::Dictionary& d) {
    d.set(names::kBS, cos::Object(bs));
    // Only a /DA that is already there is replaced. A widget without one is left without, and a
    // widget merged with its field gets the new value through write_field_entries.
    if (own_object && d.get(names::kDA) != nullptr) d.set(names::kDA, cos::Object(cos::PdfString::literal(da)));
  });
}

// What the props change on widget i of the field: its appearance patch
// and own /DA, its look, check style, rectangle and rotation.
base::Status<Error> write_widget(cos::Document& document, const Field& field, std::size_t i, const FieldProps& p,
                                 const Plan& plan, const AppearancePatch& patch, const std::string& da) {
  const Widget& w = field.widgets[i];
  // False for a field merged with its single widget. Both then share one dictionary, whose /DA has
  // already been written as the field's.
  const bool own_object = w.id != field.id;
  // text_colour counts only when its inner value is set; a patch that clears the colour does not
  // rewrite /DA.
  const bool widget_da = p.font_size || patch.font || (patch.text_colour && *patch.text_colour);
  if (p.appearance || (p.font_size && !p.look)) {
    VL_CHECK(apply_appearance_patch(document, w, patch));
    if (own_object && widget_da && !p.look) {
      const cos::Document::ObjectPtr object = document.object(w.id.number);
      const cos::Object* own = object->as_dict() != nullptr ? object->as_dict()->get(names::kDA) : nullptr;
      if (own != nullptr && own->as_string() != nullptr) {
        // Merged into the widget's own string, not copied from the field's da, so whatever the
        // patch leaves out keeps this widget's value.
        const std::string merged = patch_default_appearance(own->as_string()->to_text(), p.font_size, patch);
        VL_CHECK(forms::detail::update(document, w.id, [&](cos::Dictionary& d) {
          d.set(names::kDA, cos::Object(cos::PdfString::literal(merged)));
        }));
      }
    }
  }
  if (p.look) VL_CHECK(write_widget_look(document, w, own_object, *p.look, da));
  if (p.check_style) {
    VL_CHECK(edit_mk(document, w.id, false, [&](cos::Dictionary& mk) {
      mk.set(names::kCA, cos::Object(cos::PdfString::from_text(zapf_char(*p.check_style))));
    }));
  }
  // The rectangle and the rotation each name one widget by index, while the appearance, look and
  // check style parts above go to every widget of the field.
  if (p.rect && p.rect->widget == i) {
    VL_CHECK(forms::detail::update(document, w.id,
                                   [&](cos::Dictionary& d) { d.set(names::kRect, rect_array(*plan.rect)); }));
  }
  if (p.rotation && p.rotation->widget == i) {
    if (plan.turned) {
      VL_CHECK(forms::detail::update(document, w.id,
                                     [&](cos::Dictionary& d) { d.set(names::kRect, rect_array(*plan.turned)); }));
    }
    // Zero degrees is stored as no /R at all, and drop_empty then removes a /MK that held nothing
    // else.
    VL_CHECK(edit_mk(document, w.id, true, [&](cos::Dictionary& mk) {
      if (p.rotation->degrees == 0) {
        mk.remove(names::kR);
      } else {
        mk.set(names::kR, cos::Object(p.rotation->degrees));
      }
    }));
  }
  return base::ok_status<Error>();
}

}  // namespace

// Returns the field's full name after the changes, which callers need to find it again after a
// rename.
base::Result<std::string, Error> apply_field_props(cos::Document& document, std::string_view name,
                                                   const FieldProps& p) {
  VL_CHECK(check_values(p));
  const std::vector<Field> fields = read_fields(document);
  const Field* found = forms::detail::find_field(fields, name);
  if (found == nullptr) return base::err(Error(Error::NoSuchField{std::string(name)}));
  const Field& field = *found;
  // The last step that can refuse the props before anything is written.
  VL_TRY(const Plan plan, check(field, fields, p));
  VL_CHECK(write_af_scripts(document, field.name, p));
  // Before a rename, while the field still has the name it was found by.
  if (p.actions) {
    VL_CHECK(actions::set_field_actions(document, field.name, *p.actions));
    // A call that sets only actions ends here, so the field's flags and its appearance are not
    // rewritten.
    FieldProps rest = p;
    rest.actions.reset();
    if (rest == FieldProps{}) return field.name;
  }

  if (p.locked) {
    VL_CHECK(set_locked(document, field, *p.locked));
    // Locking alone changes no appearance, so the remaining steps are skipped.
    if (only_locked(p)) return field.name;
  }
  // /T holds only the last part of the name; the prefix comes from the parent fields. From here on
  // the field is reached by id, or by plan.full_name.
  if (plan.new_partial) {
    VL_CHECK(forms::detail::update(document, field.id, [&](cos::Dictionary& d) {
      d.set(names::kT, cos::Object(cos::PdfString::from_text(*plan.new_partial)));
    }));
  }

  const AppearancePatch patch = p.appearance.value_or(AppearancePatch{});
  // Without a new size the current one is read from /DA, so a look that gives no size keeps the
  // text as large as it was.
  const double size = p.font_size.value_or(appearance::parse_da(field.default_appearance).size);
  const std::string da = p.look ? look_default_appearance(p.look->font, size, p.look->text_colour)
                                : patch_default_appearance(field.default_appearance, p.font_size, patch);
  // A new font is named in /DA by its resource name, so the form's /DR has to define it before the
  // appearance is built.
  if (p.look || patch.font) {
    auto form = ensure_acroform(document);
    if (!form.ok()) return base::err(std::move(form).error());
  }
  // Same test as widget_da in write_widget, plus the look. When it is false, da still gets built
  // but is not stored, and the field's /DA entry stays as it is.
  const bool write_da = p.font_size || p.look || patch.font || (patch.text_colour && *patch.text_colour);

  const std::uint32_t flags = new_flags(field, p);
  VL_CHECK(forms::detail::update(document, field.id, [&](cos::Dictionary& d) {
    write_field_entries(d, field, p, flags, write_da ? &da : nullptr);
  }));
  for (std::size_t i = 0; i < field.widgets.size(); ++i) VL_CHECK(write_widget(document, field, i, p, plan, patch, da));
  // Needs all entries of the field and its widgets in place, and the new name, because the old one
  // no longer exists after a rename.
  VL_CHECK(refresh_field_appearance(document, plan.full_name));
  // A new calculation takes effect at once.
  if (p.calculation) VL_CHECK(run_calculations_without_scripts(document));
  return plan.full_name;
}

}  // namespace vl::forms::author
