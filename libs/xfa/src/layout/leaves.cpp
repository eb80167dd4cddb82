// What fields, draws and exclusion groups put on a page: borders, captions,
// static text, pictures, and the widget records of interactive fields.
#include <algorithm>
#include <cmath>

#include "base/base64.hpp"
#include "base/read_only_bytes.hpp"
#include "base/utf8.hpp"
#include "layout/context.hpp"
#include "xfa/date_picture.hpp"
#include "xfa/image.hpp"
#include "xfa/limits.hpp"
#include "xfa/som.hpp"

namespace vl::xfa::layout {

namespace {

// The colour of a three-d edge, whatever colour the edge itself names.
const Colour kGrey{0.55, 0.55, 0.55};

// A text or rich-text value's paragraphs; none for other kinds.
std::optional<std::vector<model::RichParagraph>> paragraphs_of(const model::Value& value) {
  if (const auto* t = std::get_if<std::string>(&value.content)) return text::plain_paragraphs(*t);
  if (const auto* r = std::get_if<std::vector<model::RichParagraph>>(&value.content)) return *r;
  return std::nullopt;
}

// Embedded references occur in the runs of rich text; a plain string has none.
bool value_has_references(const model::Value& value) {
  const auto* rich = std::get_if<std::vector<model::RichParagraph>>(&value.content);
  if (rich == nullptr) return false;
  return std::any_of(rich->begin(), rich->end(), [](const model::RichParagraph& p) {
    return std::any_of(p.runs.begin(), p.runs.end(), [](const model::RichRun& r) { return r.embed.has_value(); });
  });
}

// Text layout, its characters charged to the layout's budget.
text::TextBlock set_text(LayoutContext& c, const std::vector<model::RichParagraph>& paragraphs, const Rect& box,
                         const model::ParaStyle& para, const text::Font& font) {
  c.charge(text::character_count(paragraphs));
  return text::lay_out_text(paragraphs, box, para, font, c.callback());
}

// Charges the same budget as set_text, so text that is measured and then placed is paid for twice.
double height_of(LayoutContext& c, const std::vector<model::RichParagraph>& paragraphs, double width,
                 const model::ParaStyle& para, const text::Font& font) {
  c.charge(text::character_count(paragraphs));
  return text::text_height(paragraphs, width, para, font, c.callback());
}

// For size 12 the underline lies 1.2 below the baseline and is 0.72 thick; at size 4 the floor of
// 0.3 applies. It is pushed before the run is moved away. A run of blanks keeps its underline but
// makes no text item.
Status push_runs(LayoutContext& c, std::vector<text::Run> runs) {
  for (text::Run& run : runs) {
    if (run.font.underline) {
      const double y = run.baseline + 0.1 * run.font.size;
      const double w = text::text_width(run.font, run.text);
      VL_CHECK(c.push_item(Line{run.x, y, run.x + w, y, nmax(0.06 * run.font.size, 0.3), run.font.colour, false}));
    }
    if (!base::utf8::trim(run.text).empty()) VL_CHECK(c.push_item(TextItem{std::move(run)}));
  }
  return base::ok_status<Error>();
}

// A value that isn't text puts nothing on the page and is no error.
Status place_text(LayoutContext& c, const model::Value& value, const Rect& r, const model::TextStyle& style,
                  const model::ParaStyle& para) {
  const auto paragraphs = paragraphs_of(value);
  if (!paragraphs) return base::ok_status<Error>();
  return push_runs(c, set_text(c, *paragraphs, r, para, text::Font::from_style(style)).runs);
}

// The picture is scaled to fit with its proportions kept, at the top left of the box: 200 by 100
// in a box of 100 by 100 becomes 100 by 50. When its size can't be read, the whole box is used.
Status push_image(LayoutContext& c, base::SharedBytes bytes, std::string label, const Rect& r) {
  Rect placed = r;
  if (const auto size = image::intrinsic_size(*bytes); size && r.width > 0 && r.height > 0) {
    const double s = std::min(r.width / size->width, r.height / size->height);
    placed = Rect::make(r.x, r.y, size->width * s, size->height * s);
  }
  return c.push_item(ImageItem{std::move(label), std::move(bytes), placed});
}

// The reserve is a height for captions at the top or bottom and a width for those at the left or
// right.
struct CaptionArea {
  model::CaptionPlacement placement = model::CaptionPlacement::Left;
  double reserve = 0;
};

// Both field_height and place_field ask here, so the measured and the placed field agree on the
// caption's share. A button has no caption area: its caption is the label of its widget.
std::optional<CaptionArea> caption_area(LayoutContext& c, const model::Field& f, double width,
                                        const Inherited& inherited) {
  if (!f.caption || !model::takes_space(f.caption->presence) || f.ui == model::UiKind::Button) return std::nullopt;
  const model::Caption& cap = *f.caption;
  // A blank caption still takes space when the form reserves some for it.
  if (cap.value.is_blank() && !cap.reserve) return std::nullopt;
  CaptionArea out;
  out.placement = cap.placement == model::CaptionPlacement::Inline ? model::CaptionPlacement::Left : cap.placement;
  if (cap.reserve) {
    out.reserve = *cap.reserve;
    return out;
  }
  const text::Font font = text::Font::from_style(model::TextStyle::resolve(cap.font, inherited.style));
  if (out.placement == model::CaptionPlacement::Top || out.placement == model::CaptionPlacement::Bottom) {
    const auto paragraphs = paragraphs_of(cap.value);
    out.reserve =
        paragraphs ? height_of(c, *paragraphs, width, model::ParaStyle::resolve(cap.para, inherited.para), font) : 0;
  } else {
    // The text on one line plus 2, but at most 60 percent of the field. In a width of 100, a text
    // 70 wide would want 72 and gets 60, and so has to wrap.
    out.reserve = nmin(text::text_width(font, cap.value.as_text().value_or("")) + 2, 0.6 * width);
  }
  return out;
}

// The first display item when its trimmed text is not empty.
std::optional<std::string> first_item(const model::Field& f) {
  if (f.display_items.empty() || base::utf8::trim(f.display_items.front()).empty()) return std::nullopt;
  // Trimming serves the test alone; the item goes back with its spaces.
  return f.display_items.front();
}

// Blank text becomes no value, which lets place_field fall back from blank data to the field's
// default.
std::optional<std::string> kept(std::string_view text) {
  const std::string_view t = base::utf8::trim(text);
  return t.empty() ? std::nullopt : std::optional<std::string>(t);
}

std::string name_or(const std::optional<std::string>& name, std::string_view fallback) {
  return name ? *name : std::string(fallback);
}

bool is_ascii_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; }

// A picture in the data comes before the one in the form. Data that is too large, unreadable or of
// another format gives a warning, and the form's own picture is then used if there is one.
Status place_image_field(LayoutContext& c, const model::Field& f, const Rect& u, const std::string& data_path) {
  const std::string name = name_or(f.base.name, "an image field");
  base::SharedBytes picture;
  if (c.data() != nullptr) {
    std::string text = data::value_at_path(*c.data(), data::data_path(c.root(), data_path)).value_or("");
    // Base64 is often broken into lines. The blanks go before the size test, so they don't count
    // towards the limit.
    std::erase_if(text, is_ascii_space);
    if (!text.empty()) {
      // The encoded length is tested first, so an oversized text is not decoded at all.
      if (text.size() > kMaxImageBase64) {
        c.warn(name + ": the picture in the data is larger than 32 MB and is left out");
      } else if (auto bytes = base::base64_decode(text); !bytes) {
        c.warn(name + ": the data holds no readable picture (not base64) and is left out");
      } else if (!image::sniff(*bytes)) {
        c.warn(name + ": the picture in the data is not a JPEG, PNG or GIF and is left out");
      } else {
        picture = std::make_shared<const base::ReadOnlyBytes>(std::move(*bytes));
      }
    }
  }
  if (picture) {
    VL_CHECK(push_image(c, std::move(picture), "", u));
  } else if (const auto* img = std::get_if<model::ImageData>(&f.value.content)) {
    VL_CHECK(push_image(c, std::make_shared<const base::ReadOnlyBytes>(img->data), img->content_type, u));
  }
  // Raised for each image field, but warn lists a repeated text once.
  c.warn("image fields show their picture; a new picture can't be chosen yet");
  return base::ok_status<Error>();
}

}  // namespace

