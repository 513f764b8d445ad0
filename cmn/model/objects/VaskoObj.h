#pragma once

// The design-object root lives with the core services, whose records derive from it.
#include "cmn/core/VaskoObj.h"
