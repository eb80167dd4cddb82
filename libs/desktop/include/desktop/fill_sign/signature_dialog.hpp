// The signature dialog's dialog body, where tests include it.
#pragma once

#include "desktop/dialogs/signature/signature_dialog.hpp"  // forward: tests
