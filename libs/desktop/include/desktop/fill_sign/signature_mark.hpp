// The signature dialog's mark, where tests include it.
#pragma once

#include "desktop/dialogs/signature/signature_mark.hpp"  // forward: tests
