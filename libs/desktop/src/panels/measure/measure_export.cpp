// The measurements of the active document saved as CSV: the text is made
// before the save dialog opens and travels with the request, so the file
// holds the measurements as they were when the user asked.
#include <string>

#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/requests.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "engine/engine.hpp"
#include "measure/csv.hpp"
#include "measure_panel.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {

void MeasurePanel::export_measurements(Ctx& ctx) {
  const DocView* view = ctx.tabs().active_view();
  if (!view) return;
  // A view can be active while the engine has no document for its id, so both are checked.
  const engine::Document* document = ctx.engine().document(view->id);
  if (!document) return ctx.notices().show("no such document");
  auto listed = document->measurements();
  if (!listed.ok()) return ctx.notices().show(listed.error());
  // Only the readable measurements go into the text; the unsupported ones are merely counted
  // below.
  std::string csv = measure::export_csv(listed.value().measurements);
  // This notice does not stop the export: with 5 readable and 2 unsupported measurements, the user
  // is told of 2 and still gets a file with 5.
  if (const std::size_t left_out = listed.value().unsupported.size(); left_out > 0) {
    ctx.notices().show(i18n::current().tr_plural(left_out,
                                                 "{n} measurement uses an unsupported format and is left out.",
                                                 "{n} measurements use an unsupported format and are left out."));
  }
  // With a picker already open the export ends here, and the text made above is dropped.
  if (ctx.pickers().refuse_if_open()) return;
  // The callback owns the text and holds no pointer to the view or document, so either may go away
  // while the dialog is open. It reports through the Ctx it is handed, not the one from this call.
  ctx.requests().ask(ctx, ChooseSaveFile{view->id,
                                         "measurements.csv",
                                         {csv_filter()},
                                         [csv = std::move(csv)](Ctx& chosen_in, const std::filesystem::path& path) {
                                           // A failed write is not retried; its message becomes
                                           // the notice.
                                           const auto written = platform::staging::replace_file(
                                               path, base::as_bytes(csv), platform::staging::NameForm::Desktop);
                                           chosen_in.notices().show(written.ok()
                                                                        ? std::string(i18n::tr("Saved measurements."))
                                                                        : written.error().message);
                                         }});
}

}  // namespace vl::desktop
