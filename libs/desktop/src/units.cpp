/*
 * Fills the registry with ten dialog units, each added without constructor arguments and so
 * sharing nothing through this function.
 */
#include "units.hpp"

#include "desktop/core/registry.hpp"
#include "dialogs/bulk_fields/bulk_fields_dialog.hpp"
#include "dialogs/duplicate_field/duplicate_field_dialog.hpp"
#include "dialogs/extract/extract_dialog.hpp"
#include "dialogs/field_props/field_props_dialog.hpp"
#include "dialogs/link_props/link_props_dialog.hpp"
#include "dialogs/page_boxes/page_boxes_dialog.hpp"
#include "dialogs/replace_pages/replace_pages_dialog.hpp"
#include "dialogs/rotate/rotate_dialog.hpp"
#include "dialogs/signature/signature_unit.hpp"
#include "dialogs/split/split_dialog.hpp"

namespace vl::desktop {

void register_units(Registry& registry) {
  // dialogs
  registry.add<LinkPropsDialog>();
  // The one dialog in this list that App's forwarders do not look up; the other nine must be
  // registered before those forwarders are called, as they dereference what they find.
  registry.add<PageBoxesDialog>();
  registry.add<DuplicateFieldDialog>();
  registry.add<RotateDialog>();
  registry.add<ExtractDialog>();
  registry.add<SplitDialog>();
  registry.add<ReplacePagesDialog>();
  registry.add<FieldPropsDialog>();
  registry.add<BulkFieldsDialog>();
  registry.add<SignatureDialog>();
}

}  // namespace vl::desktop
