// The form library's AF readings and writings, handed to the script host so
// that its AF helpers format, check and read numbers and dates as the
// form's native evaluation does.
#pragma once

namespace vl::engine::detail {

// Installs them for every later script run; idempotent.
void install_form_rules();

}  // namespace vl::engine::detail
