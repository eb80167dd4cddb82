// The field properties dialog's field props rules, where tests include them.
#pragma once

#include "desktop/dialogs/field_props/field_props.hpp"  // forward: tests
