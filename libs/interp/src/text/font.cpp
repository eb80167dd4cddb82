/*
 * Builds a Font from a resource entry and answers the painter's questions about its codes:
 * advance, vertical metrics, outline, or Type3 program and box. load_font reads the dictionary
 * side at once, while the font program, substitute metrics and glyph data are read on first need
 * and then kept in the Font. Fonts with an object id live in the run's cache, so these answers can
 * outlast one run and must not depend on one run's settings. Type3 fonts never have a glyph
 * source; their glyphs are content streams, decoded here and run elsewhere.
 */
#include "text/font.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "base/read_only_bytes.hpp"
#include "cos/names.hpp"
#include "fonts/drawn_widths.hpp"
#include "run/run_state.hpp"

namespace vl::interp::detail {

namespace names = cos::names;

namespace {

const std::shared_ptr<const Path>& empty_path() {
  static const std::shared_ptr<const Path> path = std::make_shared<const Path>();
  return path;
}

// /W2: [c [w1 vx vy ...]] and [first last w1 vx vy], glyph units.
void read_vertical_widths(const cos::Document& doc, const cos::Dictionary& cid_font, Font& font) {
  // /DW2 lists the position before the advance: [880 -1000] gives default_vy 0.88 and default_w1
  // -1.0, the values the Font starts with.
  if (const auto dw2 = numbers_entry(doc, cid_font, names::kDW2); dw2 && dw2->size() == 2) {
    font.default_vy = (*dw2)[0] / 1000;
    font.default_w1 = (*dw2)[1] / 1000;
  }
  Holder holder;
  const cos::Object::Array* w2 = array_entry(doc, cid_font, names::kW2, holder);
  if (!w2) return;
  std::size_t i = 0;
  constexpr std::size_t kMaxRanges = 65536;
  // A malformed entry ends the loop but keeps the ranges already read. The cap bounds both memory
  // and the linear search in vertical_metrics.
  while (i < w2->size() && font.vertical_ranges.size() < kMaxRanges) {
    const std::optional<double> first = number(doc, &(*w2)[i]);
    if (!first || *first < 0) break;
    Holder list_holder;
    const cos::Object* next = i + 1 < w2->size() ? resolve(doc, &(*w2)[i + 1], list_holder) : nullptr;
    if (next && next->as_array()) {
      const auto values = numbers(doc, next);
      if (!values) break;
      // The list form gives consecutive CIDs three numbers each: 120 [-1000 500 880 -900 450 880]
      // makes one range for CID 120 and one for 121. One or two numbers left over are ignored.
      auto cid = static_cast<std::uint32_t>(*first);
      for (std::size_t k = 0; k + 2 < values->size() && font.vertical_ranges.size() < kMaxRanges; k += 3, ++cid) {
        font.vertical_ranges.push_back(
            {cid, cid, (*values)[k] / 1000, (*values)[k + 1] / 1000, (*values)[k + 2] / 1000});
      }
      i += 2;
      continue;
    }
    if (i + 4 >= w2->size()) break;
    const std::optional<double> last = number(doc, &(*w2)[i + 1]);
    const std::optional<double> w1 = number(doc, &(*w2)[i + 2]);
    const std::optional<double> vx = number(doc, &(*w2)[i + 3]);
    const std::optional<double> vy = number(doc, &(*w2)[i + 4]);
    // A reversed range is refused, and the end is clamped below so that its conversion to 32 bits
    // stays in range.
    if (!last || !w1 || !vx || !vy || *last < *first) break;
    font.vertical_ranges.push_back({static_cast<std::uint32_t>(*first),
                                    static_cast<std::uint32_t>(std::min(*last, 4294967295.0)), *w1 / 1000, *vx / 1000,
                                    *vy / 1000});
    i += 5;
  }
}

// Whether the /Encoding of a Type0 font writes vertically: a predefined
// CMap name ending in -V, or an embedded CMap with /WMode 1.
bool writes_vertically(const cos::Document& doc, const cos::Dictionary& type0) {
  Holder holder;
  const cos::Object* encoding = entry(doc, type0, names::kEncoding, holder);
  if (!encoding) return false;
  if (const base::ByteVec* name = encoding->as_name()) {
    const std::string_view text = base::as_chars(*name);
    // "Identity-V" is vertical, "Identity-H" is not.
    return text.size() >= 2 && text.substr(text.size() - 2) == "-V";
  }
  if (const cos::Dictionary* dict = encoding->as_dict()) {
    return integer_entry(doc, *dict, names::kWMode).value_or(0) == 1;
  }
  return false;
}

// Four finite numbers spanning some area, as a normalised box.
std::optional<cos::Rect> box_of(double a, double b, double c, double d) {
  // Corners may come in either order: (10, 20, 0, 5) becomes x 0 to 10, y 5 to 20. A NaN in c or d
  // slips past the finite test, because min and max then both return the first argument, but the
  // box has no area and is refused below.
  const cos::Rect r{std::min(a, c), std::min(b, d), std::max(a, c), std::max(b, d)};
  if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1)) {
    return std::nullopt;
  }
  if (!(r.x1 > r.x0) || !(r.y1 > r.y0)) return std::nullopt;
  return r;
}

