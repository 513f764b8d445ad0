/*
 * Fills a pad style from host values in one call: the name and description are tried first and can
 * refuse the whole change, and only then are the size, side mode and shape ids replaced.
 */
#include "QEN/hostlink/QenPadStyle.h"

#include "cmn/core/Units.h"

QenPadStyle::QenPadStyle(short id) : StyleObj(id) {}

QenPadStyle::~QenPadStyle() = default;

bool QenPadStyle::SetValues(const char* name, const char* description, int value, int newWidth, int newHeight,
                            int newSideMode, int newBottomShapeId, int newTopShapeId, int newShapeId, bool useDefault)
{
    if (!SetNameAndDescription(name, description))
        return false;
    if (useDefault) {
        hostValue = MilsToAppUnits(kDefaultSizeMils);
        return true;
    }
    hostValue = value;
    width = newWidth;
    height = newHeight;
    sideMode = newSideMode;
    bottomShapeId = newBottomShapeId;
    topShapeId = newTopShapeId;
    shapeId = newShapeId;
    return true;
}
