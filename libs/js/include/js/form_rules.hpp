// What the AF helpers of the script host (AFMakeNumber, AFNumber_Format,
// AFDate_KeystrokeEx, AFRange_Validate…) ask of the form library, so that
// a script's formats, checks and numbers read as the form's own native
// ones do. The engine installs them once; without them the helpers read
// numbers plainly and leave values as they are.
//
// Thread-safety: set once before scripts run; read by any run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vl::js {

struct FormDate {
  std::int32_t year = 2000;
  std::uint32_t month = 1;  // 1 to 12
  std::uint32_t day = 1;
  std::uint32_t hour = 0;
  std::uint32_t minute = 0;
  std::uint32_t second = 0;
};

// Each call text is one AF call as a script would write it, with literal
// arguments: AFNumber_Format(2, 2, 0, 0, "", true);
struct FormRules {
  // A typed number ("1,234.5", "302,80", "(5)"); none when it does not read.
  std::optional<double> (*parse_number)(std::string_view text);
  // The text the value shows under the format call; none when the call is
  // not a format the form library knows.
  std::optional<std::string> (*format_value)(std::string_view call, std::string_view value);
  // The text to store for a value committed under the format call, or the
  // message for the user; a call it does not know keeps the text.
  base::Result<std::string, std::string> (*commit_value)(std::string_view call, std::string_view field,
                                                         std::string_view text);
  // The message for a text outside the range call's range; none when valid.
  std::optional<std::string> (*validate)(std::string_view call, std::string_view text);
  // The text read against an AF date pattern ("mm/dd/yyyy"); none when it
  // does not read.
  std::optional<FormDate> (*parse_date)(std::string_view text, std::string_view pattern);
};

// The rules later runs use; null removes them. The rules must outlive
// every run.
void set_form_rules(const FormRules* rules);
const FormRules* form_rules();

}  // namespace vl::js