// A field is judged by its caption alone, not by its value.
bool has_references(const model::Field& field) { return field.caption && value_has_references(field.caption->value); }

// An exclusion group has references when one of its fields does. Subforms and areas answer false,
// whatever their children hold.
bool has_references(const model::Node& node) {
  if (const auto* d = std::get_if<model::Draw>(&node.record)) return value_has_references(d->value);
  if (const auto* f = std::get_if<model::Field>(&node.record)) return has_references(*f);
  if (const auto* g = std::get_if<model::ExclGroup>(&node.record)) {
    return std::any_of(g->fields.begin(), g->fields.end(), [](const model::Field& f) { return has_references(f); });
  }
  return false;
}

Status draw_border(LayoutContext& c, const model::Border& border, const Rect& r) {
  // The fill goes first, so that the edges lie on top of it.
  if (const auto fill = border.visible_fill()) VL_CHECK(c.push_item(Fill{r, *fill}));
  const double x0 = r.x;
  const double y0 = r.y;
  const double x1 = r.x + r.width;
  const double y1 = r.y + r.height;
  const std::array<bool, 4> drawn = border.drawn_edges();
  for (std::size_t i = 0; i < 4; ++i) {
    if (!drawn[i]) continue;
    const model::Edge& e = border.edges[i];
    // Keeps hairlines visible and stops an extreme thickness from covering the page.
    const double t = std::clamp(e.thickness, 0.1, 20.0);
    const double h = t / 2;
    Line line{0,
              0,
              0,
              0,
              t,
              e.stroke == model::Stroke::ThreeD ? kGrey : e.color,
              e.stroke == model::Stroke::Dashed || e.stroke == model::Stroke::Dotted};
    // The edges run top, right, bottom, left. Each line is moved inwards by half its thickness so
    // the stroke stays inside the box: with the left side at 10 and a thickness of 2, the line is
    // at 11 and covers 10 to 12.
    switch (i) {
      case 0: line.x1 = x0, line.y1 = y0 + h, line.x2 = x1, line.y2 = y0 + h; break;
      case 1: line.x1 = x1 - h, line.y1 = y0, line.x2 = x1 - h, line.y2 = y1; break;
      case 2: line.x1 = x0, line.y1 = y1 - h, line.x2 = x1, line.y2 = y1 - h; break;
      default: line.x1 = x0 + h, line.y1 = y0, line.x2 = x0 + h, line.y2 = y1; break;
    }
    VL_CHECK(c.push_item(line));
  }
  return base::ok_status<Error>();
}

