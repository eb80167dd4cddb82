#include "desktop/core/pickers.hpp"

#include "file_picker.hpp"

namespace vl::desktop {

Pickers::Pickers(std::function<void()> wake)
    : wake_(std::move(wake)), picker_(std::make_unique<picker::FilePicker>()) {}

Pickers::~Pickers() = default;

picker::Turn Pickers::turn(const void* asker, const platform::file_dialog::Request& request) {
  return picker_->turn(asker, request, wake_);
}

}  // namespace vl::desktop