// The box of a "wx wy llx lly urx ury d1" that opens a glyph program: only
// numbers may come before it, and only its first bytes are looked at.
std::optional<cos::Rect> declared_box(base::ByteSpan program) {
  constexpr std::size_t kLookAhead = 256;
  // A number cut short by the 256-byte edge does no harm: it is the last token, so no d1 can
  // follow it and the result is none.
  const std::string_view text = base::as_chars(program.first(std::min(program.size(), kLookAhead)));
  std::vector<double> operands;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    std::size_t end = at;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string_view token = text.substr(at, end - at);
    if (token.empty()) break;
    if (token == "d1") {
      // The first two operands are the advance, the other four the box: "500 0 10 -20 480 700 d1"
      // gives (10, -20) to (480, 700).
      if (operands.size() != 6) return std::nullopt;
      return box_of(operands[2], operands[3], operands[4], operands[5]);
    }
    double value = 0;
    const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The whole token must be a number, so a program opening with d0 or any other operator
    // declares no box. from_chars also accepts "inf" and "nan", which box_of turns away.
    if (ec != std::errc() || ptr != token.data() + token.size()) return std::nullopt;
    operands.push_back(value);
    at = end;
  }
  return std::nullopt;
}

void read_type3(const cos::Document& doc, const cos::Dictionary& dict, Font& font) {
  font.type3 = true;
  if (const auto m = numbers_entry(doc, dict, names::kFontMatrix); m && m->size() == 6) {
    const content::Matrix matrix{(*m)[0], (*m)[1], (*m)[2], (*m)[3], (*m)[4], (*m)[5]};
    // A matrix that cannot be inverted draws nothing useful; keep the default.
    if (matrix.invert()) font.font_matrix = matrix;
  }
  if (const auto b = numbers_entry(doc, dict, names::kFontBBox); b && b->size() == 4) {
    font.font_bbox = box_of((*b)[0], (*b)[1], (*b)[2], (*b)[3]);
  }
  font.char_procs = dict_entry(doc, dict, names::kCharProcs, font.char_procs_holder);
  font.resources = Resources(doc, dict.get(names::kResources), font.dict_holder);
  Holder encoding_holder;
  const cos::Dictionary* encoding = dict_entry(doc, dict, names::kEncoding, encoding_holder);
  Holder differences_holder;
  const cos::Object::Array* differences =
      encoding ? array_entry(doc, *encoding, names::kDifferences, differences_holder) : nullptr;
  if (!differences) return;
  // A number sets the code and each name takes the next one: [65 /A /B 97 /a] names 65 A, 66 B and
  // 97 a. Names before any number start at 0, and a later name for the same code replaces the
  // earlier.
  std::int64_t code = 0;
  for (const cos::Object& element : *differences) {
    if (const auto n = element.as_i64()) {
      code = *n;
    } else if (const base::ByteVec* name = element.as_name()) {
      if (code >= 0 && code < 256)
        font.glyph_names[static_cast<std::uint32_t>(code)] = std::string(base::as_chars(*name));
      // Codes past 255 name nothing; counting stops there, short of overflow.
      if (code < 256) ++code;
    }
  }
}

}  // namespace

// Type3 counts as stating every width, which keeps width() away from substitutes and font programs
// that such a font does not have.
bool Font::states_width(std::uint32_t code) const { return type3 || fonts::states_width(pdf(), code); }

void Font::load_program(RunState& state) {
  // program_ doubles as the loaded mark, and source_ is set along with it, so callers may use both
  // after this returns.
  if (program_) return;
  if (!dict) {
    program_ = fonts::FontProgram::default_program();
    source_ = std::make_unique<fonts::GlyphSource>(program_);
    return;
  }
  fonts::FontProgram::Parsed parsed =
      fonts::FontProgram::load_parsed(state.file, *dict, measures, state.settings.font_resolver);
  program_ = std::move(parsed.program);
  if (!program_->warning().empty()) state.warn(Warning::Kind::FontSubstituted, program_->warning());
  source_ = std::make_unique<fonts::GlyphSource>(program_, std::move(parsed.face));
}

