/*
 * Adds the organise grid's thumbnail count, bytes and pending demand to the page images' own
 * figures, so one report covers both caches.
 */
#include "desktop/canvas/raster_memory.hpp"

#include "desktop/models/grid_thumbnails.hpp"

namespace vl::desktop::canvas {

RasterMemory raster_memory(const PageImages& images, const organise::GridThumbnails& thumbnails) {
  RasterMemory memory = images.raster_memory();
  memory.thumbnail_count = thumbnails.size();
  memory.thumbnail_bytes = thumbnails.bytes();
  memory.thumbnail_demand = thumbnails.pending();
  return memory;
}

}  // namespace vl::desktop::canvas
