// The typed signature pictures the signature dialog and the fill-and-sign tools share, where
// they and tests include them.
#pragma once

#include "desktop/models/typed_signature.hpp"  // forward: tests
