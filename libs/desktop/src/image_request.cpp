// Asking for an image file on behalf of a tool, and writing bytes a tool
// prepared to the file the user chose. The typed path in a small window
// stands in for the system's file dialog; its answer reaches the tool's
// follow-up on the next frame.
#include <algorithm>
#include <array>

#include "desktop/app.hpp"
#include "desktop/i18n.hpp"
#include "file_picker.hpp"
#include "path_choice.hpp"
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

void App::request_image(ImagePurpose purpose, ImageRequestData data) {
  if (refuse_second_file_choice()) return;
  std::optional<engine::DocumentId> doc;
  if (const DocView* view = active_view()) doc = view->id;
  image_request_ = ImageRequest{purpose, std::string(i18n::tr(title_of(purpose))), std::move(data), doc};
  typed_image_path_.clear();
  wake_->wake();
}

void App::set_image_continuation(ImagePurpose purpose, ImageContinuation continuation) {
  image_continuations_[purpose] = std::move(continuation);
}

void App::answer_image_request(std::optional<std::filesystem::path> file) {
  if (!image_request_) return;
  ImageRequest request = std::move(*image_request_);
  image_request_.reset();
  if (!file) return;
  images_chosen_.emplace_back(std::move(request), std::move(*file));
  wake_->wake();
}

void App::run_image_continuations() {
  for (auto& [request, file] : std::exchange(images_chosen_, {})) {
    // A follow-up for a document closed meanwhile has nothing to act on.
    const bool closed = request.doc && !engine_.document(*request.doc);
    const auto continuation = image_continuations_.find(request.purpose);
    if (closed || continuation == image_continuations_.end() || !continuation->second) continue;
    continuation->second(*this, file, request.data);
  }
}

void App::draw_image_request() {
  if (!image_request_) return;
  platform::file_dialog::Filter images{std::string(i18n::tr("Images")), {}};
  for (const std::string_view extension : kImageExtensions) images.patterns.push_back("*." + std::string(extension));
  const picker::Turn turn =
      pickers_.turn(&image_request_, {platform::file_dialog::Kind::OpenOne, image_request_->title, {images}, {}});
  if (turn.answer) {
    const std::optional<std::filesystem::path> chosen = picker::first(*turn.answer);
    // Only what the filter lists may be chosen, whatever was typed into the dialog.
    return answer_image_request(chosen && is_image_name(*chosen) ? chosen : std::nullopt);
  }
  if (!turn.typed) return;
  const std::string hint = filter_hint();
  // Only what the filter would list can be chosen.
  const DialogAnswer answer = choose_path(
      widgets_, {"image_request", image_request_->title, "File", hint, "Choose", 420, is_image_name(typed_image_path_)},
      typed_image_path_);
  if (answer == DialogAnswer::Cancel) answer_image_request(std::nullopt);
  if (answer == DialogAnswer::Confirm) answer_image_request(std::filesystem::path(typed_image_path_));
}

void App::save_bytes_to(base::ByteSpan bytes, const std::filesystem::path& path) {
  const auto written = platform::staging::replace_file(path, bytes, platform::staging::NameForm::Desktop);
  if (!written.ok()) {
    return set_notice(i18n::fill(i18n::tr("Couldn't save: {e}"), {{"e", written.error().message}}));
  }
  set_notice(i18n::fill(i18n::tr("Saved {name}"), {{"name", path.string()}}));
}

}  // namespace vl::desktop
