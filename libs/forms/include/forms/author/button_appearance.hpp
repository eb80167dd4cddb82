// Appearances the authoring code draws itself: the frame of buttons and
// signature fields, push buttons with icon and caption, and the icon made
// from an image.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"
#include "cos/document.hpp"
#include "forms/appearance.hpp"
#include "forms/error.hpp"
#include "forms/field.hpp"

namespace vl::forms::author {

// A form stream of the box with the resources (direct); not yet added.
cos::Stream appearance_xobject(const appearance::AppearanceBox& box, std::string_view content,
                               cos::Dictionary resources);
// The background and a 1-point border from a direct /MK's RGB /BG and /BC.
std::pair<std::string, appearance::AppearanceBox> widget_frame_content(const cos::Document& document,
                                                                       const Widget& widget);
cos::Stream frame_appearance(const cos::Document& document, const Widget& widget);
// The frame, the /MK /I icon scaled into the box and the /MK /CA caption.
cos::Stream push_button_appearance(const cos::Document& document, const Widget& widget);

// Makes the image (w x h pixels) the icon of every widget of the named
// push button and redraws them.
base::Status<Error> set_field_image(cos::Document& document, std::string_view name, cos::ObjectId image,
                                    std::uint32_t width, std::uint32_t height);

}  // namespace vl::forms::author
