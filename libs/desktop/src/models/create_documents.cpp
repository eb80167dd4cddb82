#include "desktop/models/create_documents.hpp"

#include <algorithm>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "desktop/i18n.hpp"

namespace vl::desktop::create_ui {

std::optional<double> chosen_dpi(const CreateImagesState& state) {
  switch (state.page_size) {
    case PageSize::ImageResolution: return std::nullopt;
    case PageSize::OnePointPerPixel: return 72.0;
    case PageSize::CustomDpi: break;
  }
  // A value typed past the field's range is never handed on as it is.
  return std::clamp(state.custom_dpi, kMinDpi, kMaxDpi);
}

std::string document_stem(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string images_document_name(std::span<const std::filesystem::path> files) {
  if (files.size() != 1) return "Images.pdf";
  // The extension is the file name's: a dot in a folder's name stays.
  const std::filesystem::path& file = files.front();
  const std::string name = document_stem(base::utf8::lossy(file.filename().string())) + ".pdf";
  return base::utf8::lossy((file.parent_path() / name).string());
}

std::string combined_message(std::size_t parts, std::span<const std::string> left_out, std::size_t given) {
  const std::string n = std::to_string(parts);
  if (!left_out.empty()) {
    std::string names;
    for (const std::string& name : left_out) names += (names.empty() ? "" : ", ") + name;
    return i18n::fill(i18n::tr("Created a PDF from {n} files; left out: {names}"), {{"n", n}, {"names", names}});
  }
  if (given > kMaxCombinedFiles) return i18n::fill(i18n::tr("Created a PDF from the first {n} files"), {{"n", n}});
  return i18n::fill(i18n::tr("Created a PDF from {n} files"), {{"n", n}});
}

namespace {

// Office files, which the converter takes for none of its kinds; each
// kind's message is one text so that it translates whole.
struct OfficeKind {
  std::string_view message;
  std::initializer_list<std::string_view> extensions;
};
const OfficeKind kOfficeKinds[] = {
    {"{name}: Word documents can't be converted here; print them to PDF first", {"doc", "docx", "docm", "odt", "rtf"}},
    {"{name}: Spreadsheets can't be converted here; print them to PDF first", {"xls", "xlsx", "xlsm", "ods"}},
    {"{name}: Presentations can't be converted here; print them to PDF first", {"ppt", "pptx", "pptm", "odp"}},
};

}  // namespace

std::optional<std::string> unconvertible(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view extension = name.substr(dot + 1);
  for (const OfficeKind& kind : kOfficeKinds) {
    for (const std::string_view known : kind.extensions) {
      if (base::equals_ignoring_ascii_case(extension, known)) {
        return i18n::fill(i18n::tr(kind.message), {{"name", name}});
      }
    }
  }
  return std::nullopt;
}

}  // namespace vl::desktop::create_ui
