// The signature dialog's body: the heading, the Type / Draw / Image row,
// the mode's field, pad or picture over its white box, and Clear, Cancel
// and Apply. It edits the mark in place and tells its caller what was
// asked for; choosing the picture and saving are the caller's.
#pragma once

#include "desktop/dialogs/signature/signature_mark.hpp"
#include "desktop/models/signature_texture.hpp"
#include "desktop/palette.hpp"
#include "desktop/widgets.hpp"

namespace vl::desktop::fill_sign {

struct SignatureDialogFlags {
  bool apply = false;  // only while the mark is ready
  bool cancel = false;
  bool browse = false;  // the picture picker is wanted
};

// slot: the previews' texture, shared with the canvas's picture preview.
SignatureDialogFlags show_signature_dialog(Widgets& widgets, const theme::Palette& palette, SignatureMark& mark,
                                           SignatureTexture& slot, TextureHost host);

// Paints a picture value's texture into rect (screen points), scaled by
// the same factor both ways to fill it as far as it goes, centred.
void paint_image_fitted(const canvas::Rect& rect, const SavedSig& value, SignatureTexture& slot, TextureHost host);

}  // namespace vl::desktop::fill_sign
