/*
 * Builds the translated message for a missing form field, inserting its name last.
 */
#include "desktop/models/form_fields.hpp"

#include "desktop/i18n.hpp"

namespace vl::desktop {

std::string missing_field_message(std::string_view name) {
  return i18n::fill(i18n::tr("The field {name} no longer exists."), {{"name", std::string(name)}});
}

}  // namespace vl::desktop
