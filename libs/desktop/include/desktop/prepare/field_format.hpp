// The field properties dialog's field format rules, where tests include them.
#pragma once

#include "desktop/dialogs/field_props/field_format.hpp"  // forward: tests
