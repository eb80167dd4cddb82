// The field properties dialog's field actions rules, where tests include them.
#pragma once

#include "desktop/dialogs/field_props/field_actions.hpp"  // forward: tests