double field_height(LayoutContext& c, const model::Field& f, double width, const Inherited& style) {
  const model::TextStyle t = model::TextStyle::resolve(f.base.font, style.style);
  // A check button is at least as tall as a line of its text: size 10 gives 11.5 against a default
  // box of 10. Other fields take one line, or three when multi-line, plus 4 and the margins: 15.5
  // or 38.5 at size 10 without margins.
  const double base = f.ui == model::UiKind::CheckButton
                          ? nmax(f.check_size.value_or(10), 1.15 * t.size)
                          : 1.15 * t.size * (f.multi_line ? 3 : 1) + 4 + f.ui_margin.vertical();
  const auto area = caption_area(c, f, width, style);
  if (!area) return base;
  // A caption above or below is stacked with the field, so the two heights add up.
  if (area->placement == model::CaptionPlacement::Top || area->placement == model::CaptionPlacement::Bottom) {
    return area->reserve + base;
  }
  const auto paragraphs = paragraphs_of(f.caption->value);
  const double caption =
      paragraphs ? height_of(c, *paragraphs, nmax(width - area->reserve, 1),
                             model::ParaStyle::resolve(f.caption->para, style.para),
                             text::Font::from_style(model::TextStyle::resolve(f.caption->font, style.style)))
                 : 0;
  return nmax(base, caption);
}

