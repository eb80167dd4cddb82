// Asking for an image file on behalf of a tool, and writing bytes a tool
// prepared to the file the user chose. The typed path in a small window
// stands in for the system's file dialog; its answer reaches the tool's
// follow-up once the frame is drawn.
#include "core/file_filters.hpp"
#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "desktop/requests/files.hpp"
#include "open_save_workflow.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

// "Images (*.png, *.jpg, …)": what the typed path may name.
std::string filter_hint(const FileFilter& images) {
  std::string hint = images.name + " (";
  for (std::size_t index = 0; index < images.extensions.size(); ++index) {
    hint += (index ? ", *." : "*.") + images.extensions[index];
  }
  return hint + ")";
}

// Each purpose's dialog title (English source).
std::string_view title_of(ImagePurpose purpose) {
  switch (purpose) {
    case ImagePurpose::Place: return "Choose an image";
    case ImagePurpose::FieldIcon: return "Select Icon";
    case ImagePurpose::ReplaceImage:
    case ImagePurpose::ReplaceCanvasImage: break;
  }
  return "Replace image";
}

}  // namespace

void OpenSaveWorkflow::choose_image(Ctx& ctx, ChooseImage request) {
  std::optional<engine::DocumentId> doc;
  if (const DocView* view = ctx.tabs().active_view()) doc = view->id;
  std::vector<FileFilter> filters{images_filter()};
  // Only what the filter would list can be chosen, also when typed.
  auto listed = [filters](const std::filesystem::path& file) { return listed_by(filters, file); };
  TypedPath typed{"image_request", "File", filter_hint(filters.front()),
                  "Choose",        420,    [listed](const std::string& path) { return listed(path); },
                  nullptr};
  const ImagePurpose purpose = request.purpose;
  ctx.pickers().choose({.kind = PickerKind::OpenOne,
                        .title = std::string(i18n::tr(title_of(purpose))),
                        .filters = std::move(filters),
                        .typed = std::move(typed),
                        // A picture for a document that changed meanwhile is not used.
                        .stamp = doc ? ctx.tabs().stamp_if(true, *doc) : std::nullopt,
                        .accept = std::move(listed),
                        .about = purpose},
                       [this, purpose, data = std::move(request.data), then = std::move(request.then), doc](
                           Ctx&, std::vector<std::filesystem::path> paths) {
                         chosen_.push_back({purpose, data, then, doc, paths.front()});
                       });
}

void OpenSaveWorkflow::save_bytes(Ctx& ctx, base::ByteSpan bytes, const std::filesystem::path& path) {
  const auto written = platform::staging::replace_file(path, bytes, platform::staging::NameForm::Desktop);
  if (!written.ok()) {
    return ctx.notices().show(i18n::fill(i18n::tr("Couldn't save: {e}"), {{"e", written.error().message}}));
  }
  ctx.notices().show(i18n::fill(i18n::tr("Saved {name}"), {{"name", path.string()}}));
}

}  // namespace vl::desktop
