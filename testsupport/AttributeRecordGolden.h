#pragma once

#include "testsupport/ByteLayout.h"

#include <vector>

namespace testsupport {

// The wire form of one attribute record, 1212 bytes typed field by field from the
// record's layout. Its values: serial number 0x01020304, name "WIDTH", value "10mm",
// formula "a+b", second text "x", their lengths 5, 4, 3 and 1, text style 2,
// justification 5, position (1000, -1), box (1, 2)-(300, 400), rotation 900, the
// untouched bytes A0 to AB, layer -2, mirrored -1 (mixed), highlight 7, visible 1 and
// value type 4. The record codec's tests and the exchange topic's tests share it.
inline std::vector<unsigned char> AttributeRecordGolden()
{
    std::vector<unsigned char> b(1212, 0);
    Put(b, 0, {0x04, 0x03, 0x02, 0x01});
    PutText(b, 4, "WIDTH");
    PutText(b, 104, "10mm");
    PutText(b, 360, "a+b");
    PutText(b, 872, "x");
    Put(b, 1128, {5, 0, 0, 0});
    Put(b, 1132, {4, 0, 0, 0});
    Put(b, 1136, {3, 0, 0, 0});
    Put(b, 1140, {1, 0, 0, 0});
    Put(b, 1144, {2, 0, 0, 0});
    Put(b, 1148, {5, 0, 0, 0});
    Put(b, 1152, {0xE8, 0x03, 0, 0});
    Put(b, 1156, {0xFF, 0xFF, 0xFF, 0xFF});
    Put(b, 1160, {1, 0, 0, 0, 2, 0, 0, 0, 0x2C, 0x01, 0, 0, 0x90, 0x01, 0, 0});
    Put(b, 1176, {0x84, 0x03, 0, 0});
    Put(b, 1180, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB});
    Put(b, 1192, {0xFE, 0xFF, 0xFF, 0xFF});
    Put(b, 1196, {0xFF, 0xFF, 0xFF, 0xFF});
    Put(b, 1200, {7, 0, 0, 0});
    Put(b, 1204, {1, 0, 0, 0});
    Put(b, 1208, {4, 0, 0, 0});
    return b;
}

}  // namespace testsupport
