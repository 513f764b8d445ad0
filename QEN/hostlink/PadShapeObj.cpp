/*
 * Builds a pad shape under the caller's id, without a descriptor.
 */
#include "QEN/hostlink/PadShapeObj.h"

PadShapeObj::PadShapeObj(short id) : SetObj(id) {}

PadShapeObj::~PadShapeObj() = default;