fonts::GlyphSource* Font::source(RunState& state) {
  if (type3) return nullptr;
  load_program(state);
  return source_.get();
}

const fonts::FontProgram* Font::stand_in_program(RunState& state, base::ByteSpan bytes) {
  if (!may_stand_in_)
    may_stand_in_ = !type3 && dict && fonts::FontProgram::may_draw_stand_ins(state.file, *dict, pdf());
  if (!*may_stand_in_) return nullptr;
  load_program(state);
  if (program_->stand_in_glyphs()) return program_.get();
  for (const fonts::CharCode& c : pdf().char_codes(bytes)) {
    if (source_->stands_in(c.code)) return program_.get();
  }
  return nullptr;
}

void Font::read_substitute(const RunState& state) {
  // A caller's resolver may choose another stand-in than the metrics
  // describe.
  if (substitute_read_ || type3 || state.settings.font_resolver) return;
  // Kept apart from substitute_, so that finding no metrics is remembered too. The early return
  // above leaves it unset, and a later run without a resolver can still read them.
  substitute_read_ = true;
  substitute_ =
      dict ? fonts::SubstituteWidths::read(state.file, *dict, pdf()) : fonts::SubstituteWidths::of_default_font();
}

double Font::width(RunState& state, std::uint32_t code) {
  const bool stated = states_width(code);
  if (!stated) read_substitute(state);
  // A run without outlines leaves an embedded program unread: the
  // dictionary's answer stands, whatever a drawing run kept.
  const bool program_decides = !stated && !substitute_;
  // Returning before the map is touched also keeps this answer out of widths, where a later
  // drawing run would take it for the program's own advance.
  if (program_decides && !state.settings.glyph_outlines) return pdf().char_width(code);
  if (const auto found = widths.find(code); found != widths.end()) return found->second;
  // The source is passed as a callback, so the font program is loaded only if drawn_width asks for
  // it.
  const double w =
      stated ? pdf().char_width(code)
             : fonts::drawn_width(pdf(), code, substitute_ ? &*substitute_ : nullptr, [&] { return source(state); });
  widths.emplace(code, w);
  return w;
}

VerticalMetrics Font::vertical_metrics(RunState& state, std::uint32_t code) {
  const std::uint32_t cid = pdf().code_to_cid(code);
  // Ranges are keyed by CID, not by code, and the first match wins. Without one, the origin is
  // centred over the glyph: a width of 0.6 gives vx 0.3.
  for (const VerticalRange& r : vertical_ranges) {
    if (r.first <= cid && cid <= r.last) return {r.w1, r.vx, r.vy};
  }
  return {default_w1, width(state, code) / 2, default_vy};
}

const cos::Stream* Font::char_proc(const cos::Document& doc, std::uint32_t code, Holder& holder) const {
  if (!char_procs) return nullptr;
  // Only /Differences fills glyph_names, so a code it does not name has no program.
  const auto name = glyph_names.find(code);
  if (name == glyph_names.end()) return nullptr;
  return stream_entry(doc, *char_procs, name->second, holder);
}

base::SharedBytes Font::glyph_program(RunState& state, std::uint32_t code) {
  const auto found = programs.find(code);
  if (found != programs.end()) return found->second;
  base::SharedBytes program;
  Holder holder;
  if (const cos::Stream* stream = char_proc(state.file, code, holder)) {
    if (auto bytes = state.decode(*stream, "glyph program")) {
      program = std::make_shared<const base::ReadOnlyBytes>(std::move(*bytes));
    }
  }
  // Null is stored as well, so a missing or undecodable program is not decoded again each time the
  // glyph is shown.
  programs.emplace(code, program);
  return program;
}

std::optional<cos::Rect> Font::glyph_box(RunState& state, std::uint32_t code) {
  const auto found = glyph_boxes.find(code);
  if (found != glyph_boxes.end()) return found->second;
  const base::SharedBytes program = glyph_program(state, code);
  std::optional<cos::Rect> box = program ? declared_box(program->span()) : std::nullopt;
  if (box && font_bbox) {
    // A comma's box alone sits below the line its letters stand on.
    box->y0 = std::min(box->y0, font_bbox->y0);
    // Only the height grows: a comma box of y -100 to 120 in a font box of -200 to 800 becomes
    // -200 to 800, with its x range unchanged.
    box->y1 = std::max(box->y1, font_bbox->y1);
  }
  if (!box) box = font_bbox;
  glyph_boxes.emplace(code, box);
  return box;
}

