// The combine grid's thumbnail service: cards file requests for the pages
// they show, and once a frame the service drops what no entry wants any
// more, takes in finished renders within the frame's budget, starts new
// renders on at most three render services (reusing an idle one for the
// next page of the same file) and trims its texture cache. One render
// service draws one page at a time; the page renderer does the drawing.
//
// Thread-safety: UI thread only; the render services draw on their own
// threads and are only polled.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/models/combine_thumbnails.hpp"
#include "engine/file_bytes.hpp"
#include "render/raster/render_service.hpp"
#include "shell/context.hpp"

namespace vl::desktop::combine_grid {

struct ThumbnailRequest {
  ThumbnailKey key;
  ThumbnailVersion version;
  engine::FileBytes source;
  std::shared_ptr<const std::string> password;
  float scale = 1;  // pixels per point
  bool on_screen = false;
};

// What the list holds now for a key: its loaded source and stamp, none
// once the entry left the list.
struct SourceStamp {
  std::uint64_t document = 0;
  std::uint64_t stamp = 0;
};
using SourceLookup = std::function<std::optional<SourceStamp>(const ThumbnailKey&)>;
// Uploads RGBA pixels as a texture; 0 when it could not.
using Upload = std::function<std::uint64_t(std::uint32_t, std::uint32_t, std::span<const std::uint8_t>)>;

struct ThumbnailFrame {
  std::size_t collected = 0;
  // When the next frame is wanted: at once (0), or after that many seconds.
  std::optional<double> repaint_after;
};

class CombineThumbnails {
 public:
  CombineThumbnails() = default;
  CombineThumbnails(const CombineThumbnails&) = delete;
  CombineThumbnails& operator=(const CombineThumbnails&) = delete;
  ~CombineThumbnails();

  Lookup lookup_thumbnail(const ThumbnailKey& key, const ThumbnailVersion& version) {
    return cache_.lookup(key, version);
  }
  // Kept for this frame's update only; cards ask again while pending.
  void request(ThumbnailRequest request) { requests_.push_back(std::move(request)); }
  ThumbnailState status(const ThumbnailKey& key) const;
  // wake: what a render service calls from its thread once an answer is
  // ready, so that the window takes it in at once (may be null).
  ThumbnailFrame update(double now, const SourceLookup& lookup, const Upload& upload, std::uint32_t max_texture_side,
                        const std::shared_ptr<shell::Waker>& wake = nullptr);
  // Running, idle and stopping render services.
  std::size_t live_services();
  std::uint64_t cache_bytes() const { return cache_.bytes(); }
  std::size_t cached() const { return cache_.size(); }
  std::vector<std::uint64_t> take_retired() { return cache_.take_retired(); }
  // A combination finished: every texture and service goes.
  void reset();

 private:
  using Service = std::unique_ptr<render::raster::RenderService>;
  struct Job {
    Service service;
    ThumbnailRequest request;
    std::uint64_t sequence = 0;
  };
  struct Idle {
    Service service;
    SourceStamp source;
    double since = 0;
  };
  void retire(Service service);
  void submit(Service service, ThumbnailRequest request);
  void collect(const Upload& upload, std::uint32_t max_texture_side, double now, ThumbnailFrame& frame);

  ThumbnailCache cache_;
  std::vector<Job> jobs_;
  std::vector<Idle> idle_;
  std::vector<std::vector<render::raster::WorkerHandle>> retiring_;
  std::vector<ThumbnailRequest> requests_;
  std::uint64_t sequence_ = 0;
};

}  // namespace vl::desktop::combine_grid
