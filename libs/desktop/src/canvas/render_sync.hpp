// What the page canvas and the organise grid share of a view's renderer:
// following the document's renderer and revision, and taking its answers.
#pragma once

#include <memory>
#include <vector>

#include "desktop/doc_view.hpp"
#include "engine/session.hpp"
#include "shell/context.hpp"

namespace vl::desktop::canvas::detail {

// The renderer of the document's current revision; images of another
// revision are kept to paint but never satisfy a wish.
render::raster::RenderService* sync_service(DocView& view, engine::Document& document,
                                            const std::shared_ptr<shell::Waker>& wake,
                                            std::vector<shell::TextureId>& retired);
// Takes every answer that arrived into the view's caches (page images and
// tiles, page texts, print preview, organise grid); late ones are dropped.
void receive(DocView& view, render::raster::RenderService& service, shell::Context& context);

}  // namespace vl::desktop::canvas::detail
