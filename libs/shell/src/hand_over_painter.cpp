#include "hand_over_painter.hpp"

#include <imgui.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "base/log.hpp"
#include "base/start_trace.hpp"

namespace vl::shell::detail {
namespace {

constexpr const char* kLogTarget = "vellarin_shell";

TextureId id_of(ImTextureID texture) { return static_cast<TextureId>(reinterpret_cast<std::uintptr_t>(texture)); }
ImTextureID as_texture(TextureId id) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)); }

}  // namespace

HandOverPainter::HandOverPainter(std::unique_ptr<Painter> first, Make make, std::function<void()> ready,
                                 std::function<void(const std::string&)> failed, bool next_software)
    : first_(std::move(first)), next_software_(next_software), failed_(std::move(failed)) {
  worker_ = std::thread([this, make = std::move(make), ready = std::move(ready)] {
    auto made = make();
    {
      std::lock_guard lock(mutex_);
      if (made.ok()) {
        made_ = std::move(made).value();
      } else {
        failure_ = std::move(made).error();
      }
    }
    if (ready) ready();
  });
}

HandOverPainter::~HandOverPainter() {
  worker_.join();
  // The textures still held, each by the painter that made it; the font
  // goes with its painter.
  for (const auto& entry : inner_) {
    if (entry.first != font_) current().destroy_texture(entry.second);
  }
}

bool HandOverPainter::switch_waiting() const {
  std::lock_guard lock(mutex_);
  return made_ != nullptr;
}

bool HandOverPainter::wants_full_draw() {
  if (next_) return false;
  if (!failure_told_) {
    if (const std::optional<std::string> why = failure()) {
      failure_told_ = true;
      if (failed_) failed_(*why);
    }
  }
  return switch_waiting();
}

std::optional<std::string> HandOverPainter::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

bool HandOverPainter::switch_over() {
  std::unique_ptr<Painter> next;
  {
    std::lock_guard lock(mutex_);
    next = std::move(made_);
  }
  if (!next->resume_here()) {
    {
      std::lock_guard lock(mutex_);
      failure_ = "its context cannot draw the window on the thread that draws it";
    }
    wants_full_draw();
    return false;
  }
  // Every texture anew from the first painter's texels, under its old id.
  for (auto& entry : inner_) {
    const CpuPainter::Texture* held = first_->texels(entry.second);
    TextureId moved = 0;
    if (held && entry.first == font_) {
      moved = next->upload_font_texels(held->width, held->height, held->channels, held->texels.data());
    } else if (held) {
      moved = next->create_texture(static_cast<std::uint32_t>(held->width), static_cast<std::uint32_t>(held->height),
                                   held->texels);
    }
    first_->destroy_texture(entry.second);
    entry.second = moved;
  }
  next_ = std::move(next);
  first_.reset();
  VL_LOG(Info, kLogTarget, "renderer: " << next_->name());
  base::start_trace::phase("renderer switched");
  return true;
}

void HandOverPainter::draw(ImDrawData* data, int width, int height, const std::optional<PixelBox>& only) {
  // Only a draw of the whole window switches: the new painter's picture
  // holds nothing drawn before.
  if (!next_ && !only && switch_waiting()) switch_over();
  if (!data) {
    current().draw(data, width, height, only);
    return;
  }
  // The commands name the ids given out: the painter is given its own for
  // the draw, and the frame keeps the ones it had.
  std::vector<ImTextureID> given;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    for (ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) {
      given.push_back(cmd.TextureId);
      const auto found = inner_.find(id_of(cmd.TextureId));
      cmd.TextureId = as_texture(found != inner_.end() ? found->second : 0);
    }
  }
  current().draw(data, width, height, only);
  std::size_t at = 0;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    for (ImDrawCmd& cmd : data->CmdLists[n]->CmdBuffer) cmd.TextureId = given[at++];
  }
}

bool HandOverPainter::software() const {
  if (next_) return next_->software();
  return failure() ? first_->software() : next_software_;
}

TextureId HandOverPainter::known(TextureId inner) {
  if (!inner) return 0;
  const TextureId id = next_id_++;
  inner_.emplace(id, inner);
  return id;
}

void HandOverPainter::upload_fonts(ImFontAtlas& atlas) {
  if (font_) inner_.erase(std::exchange(font_, 0));
  current().upload_fonts(atlas);
  font_ = known(id_of(atlas.TexID));
  atlas.SetTexID(as_texture(font_));
}

TextureId HandOverPainter::create_texture(std::uint32_t width, std::uint32_t height,
                                          std::span<const std::uint8_t> rgba) {
  return known(current().create_texture(width, height, rgba));
}

TextureId HandOverPainter::adopt_texture(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>&& rgba) {
  return known(current().adopt_texture(width, height, std::move(rgba)));
}

void HandOverPainter::destroy_texture(TextureId texture) {
  const auto found = inner_.find(texture);
  if (found == inner_.end()) return;
  current().destroy_texture(found->second);
  inner_.erase(found);
}

}  // namespace vl::shell::detail