// A picture takes the full width and the height its proportions give: 400 by 300 at width 200 is
// 150 high. With an unreadable size it is taken as square. Lines, rectangles and arcs have no
// height of their own.
double draw_height(LayoutContext& c, const model::Value& value, double width, const Inherited& style) {
  if (const auto paragraphs = paragraphs_of(value)) {
    return height_of(c, *paragraphs, width, style.para, text::Font::from_style(style.style));
  }
  if (const auto* img = std::get_if<model::ImageData>(&value.content)) {
    const auto size = image::intrinsic_size(img->data);
    if (!size) return width;
    return width * size->height / size->width;
  }
  return 0;
}

// Follows the same three arrangements as place_exclusion_group; a change to one must be made in
// the other, or the group's fields won't match the space measured for them.
double exclusion_group_height(LayoutContext& c, const model::ExclGroup& g, double width, const Inherited& style,
                              int depth) {
  switch (g.layout) {
    case model::Layout::Positioned: return positioned_height(c, g.fields, width, style, depth);
    case model::Layout::Tb: {
      double h = 0;
      for (const model::Field& f : g.fields) {
        if (model::takes_space(f.base.presence)) h += measure(c, f, width, style, depth + 1).height;
      }
      return h;
    }
    default: return wrap_positions(c, g.fields, width, style, depth).height;
  }
}

// Only a full turn encloses something to fill; a box with no extent draws
// nothing.
Status draw_arc(LayoutContext& c, const model::ArcValue& arc, const Rect& r) {
  if (arc.look.presence != model::Presence::Visible || r.width <= 0 || r.height <= 0 || arc.sweep == 0) {
    return base::ok_status<Error>();
  }
  const model::Edge& edge = arc.look.edges[0];
  Arc item;
  item.cx = r.x + r.width / 2;
  item.cy = r.y + r.height / 2;
  // A circular arc takes half the shorter side for both radii and stays centred: in a box of 100
  // by 60 both are 30.
  item.rx = arc.circular ? std::min(r.width, r.height) / 2 : r.width / 2;
  item.ry = arc.circular ? item.rx : r.height / 2;
  item.start = arc.start;
  item.sweep = arc.sweep;
  item.width = std::clamp(edge.thickness, 0.1, 20.0);
  if (edge.is_drawn()) item.stroke = edge.color;
  // The sign of the sweep gives its direction, so a full turn either way is filled.
  if (std::fabs(arc.sweep) >= 360) item.fill = arc.look.visible_fill();
  item.dashed = edge.stroke == model::Stroke::Dashed;
  // With neither stroke nor fill there is nothing to see, and no object is charged to the limit.
  if (!item.stroke && !item.fill) return base::ok_status<Error>();
  return c.push_item(item);
}

// The border follows the outer box, while the value sits inside the margin. A value of a kind not
// handled here reaches place_text, which puts down nothing for it.
Status place_draw(LayoutContext& c, const model::Draw& d, const Rect& r, const Inherited& inherited) {
  if (d.base.border) VL_CHECK(draw_border(c, *d.base.border, r));
  const Inherited s = Inherited::for_node(inherited, d.base);
  const Rect inner = inset(r, d.base.margin);
  if (const auto* img = std::get_if<model::ImageData>(&d.value.content)) {
    return push_image(c, std::make_shared<const base::ReadOnlyBytes>(img->data), img->content_type, inner);
  }
  if (const auto* line = std::get_if<model::LineValue>(&d.value.content)) {
    if (!line->edge.is_drawn()) return base::ok_status<Error>();
    Line item{inner.x,
              inner.y,
              inner.x + inner.width,
              inner.y + inner.height,
              std::clamp(line->edge.thickness, 0.1, 20.0),
              line->edge.color,
              line->edge.stroke == model::Stroke::Dashed};
    // The line runs from top left to bottom right unless slope is set, which swaps the two heights
    // so that it rises to the right.
    if (line->slope) item.y1 = inner.y + inner.height, item.y2 = inner.y;
    return c.push_item(item);
  }
  if (const auto* rect = std::get_if<model::Border>(&d.value.content)) return draw_border(c, *rect, inner);
  if (const auto* arc = std::get_if<model::ArcValue>(&d.value.content)) return draw_arc(c, *arc, inner);
  return place_text(c, d.value, inner, s.style, s.para);
}

