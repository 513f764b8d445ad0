#pragma once

// The suite's checks: GEN_CHECK and GEN_FAIL report through the assertion reporter,
// which lives in the platform so that every layer shares it.
#include "platform/Assert.h"
