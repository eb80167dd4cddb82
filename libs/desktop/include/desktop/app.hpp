// The application moved to core/; tests still include it by this name.
#pragma once

#include "desktop/core/app.hpp"  // forward: tests
