#include "sign/signature_appearance.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/number_text.hpp"
#include "cos/names.hpp"
#include "cos/stream.hpp"
#include "fonts/standard_text.hpp"

namespace vl::sign::pdf {
namespace {

namespace names = cos::names;

// The appearance places its text to the hundredth of a point.
std::string number(double v) { return content::format_number(v, 2); }

constexpr double kNameShare = 0.5;   // the large name takes the left half
constexpr double kNameHeight = 0.4;  // of the box height
constexpr double kMaxNameSize = 36;
constexpr double kMinNameSize = 4;
constexpr double kMaxTextSize = 12;
constexpr double kMinTextSize = 3;
constexpr double kNameLeading = 1.1;
constexpr double kTextLeading = 1.15;

void append(base::ByteVec& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void show_line(base::ByteVec& out, double size, double x, double y, std::string_view line) {
  append(out, "/Helv " + number(size) + " Tf 1 0 0 1 " + number(x) + " " + number(y) + " Tm ");
  const base::ByteVec literal = fonts::pdf_string_literal(fonts::encode_winansi(line));
  out.insert(out.end(), literal.begin(), literal.end());
  append(out, " Tj\n");
}

std::vector<std::string> text_lines(std::string_view name, const x509::Certificate& certificate,
                                    const SignatureAppearance& s, const std::optional<std::string>& reason,
                                    const std::optional<std::string>& location, std::string_view date) {
  const auto label = [&](std::string_view l, std::string_view v) {
    return s.show_labels ? std::string(l) + std::string(v) : std::string(v);
  };
  std::vector<std::string> lines;
  if (s.show_name) {
    lines.push_back(s.show_labels ? "Digitally signed by" : "");
    lines.emplace_back(name);
  }
  if (s.show_distinguished_name) lines.push_back(label("DN: ", certificate.subject.to_text()));
  if (s.show_reason && reason && !reason->empty()) lines.push_back(label("Reason: ", *reason));
  if (s.show_location && location && !location->empty()) lines.push_back(label("Location: ", *location));
  if (s.show_date) lines.push_back(label("Date: ", display_date(date)));
  std::erase_if(lines, [](const std::string& l) { return l.empty(); });
  return lines;
}

std::vector<std::string> wrap_all(const std::vector<std::string>& lines, double size, double width) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    for (std::string& w : fonts::wrap_text(l, size, width)) out.push_back(std::move(w));
  return out;
}

base::ByteVec content(double w, double h, std::string_view name, const std::vector<std::string>& lines,
                      bool show_name) {
  base::ByteVec out;
  const double m = std::clamp(h * 0.06, 1.0, 6.0);
  const double d = show_name ? w * kNameShare : 0;
  const double x = show_name ? d + m : m;
  const double tw = std::max(w - x - m, 1.0);
  append(out, "BT\n0 g\n");
  if (show_name) {
    const double nw = std::max(d - 2 * m, 1.0);
    const double u = std::max(fonts::standard_text_width(name, 1), 0.01);
    const double s = std::max(std::min(std::min(h * kNameHeight, kMaxNameSize), nw / u), kMinNameSize);
    const std::vector<std::string> rows = fonts::wrap_text(name, s, nw);
    double y = (h + static_cast<double>(rows.size()) * s * kNameLeading) * 0.5 - 0.85 * s;
    for (const std::string& row : rows) {
      show_line(out, s, m, y, row);
      y -= kNameLeading * s;
    }
  }
  double t = std::min(h / (static_cast<double>(std::max<std::size_t>(lines.size(), 1)) * kTextLeading), kMaxTextSize);
  std::vector<std::string> wrapped = wrap_all(lines, t, tw);
  while (!(h - 2 * m >= static_cast<double>(wrapped.size()) * t * kTextLeading || t <= kMinTextSize)) {
    t *= 0.9;
    wrapped = wrap_all(lines, t, tw);
  }
  double y = h - m - 0.9 * t;
  for (const std::string& row : wrapped) {
    show_line(out, t, x, y, row);
    y -= kTextLeading * t;
  }
  append(out, "ET\n");
  return out;
}

}  // namespace

std::string display_date(std::string_view text) {
  if (text.starts_with("D:")) text.remove_prefix(2);
  std::string zone;
  if (text.size() > 14) zone = text[14] == 'Z' ? " Z" : " " + std::string(text.substr(14));
  const auto field = [&](std::size_t at, std::size_t len) {
    return text.size() >= at + len ? std::string(text.substr(at, len)) : std::string("00");
  };
  return field(0, 4) + "." + field(4, 2) + "." + field(6, 2) + " " + field(8, 2) + ":" + field(10, 2) + ":" +
         field(12, 2) + zone;
}

cos::Object appearance_stream(const Rect& rect, std::string_view signer_name, const x509::Certificate& certificate,
                              const SignatureAppearance& switches, const std::optional<std::string>& reason,
                              const std::optional<std::string>& location, std::string_view date) {
  const double w = std::max(rect.x1 - rect.x0, 0.0);
  const double h = std::max(rect.y1 - rect.y0, 0.0);
  base::ByteVec body;
  if (w > 1 && h > 1)
    body = content(w, h, signer_name, text_lines(signer_name, certificate, switches, reason, location, date),
                   switches.show_name);

  cos::Dictionary font;
  font.set(names::kType, cos::Object::name(names::kFont));
  font.set(names::kSubtype, cos::Object::name(names::kType1));
  font.set(names::kBaseFont, cos::Object::name(names::kHelvetica));
  font.set(names::kEncoding, cos::Object::name(names::kWinAnsiEncoding));
  cos::Dictionary fonts_dict;
  fonts_dict.set(names::kHelv, cos::Object::from_dictionary(std::move(font)));
  cos::Dictionary resources;
  resources.set(names::kFont, cos::Object::from_dictionary(std::move(fonts_dict)));
  cos::Dictionary dict;
  dict.set(names::kType, cos::Object::name(names::kXObject));
  dict.set(names::kSubtype, cos::Object::name(names::kForm));
  dict.set(names::kBBox, cos::Object(cos::Object::Array{cos::Object::real(0), cos::Object::real(0),
                                                        cos::Object::real(w), cos::Object::real(h)}));
  dict.set(names::kResources, cos::Object::from_dictionary(std::move(resources)));
  return cos::Object(cos::Stream::new_compressed(std::move(dict), body));
}

}  // namespace vl::sign::pdf
