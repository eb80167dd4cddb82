// The Shared Field Properties dialog's rules, where tests include them.
#pragma once

#include "desktop/dialogs/bulk_fields/bulk_fields.hpp"  // forward: tests
