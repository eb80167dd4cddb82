// Asking for an image file on behalf of a tool, and writing bytes a tool
// prepared to the file the user chose. The typed path in a small window
// stands in for the system's file dialog; its answer reaches the tool's
// follow-up once the frame is drawn.
#include <algorithm>
#include <array>

#include "desktop/core/ctx.hpp"
#include "desktop/core/notices.hpp"
#include "desktop/core/pickers.hpp"
#include "desktop/core/tabs.hpp"
#include "desktop/i18n.hpp"
#include "open_save_workflow.hpp"
#include "platform/staging.hpp"

namespace vl::desktop {
namespace {

// The dialog's one filter, "Images", in this order.
constexpr std::array<std::string_view, 10> kImageExtensions = {"png", "jpg", "jpeg", "tif", "tiff",
                                                               "gif", "bmp", "jp2",  "j2k", "jpx"};

std::string filter_hint() {
  std::string hint(i18n::tr("Images"));
  hint += " (";
  for (std::size_t index = 0; index < kImageExtensions.size(); ++index) {
    hint += (index ? ", *." : "*.") + std::string(kImageExtensions[index]);
  }
  return hint + ")";
}

bool is_image_name(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  if (extension.empty()) return false;
  extension.erase(0, 1);
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::ranges::find(kImageExtensions, extension) != kImageExtensions.end();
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
  platform::file_dialog::Filter images{std::string(i18n::tr("Images")), {}};
  for (const std::string_view extension : kImageExtensions) images.patterns.push_back("*." + std::string(extension));
  // Only what the filter would list can be chosen, also when typed.
  TypedPath typed{"image_request", "File", filter_hint(),
                  "Choose",        420,    [](const std::string& path) { return is_image_name(path); },
                  nullptr};
  const ImagePurpose purpose = request.purpose;
  ctx.pickers().choose(
      {{platform::file_dialog::Kind::OpenOne, std::string(i18n::tr(title_of(purpose))), {std::move(images)}, {}},
       std::move(typed),
       std::nullopt,
       [](const std::filesystem::path& file) { return is_image_name(file); },
       purpose,
       false},
      [this, purpose, data = std::move(request.data), doc](Ctx&, std::vector<std::filesystem::path> paths) {
        chosen_.push_back({purpose, data, doc, paths.front()});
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