std::shared_ptr<const Path> Font::outline(RunState& state, std::uint32_t code) {
  // Not stored in outlines, or a later run that wants outlines would find the empty path there.
  if (!state.settings.glyph_outlines) return empty_path();
  const auto found = outlines.find(code);
  if (found != outlines.end()) return found->second;
  std::shared_ptr<const Path> path = empty_path();
  fonts::GlyphSource* glyphs = source(state);
  const std::shared_ptr<const fonts::GlyphPath> glyph = glyphs ? glyphs->outline(code) : nullptr;
  if (glyph && !glyph->empty()) {
    // A substitute keeps the widths the document's font states: its glyph
    // is stretched to them.
    double stretch = 1;
    if (program_->substituted() && !pdf().composite() && states_width(code)) {
      const fonts::PdfFont& font = pdf();
      // The index is formed only after states_width(code) has held. Type3 fonts, for which it
      // always holds, do not get here because their source is null.
      const double stated = font.widths()[code - font.first_char()];
      const std::optional<double> own = glyphs->advance(code);
      // A stated 600 against the program's own 500 stretches by 1.2. A zero or missing width on
      // either side leaves the glyph as it is.
      if (stated > 0 && own && *own > 0) stretch = stated / *own;
    }
    auto out = std::make_shared<Path>();
    const std::vector<double>& xy = glyph->coordinates();
    std::size_t i = 0;
    // Coordinates lie flat as x, y pairs; only x is stretched, so heights stay the same.
    const auto x = [&](std::size_t k) { return xy[k] * stretch; };
    // Each case must advance i by exactly the numbers it used (2, 2, 4, 6, and none for Close), or
    // every later point would be misread.
    for (const fonts::GlyphPath::Verb verb : glyph->verbs()) {
      switch (verb) {
        case fonts::GlyphPath::Verb::Move:
          out->move_to(x(i), xy[i + 1]);
          i += 2;
          break;
        case fonts::GlyphPath::Verb::Line:
          out->line_to(x(i), xy[i + 1]);
          i += 2;
          break;
        case fonts::GlyphPath::Verb::Quad:
          out->quad_to(x(i), xy[i + 1], x(i + 2), xy[i + 3]);
          i += 4;
          break;
        case fonts::GlyphPath::Verb::Cubic:
          out->cubic_to(x(i), xy[i + 1], x(i + 2), xy[i + 3], x(i + 4), xy[i + 5]);
          i += 6;
          break;
        case fonts::GlyphPath::Verb::Close: out->close(); break;
      }
    }
    path = std::move(out);
  }
  outlines.emplace(code, path);
  return path;
}

std::shared_ptr<Font> load_font(RunState& state, const cos::Object* value, Holder holder,
                                std::optional<cos::ObjectId> id) {
  // A font without an id is neither looked up nor stored, so each call builds a new one.
  if (id) {
    const auto cached = state.cache.fonts.find(*id);
    if (cached != state.cache.fonts.end()) return cached->second;
  }
  auto font = std::make_shared<Font>();
  font->id = state.cache.next_font_id++;
  font->object = id;
  font->dict_holder = std::move(holder);
  const cos::Dictionary* dict = value && value->kind() == cos::Object::Kind::Dictionary ? value->as_dict() : nullptr;
  if (!dict) {
    state.warn(Warning::Kind::DamagedContent, "a font resource is not a dictionary; the default font is used");
    // measures must be set on both branches, since pdf() dereferences it unchecked.
    font->measures = std::make_shared<const fonts::PdfFont>(fonts::PdfFont::default_font());
  } else {
    const cos::Document& doc = state.file;
    font->dict = dict;
    font->measures = std::make_shared<const fonts::PdfFont>(fonts::PdfFont::load(doc, *dict));
    Holder subtype_holder;
    const base::ByteVec* subtype = name_entry(doc, *dict, names::kSubtype, subtype_holder);
    if (subtype && base::as_chars(*subtype) == names::kType3) {
      read_type3(doc, *dict, *font);
    } else if (font->pdf().composite()) {
      font->vertical = writes_vertically(doc, *dict);
      Holder descendants_holder;
      const cos::Object::Array* descendants = array_entry(doc, *dict, names::kDescendantFonts, descendants_holder);
      Holder cid_holder;
      const cos::Object* cid =
          descendants && !descendants->empty() ? resolve(doc, &descendants->front(), cid_holder) : nullptr;
      // The vertical metrics are copied out as numbers, so the CID font may be released with its
      // local holder.
      if (font->vertical && cid && cid->as_dict()) read_vertical_widths(doc, *cid->as_dict(), *font);
    }
  }
  // Stored only once fully read. The default font for a damaged entry is stored too, so later
  // lookups of that id return it directly.
  if (id) state.cache.fonts.emplace(*id, font);
  return font;
}

}  // namespace vl::interp::detail
