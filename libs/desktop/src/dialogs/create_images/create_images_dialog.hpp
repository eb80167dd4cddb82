// "Create PDF from images": opened for the image files the user picked, it
// asks how the page size follows from the images' resolution (each image's
// own, one point a pixel, or a custom DPI); Create hands the files and the
// resolution to the create workflow. The pixels are never resampled.
#pragma once

#include "desktop/core/unit.hpp"
#include "desktop/models/create_documents.hpp"

namespace vl::desktop {

class CreateImagesDialog final : public DialogUnit {
 public:
  std::string_view id() const override { return "dialog.create_images"; }
  void attach(CommandTable& commands, Requests& requests) override;
  DialogKind kind() const override { return DialogKind::CreateImages; }
  DialogFrame frame() const override { return {"create_images"}; }
  Answer body(Ctx& ctx) override;
  void confirmed(Ctx& ctx) override;
  void cancelled(Ctx& ctx) override;

  // While the dialog is open.
  const std::optional<create_ui::CreateImagesState>& choices() const { return state_; }

 private:
  std::optional<create_ui::CreateImagesState> state_;
};

}  // namespace vl::desktop
