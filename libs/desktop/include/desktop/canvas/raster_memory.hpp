// The image counters of the state report for one document view: the
// canvas's page images and tiles, and the organise grid's pictures, which
// are the view's thumbnails.
#pragma once

#include "desktop/canvas/page_images.hpp"

namespace vl::desktop::organise {
class GridThumbnails;
}

namespace vl::desktop::canvas {

// The thumbnail demand is the grid's requests not answered yet.
RasterMemory raster_memory(const PageImages& images, const organise::GridThumbnails& thumbnails);

}  // namespace vl::desktop::canvas
