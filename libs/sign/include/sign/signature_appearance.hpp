// The normal appearance of a signature widget: a Form XObject drawing the
// signer's name and the chosen lines in Helvetica inside the widget's
// rectangle (an empty one for an invisible signature), and the display
// text of PDF dates.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cos/object.hpp"
#include "sign/x509.hpp"

namespace vl::sign {

struct SignatureAppearance {
  bool show_name = true;
  bool show_date = true;
  bool show_reason = false;
  bool show_location = false;
  bool show_distinguished_name = false;
  bool show_labels = true;

  bool operator==(const SignatureAppearance&) const = default;
};

namespace pdf {

struct Rect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const Rect&) const = default;
};

// Never fails: a rectangle of width or height 1 or less gives an empty
// content.
cos::Object appearance_stream(const Rect& rect, std::string_view signer_name, const x509::Certificate& certificate,
                              const SignatureAppearance& switches, const std::optional<std::string>& reason,
                              const std::optional<std::string>& location, std::string_view date);
// "D:20240131235959+05'30'" → "2024.01.31 23:59:59 +05'30'".
std::string display_date(std::string_view pdf_date);

}  // namespace pdf
}  // namespace vl::sign
