/*
 * Converts a Scale into a measure dictionary and back. Writing validates first, then emits one
 * number format per axis and quantity, leaving out Y when both axes agree. Reading follows
 * references, passes each entry through read_number_format, folds the Y axis into x units and
 * validates the result. Both directions therefore yield only scales that Scale::validate accepts,
 * and what number_format_array writes is what read_number_format understands.
 */
#include "measure/measure_dict.hpp"

#include "cos/pdf_string.hpp"
#include "cos/resolve.hpp"

namespace vl::measure {

namespace {

base::Result<NumberFormat, Error> fail(const char* text) { return base::err(Error::message(text)); }

cos::Object text_object(std::string_view text) { return cos::Object(cos::PdfString::from_text(text)); }

// 10^p for p in 0..6, else none.
std::optional<std::uint8_t> precision_of(std::int64_t denominator) {
  // Compares with exact powers only: 1 gives 0 and 100 gives 2, while 50, zero and negative values
  // give none.
  std::int64_t power = 1;
  for (std::uint8_t p = 0; p <= 6; ++p, power *= 10) {
    if (denominator == power) return p;
  }
  return std::nullopt;
}

}  // namespace

std::string text_entry(const cos::Dictionary& dict, std::string_view key) {
  const cos::Object* value = dict.get(key);
  const cos::PdfString* s = value ? value->as_string() : nullptr;
  return s ? s->to_text() : std::string();
}

cos::Object real_array(double x0, double y0, double x1, double y1) {
  return cos::Object(
      cos::Object::Array{cos::Object::real(x0), cos::Object::real(y0), cos::Object::real(x1), cos::Object::real(y1)});
}

cos::Object number_format_array(std::string_view unit, double factor, std::uint8_t precision) {
  cos::Dictionary format;
  format.set("Type", cos::Object::name("NumberFormat"));
  format.set("U", text_object(unit));
  format.set("C", cos::Object::real(factor));
  // Zero decimals are written as style R without a D entry, which the reader maps back to
  // precision 0. Otherwise D holds the power of ten, such as 1000 for precision 3.
  format.set("F", cos::Object::name(precision > 0 ? "D" : "R"));
  if (precision > 0) {
    std::int64_t d = 1;
    for (std::uint8_t i = 0; i < precision; ++i) d *= 10;
    format.set("D", cos::Object::integer(d));
  }
  format.set("FD", cos::Object(true));
  format.set("SS", text_object(""));
  return cos::Object(cos::Object::Array{cos::Object(std::move(format))});
}

base::Result<cos::Dictionary, Error> measure_dict(const Scale& s) {
  VL_CHECK(s.validate());
  cos::Dictionary m;
  m.set("Type", cos::Object::name("Measure"));
  m.set("Subtype", cos::Object::name("RL"));
  m.set("R", text_object(s.ratio));
  m.set("X", number_format_array(s.unit, s.x, s.precision));
  // Without a Y entry read_scale uses the X factor for both axes, so it may be left out only when
  // the two are exactly equal.
  if (s.x != s.y) {
    m.set("Y", number_format_array(s.unit, s.y, s.precision));
    // Scale::y is already expressed in x units, so the conversion from y to x is 1, and reading
    // multiplies it back unchanged.
    m.set("CYX", cos::Object::real(1.0));
  }
  m.set("D", number_format_array(s.unit, s.distance_factor, s.precision));
  m.set("A", number_format_array(s.area_unit, s.area_factor, s.precision));
  return m;
}

base::Result<NumberFormat, Error> read_number_format(const cos::Document& document, const cos::Dictionary& measure,
                                                     std::string_view key) {
  const cos::Object* entry = measure.get(key);
  if (!entry) return fail("measurement scale lacks a number format");
  // Both the array and its element may be references, so each is resolved in turn.
  const cos::Resolved<cos::Object> array_object = cos::resolve(document, cos::Resolved<cos::Object>(*entry));
  const cos::Object::Array* array = array_object->as_array();
  if (!array) return fail("invalid measurement number format");
  if (array->size() != 1) return fail("compound measurement units are not supported yet");
  const cos::Resolved<cos::Object> element =
      cos::resolve(document, cos::Resolved<cos::Object>(array_object, &(*array)[0]));
  const cos::Dictionary* format = element->kind() == cos::Object::Kind::Dictionary ? element->as_dict() : nullptr;
  if (!format) return fail("invalid number format dictionary");
  NumberFormat nf;
  const base::ByteVec* f = format->get_name("F");
  // A missing F counts as decimal style and a missing D as 100, so a format with neither has
  // precision 2.
  const std::string_view style = f ? base::as_chars(*f) : std::string_view("D");
  if (style == "D") {
    const std::optional<std::int64_t> d = format->get_i64("D");
    const std::optional<std::uint8_t> p = precision_of(d.value_or(100));
    if (!p) return fail("unsupported measurement precision");
    nf.precision = *p;
  } else if (style == "R") {
    nf.precision = 0;
  } else {
    return fail("fractional measurement formats are not supported yet");
  }
  // An absent unit comes back as empty text without an error here; a Scale with an empty unit
  // later fails validate.
  nf.unit = text_entry(*format, "U");
  const cos::Object* c = format->get("C");
  const std::optional<double> factor = c ? c->as_f64() : std::nullopt;
  if (!factor) return fail("missing conversion factor");
  nf.factor = *factor;
  return nf;
}

base::Result<Scale, Error> read_scale(const cos::Document& document, const cos::Object& measure) {
  const cos::Resolved<cos::Object> object = cos::resolve(document, cos::Resolved<cos::Object>(measure));
  const cos::Dictionary* m = object->kind() == cos::Object::Kind::Dictionary ? object->as_dict() : nullptr;
  if (!m) return base::err(Error::message("invalid measure dictionary"));
  // A missing Subtype is accepted as rectilinear; only a different one is refused.
  if (const cos::Object* subtype = m->get("Subtype"); subtype && !subtype->is_name("RL")) {
    return base::err(Error::message("only rectilinear measurement scales are supported"));
  }
  VL_TRY(const NumberFormat x, read_number_format(document, *m, "X"));
  double y = x.factor;
  if (m->contains_key("Y")) {
    VL_TRY(const NumberFormat yf, read_number_format(document, *m, "Y"));
    const cos::Object* cyx = m->get("CYX");
    const std::optional<double> ratio = cyx ? cyx->as_f64() : std::nullopt;
    if (!ratio) return base::err(Error::message("Y scale requires CYX for lengths and areas"));
    // Brings the Y factor into x units. With a Y factor of 12 and a CYX of 0.25, one point along y
    // counts as 3 x units.
    y = yf.factor * *ratio;
  }
  VL_TRY(const NumberFormat d, read_number_format(document, *m, "D"));
  // A Scale has a single unit field for coordinates and distances, so two different units could
  // not be kept.
  if (d.unit != x.unit)
    return base::err(Error::message("different coordinate and distance units are not supported yet"));
  VL_TRY(const NumberFormat a, read_number_format(document, *m, "A"));
  Scale s;
  s.unit = x.unit;
  s.area_unit = a.unit;
  s.ratio = text_entry(*m, "R");
  s.x = x.factor;
  s.y = y;
  s.distance_factor = d.factor;
  s.area_factor = a.factor;
  // A Scale holds one precision, and the one kept is that of the distance format.
  s.precision = d.precision;
  // The factors come straight from the file; this is where zero, negative or extreme ones are
  // turned down.
  VL_CHECK(s.validate());
  return s;
}

}  // namespace vl::measure
