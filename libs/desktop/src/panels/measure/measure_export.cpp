// The measurements of the active document saved as CSV: the text is made
// before the save dialog opens and travels with the request, so the file
// holds the measurements as they were when the user asked.
#include <string>

#include "desktop/core/app.hpp"
#include "desktop/i18n.hpp"
#include "measure/csv.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {

void App::export_measurements() {
  DocView* view = active_view();
  if (!view) return;
  const engine::Document* document = engine_.document(view->id);
  if (!document) return set_notice("no such document");
  auto listed = document->measurements();
  if (!listed.ok()) return set_notice(listed.error());
  std::string csv = measure::export_csv(listed.value().measurements);
  if (const std::size_t left_out = listed.value().unsupported.size(); left_out > 0) {
    set_notice(i18n::fill(i18n::tr("{n} measurements use an unsupported format and are left out."),
                          {{"n", std::to_string(left_out)}}));
  }
  if (refuse_second_file_choice()) return;
  ask_save_path(SaveRequest{view->id, std::nullopt, std::nullopt, std::move(csv)},
                proposed_folder(*document) / "measurements.csv");
}

void App::save_measurements_csv(std::string_view text, const std::filesystem::path& path) {
  const auto written =
      platform::staging::replace_file(path, base::as_bytes(text), platform::staging::NameForm::Desktop);
  set_notice(written.ok() ? std::string(i18n::tr("Saved measurements.")) : written.error().message);
}

}  // namespace vl::desktop
