#pragma once

// The whole PADS object model: the design root with its board, layers, rules and CAM
// section, and every object below the board.
#include "translator/PadsCam.h"
#include "translator/PadsDrawing.h"
#include "translator/PadsFileStructure.h"
#include "translator/PadsItem.h"
#include "translator/PadsPadStack.h"
#include "translator/PadsPart.h"
#include "translator/PadsRoute.h"
#include "translator/PadsRules.h"
#include "translator/PadsText.h"
