// The saved signature textures the signature dialog and the fill-and-sign tools share, where
// they and tests include them.
#pragma once

#include "desktop/models/signature_texture.hpp"  // forward: tests
