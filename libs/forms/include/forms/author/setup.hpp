// Form set-up and the style readers shared by the authoring operations and
// the appearance builder.
#pragma once

#include <optional>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"
#include "forms/styles.hpp"

namespace vl::forms::author {

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
  bool operator==(const Rgb&) const = default;
};

// Creates or completes the catalog's /AcroForm (/Fields [], /DA
// "/Helv 0 Tf 0 g", /DR fonts Helv TiRo Cour) as an indirect object; its id.
base::Result<cos::ObjectId, Error> ensure_acroform(cos::Document& document);

// The style whose character is /MK /CA; Circle for radio buttons and Check
// for other kinds when none matches.
CheckStyle widget_check_style(const cos::Document& document, const cos::Dictionary& widget, FieldKind kind);
CheckStyle field_check_style(const cos::Document& document, const Field& field);

// A colour array (gray, RGB or CMYK) as RGB; none for another count of
// numbers, and for a component that is not finite.
std::optional<Rgb> read_colour(const cos::Document& document, const cos::Object* value);
cos::Object rgb_array(const Rgb& colour);

}  // namespace vl::forms::author
