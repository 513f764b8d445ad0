#pragma once

#include "protocol/ExchangeRecords.h"

#include <cstdint>

// Records of design-wide data: the design information, its grids and layers, and the
// records the host fills that no part of the suite interprets.

// Parameter 14. A 14000 client's layout (752 bytes) has the seven texts at 0 to 699 and
// the thirteen words of 800 to 851 at 700 to 751; it has no text 8 and no view rotation.
struct DesignInfoRecord {
    // The full path of the design file open in the host; empty for an untitled design.
    char designName[100] {};
    char text2[100] {};
    char text3[100] {};
    char text4[100] {};
    char text5[100] {};
    char text6[100] {};
    char text7[100] {};
    char text8[100] {};
    std::int32_t workspaceWidth = 0;
    std::int32_t workspaceHeight = 0;
    std::int32_t reserved808[4] {};
    // Indexes into the grid list (GridRecord::index): the host's absolute and relative grids.
    std::int32_t primaryGrid = 0;
    std::int32_t alternateGrid = 0;
    // Low byte non-zero while the primary (absolute) grid is the active one.
    std::int32_t primaryGridInUse = 0;
    // The design's display unit as an exchange unit code.
    std::int32_t unit = 0;
    std::int32_t gridOriginX = 0;
    std::int32_t gridOriginY = 0;
    std::int32_t reserved848 = 0;
    // Quarter turns, 0 to 3; readers take any other value as 0.
    std::int32_t viewRotation = 0;
};
static_assert(sizeof(DesignInfoRecord) == 856);
EXCHANGE_FIELD_AT(DesignInfoRecord, text2, 100);
EXCHANGE_FIELD_AT(DesignInfoRecord, text3, 200);
EXCHANGE_FIELD_AT(DesignInfoRecord, text4, 300);
EXCHANGE_FIELD_AT(DesignInfoRecord, text5, 400);
EXCHANGE_FIELD_AT(DesignInfoRecord, text6, 500);
EXCHANGE_FIELD_AT(DesignInfoRecord, text7, 600);
EXCHANGE_FIELD_AT(DesignInfoRecord, text8, 700);
EXCHANGE_FIELD_AT(DesignInfoRecord, workspaceWidth, 800);
EXCHANGE_FIELD_AT(DesignInfoRecord, workspaceHeight, 804);
EXCHANGE_FIELD_AT(DesignInfoRecord, primaryGrid, 824);
EXCHANGE_FIELD_AT(DesignInfoRecord, alternateGrid, 828);
EXCHANGE_FIELD_AT(DesignInfoRecord, primaryGridInUse, 832);
EXCHANGE_FIELD_AT(DesignInfoRecord, unit, 836);
EXCHANGE_FIELD_AT(DesignInfoRecord, gridOriginX, 840);
EXCHANGE_FIELD_AT(DesignInfoRecord, gridOriginY, 844);
EXCHANGE_FIELD_AT(DesignInfoRecord, viewRotation, 852);

// Parameter 17: one grid of the design's grid list.
struct GridRecord {
    std::int32_t index = 0;
    // The grid steps in design units, separated by any of "_ -,".
    char text[256] {};
};
static_assert(sizeof(GridRecord) == 260);
EXCHANGE_FIELD_AT(GridRecord, text, 4);

// Parameter 20, always 148 bytes; as a member of a 14000 or 15000 item record a
// layer ends before its last word.
struct LayerRecord {
    // 1, 2 and 3 are the top, bottom and board layers.
    std::int32_t id = 0;
    char name[100] {};
    // 0 signal, 1 plane, 2 non-signal.
    std::int32_t type = 0;
    std::int32_t reserved108[9] {};
    std::int32_t reserved144 = 0;
};
static_assert(sizeof(LayerRecord) == 148);
EXCHANGE_FIELD_AT(LayerRecord, name, 4);
EXCHANGE_FIELD_AT(LayerRecord, type, 104);
EXCHANGE_FIELD_AT(LayerRecord, reserved108, 108);
EXCHANGE_FIELD_AT(LayerRecord, reserved144, 144);

// Parameter 75.
struct LayerStackupRecord {
    unsigned char reserved[400] {};
};
static_assert(sizeof(LayerStackupRecord) == 400);

// Parameter 47.
struct PrintJobRecord {
    unsigned char reserved[264] {};
};
static_assert(sizeof(PrintJobRecord) == 264);

// Parameter 76: the only record of the variant requests.
struct VariantRecord {
    unsigned char reserved[360] {};
};
static_assert(sizeof(VariantRecord) == 360);