// The member is null for a field outside an exclusion group; inside one it carries the group's
// name and whether this field is the chosen one. The index tells fields of the same name apart in
// the data path.
Status place_field(LayoutContext& c, const model::Field& f, const Rect& r, const Inherited& inherited,
                   const GroupMember* member, std::uint64_t index) {
  const bool button = f.ui == model::UiKind::Button;
  // A button's border is left to its widget's appearance further down, so it isn't drawn twice.
  if (f.base.border && !button) VL_CHECK(draw_border(c, *f.base.border, r));
  const Inherited s = Inherited::for_node(inherited, f.base);
  const Rect inner = inset(r, f.base.margin);
  Rect content = inner;
  // Caption styles build on the parent's, not on the field's own font and paragraph settings, here
  // as in field_height.
  if (const auto area = caption_area(c, f, inner.width, inherited)) {
    const double g = nmax(area->reserve, 0);
    // The caption can't be larger than the field. With a reserve of 30 in an inner width of 100, a
    // left caption takes the first 30 and the content starts at 30 and is 70 wide.
    const double gw = nmin(g, inner.width);
    const double gh = nmin(g, inner.height);
    Rect cap;
    switch (area->placement) {
      case model::CaptionPlacement::Right:
        cap = Rect::make(inner.x + inner.width - gw, inner.y, gw, inner.height);
        content = Rect::make(inner.x, inner.y, inner.width - g, inner.height);
        break;
      case model::CaptionPlacement::Top:
        cap = Rect::make(inner.x, inner.y, inner.width, gh);
        content = Rect::make(inner.x, inner.y + g, inner.width, inner.height - g);
        break;
      case model::CaptionPlacement::Bottom:
        cap = Rect::make(inner.x, inner.y + inner.height - gh, inner.width, gh);
        content = Rect::make(inner.x, inner.y, inner.width, inner.height - g);
        break;
      default:
        cap = Rect::make(inner.x, inner.y, gw, inner.height);
        content = Rect::make(inner.x + g, inner.y, inner.width - g, inner.height);
        break;
    }
    // A caption that is hidden but takes space has still moved the content aside above; just its
    // text is skipped.
    if (f.caption->presence == model::Presence::Visible) {
      VL_CHECK(place_text(c, f.caption->value, cap, model::TextStyle::resolve(f.caption->font, inherited.style),
                          model::ParaStyle::resolve(f.caption->para, inherited.para)));
    }
  }
  const Rect u = inset(content, f.ui_margin);
  const std::string data_path =
      script::som_step(inherited.data_path, std::string(name_or(f.base.name, "field")), index);
  switch (f.ui) {
    case model::UiKind::ImageEdit: return place_image_field(c, f, u, data_path);
    case model::UiKind::Barcode: {
      c.warn("barcode fields show their value as text, not as bars");
      std::optional<std::string> text;
      if (c.data() != nullptr) text = data::value_at_path(*c.data(), data::data_path(c.root(), data_path));
      // The form's value steps in when the data has no entry at all. An entry that is present but
      // blank leaves the barcode field blank.
      if (!text) text = f.value.as_text().value_or("");
      if (base::utf8::trim(*text).empty()) return base::ok_status<Error>();
      model::ParaStyle centred = s.para;
      centred.halign = model::HAlign::Center;
      return place_text(c, model::Value{*text}, u, s.style, centred);
    }
    case model::UiKind::Unknown: c.warn("a field of an unknown kind is left blank"); return base::ok_status<Error>();
    default: break;
  }
  // Such a field becomes plain text on the page, with no widget and no field name used up. A
  // button goes on to become a widget even when it is not interactive.
  if (f.access == model::Access::NonInteractive && !button) return place_text(c, f.value, u, s.style, s.para);

  auto w = std::make_shared<FieldWidget>();
  // A button shows its caption, so font and alignment come from the caption when there is one.
  const bool button_caption = button && f.caption.has_value();
  w->font =
      text::Font::from_style(button_caption ? model::TextStyle::resolve(f.caption->font, inherited.style) : s.style);
  w->alignment = static_cast<std::uint8_t>(
      button_caption ? model::ParaStyle::resolve(f.caption->para, inherited.para).halign : s.para.halign);
  // The name is taken before the size test near the end, so a widget dropped there still uses it
  // up, and a later field of that name gets a suffix.
  w->name = c.unique_name(sanitize_name(name_or(f.base.name, "field")));
  w->data_path = data_path;
  w->read_only = f.access == model::Access::ReadOnly || f.access == model::Access::Protected;
  w->required = f.required;
  std::optional<std::string> data_value;
  if (c.data() != nullptr) {
    if (const auto v = data::lookup_value(*c.data(), data::data_path(c.root(), data_path))) data_value = kept(*v);
  }
  if (const auto t = f.value.as_text()) {
    if (const auto k = kept(*t)) w->default_value = kept(f.choice_value(*k));
  }
  // Data comes first and the form's default second; blank data has already become no value in
  // kept.
  std::optional<std::string> value = data_value ? data_value : w->default_value;
  w->tooltip = f.tool_tip;
  // The widget covers the content box including the field's inner margin. Check buttons replace
  // this with a small square below.
  w->rect = content;
  std::string on;
  switch (f.ui) {
    case model::UiKind::DateTimeEdit: {
      std::string format = date_format(f.picture);
      // Only a value from the data is reformatted; a default is shown as the form has it. The
      // format is used here before it is moved into the widget.
      if (data_value) value = data::format_date(*value, format);
      w->kind = widget_kinds::Date{std::move(format)};
      w->value = value;
      break;
    }
    case model::UiKind::CheckButton: {
      // The square is the set size, 10 by default, cut to the content box but no smaller than 1 on
      // account of it.
      const double side = std::min({f.check_size.value_or(10), nmax(content.width, 1), nmax(content.height, 1)});
      double y = content.y + f.ui_margin.top;
      // Middle alignment centres in the content box without regard to the inner margins: a side of
      // 10 in a height of 20 starts 5 down. Top and bottom alignment keep their margin.
      if (s.para.valign == model::VAlign::Middle) y = content.y + (content.height - side) / 2;
      if (s.para.valign == model::VAlign::Bottom) y = content.y + content.height - side - f.ui_margin.bottom;
      w->rect = Rect::make(content.x + f.ui_margin.left, y, side, side);
      on = first_item(f).value_or("1");
      bool set = false;
      // A lone check box compares its own value with its on value. A second display item, if there
      // is one, is its off value.
      if (member == nullptr) {
        w->kind = widget_kinds::CheckBox{on, f.round};
        set = value && data::checkbox_state(*value, on);
        w->export_values = {on, f.display_items.size() > 1 ? f.display_items[1] : std::string()};
      } else {
        // In a group the choice was made by place_exclusion_group, so the field's own value plays
        // no part here. The widget gets the group's on value, which has a fallback that tells the
        // fields apart.
        w->kind = widget_kinds::Radio{member->group, member->on, f.round};
        set = member->selected;
        on = member->on;
        w->tooltip = member->tooltip ? member->tooltip : f.tool_tip;
        w->export_values = {member->on};
      }
      // A button that is off carries no value, even if the data held some other text.
      if (set) w->value = on;
      break;
    }
    case model::UiKind::ChoiceList: {
      widget_kinds::Choice choice;
      for (std::size_t i = 0; i < f.display_items.size(); ++i) {
        // Items pair a saved value with a shown one. Where the saved list is shorter, the shown
        // text serves as both: shown A, B, C with saved 1, 2 gives 1 and A, 2 and B, C and C.
        choice.items.emplace_back(i < f.save_items.size() ? f.save_items[i] : f.display_items[i], f.display_items[i]);
      }
      choice.list_box = f.list_open;
      choice.multi_select = f.multi_select;
      choice.editable = f.text_entry;
      w->kind = std::move(choice);
      if (value) w->value = f.choice_value(*value);
      break;
    }
    case model::UiKind::Button:
      w->kind = widget_kinds::Button{f.caption ? std::string(base::utf8::trim(f.caption->value.as_text().value_or("")))
                                               : std::string()};
      break;
    case model::UiKind::Signature: w->kind = widget_kinds::Signature{}; break;
    case model::UiKind::PasswordEdit:
      w->kind = widget_kinds::Password{};
      w->value = value;
      break;
    default:
      w->kind = widget_kinds::Text{};
      w->value = value;
      break;
  }
  // A button's appearance comes from the field's border. Other widgets use the border of the inner
  // control, as the field's border is on the page already.
  if (button) {
    w->appearance = f.base.border ? widget_appearance(&*f.base.border, false) : Appearance{};
  } else {
    w->appearance = widget_appearance(f.ui_border ? &*f.ui_border : nullptr, f.ui == model::UiKind::CheckButton);
  }
  // A widget less than 1 wide or high is left out without a warning. This comes before
  // count_field, so it isn't counted either.
  if (w->rect.width < 1 || w->rect.height < 1) return base::ok_status<Error>();
  if (button) w->action = button_action(f.events, f.submit_target);
  w->multi_line = f.multi_line;
  w->max_chars = f.max_chars;
  c.count_field();
  return c.push_item(FieldItem{std::move(w)});
}

