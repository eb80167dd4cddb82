// What the create workflow answers.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace vl::desktop {

// One new document from the image files, in order, at that resolution
// (none: each image's own), opened as a new unsaved tab.
struct CreateFromImages {
  static constexpr std::string_view kName = "CreateFromImages";
  std::vector<std::filesystem::path> files;
  std::optional<double> dpi;
};

}  // namespace vl::desktop