// The group's value is looked up once and compared with the on value of each field, so the fields
// don't look up their own selection. The cells are worked out relative to the inner box and
// shifted into place at the end.
Status place_exclusion_group(LayoutContext& c, const model::ExclGroup& g, const Rect& r, const Inherited& inherited,
                             int depth, std::uint64_t index) {
  if (g.base.border) VL_CHECK(draw_border(c, *g.base.border, r));
  const Inherited s = Inherited::child(inherited, g.base, index);
  std::optional<std::string> value;
  if (c.data() != nullptr) {
    value = data::value_at_path(*c.data(), data::data_path(c.root(), s.data_path));
    // An empty value means that nothing is chosen, the same as no value.
    if (value && value->empty()) value.reset();
  }
  const Rect inner = inset(r, g.base.margin);
  // One name shared by all radio buttons of the group; it is what ties them together.
  const std::string name = c.unique_name(sanitize_name(name_or(g.base.name, "group")));
  std::vector<Cell> cells;
  if (g.layout == model::Layout::Positioned || g.layout == model::Layout::Tb) {
    double y = 0;
    for (std::size_t j = 0; j < g.fields.size(); ++j) {
      const model::Field& f = g.fields[j];
      if (!model::takes_space(f.base.presence)) continue;
      if (g.layout == model::Layout::Positioned) {
        const double x = f.base.x.value_or(0);
        // A positioned field may use the width to the right of its own x: at 30 in an inner width
        // of 100 it is measured at 70.
        const Size2 size = measure(c, f, nmax(inner.width - x, 1), s, depth + 1);
        // The cell remembers the field's place in g.fields. Fields that take no space make no
        // cell, so the cell's own number can't be used to find the field or its index.
        cells.push_back(Cell{j, Rect::make(x, f.base.y.value_or(0), size.width, size.height)});
      } else {
        const Size2 size = measure(c, f, inner.width, s, depth + 1);
        cells.push_back(Cell{j, Rect::make(0, y, size.width, size.height)});
        y += size.height;
      }
    }
  } else {
    cells = wrap_positions(c, g.fields, inner.width, s, depth).cells;
  }
  const std::vector<std::uint64_t> indexes = script::same_name_indexes(g.fields);
  for (const Cell& cell : cells) {
    const model::Field& f = g.fields[cell.position];
    GroupMember m;
    // A field without a display item is known by its place in the group, counted from one, so the
    // third field gets 3. Skipped fields count too, which keeps the numbers stable when one is
    // hidden.
    m.on = first_item(f).value_or(std::to_string(cell.position + 1));
    m.tooltip = f.tool_tip ? f.tool_tip : g.tool_tip;
    m.group = name;
    // With no group value this is false for each field. Two fields with the same on value would
    // both be selected.
    m.selected = value == m.on;
    // The group's inherited values are passed as the parent's, so the field's data path lies below
    // the group's.
    VL_CHECK(place_field(c, f,
                         Rect::make(inner.x + cell.rect.x, inner.y + cell.rect.y, cell.rect.width, cell.rect.height), s,
                         &m, indexes[cell.position]));
  }
  return base::ok_status<Error>();
}

}  // namespace vl::xfa::layout
