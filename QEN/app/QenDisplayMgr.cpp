/*
 * Keeps QEN's display colours and switches at their defaults and moves them to and from the INI
 * file. The constructor sets the defaults, Load replaces those the file has values for, and Save
 * writes the settings back once displaySettingsModified is set. The tables kColours and kSwitches
 * tie INI keys to the places the values are kept, so Load and Save walk the same lists. Layers 1
 * and 2 are handled apart, with four colours packed into one INI value.
 */
#include "QEN/app/QenDisplayMgr.h"

#include "cmn/core/IniFile.h"
#include "gen/GenAssert.h"
#include "platform/StringTable.h"

#include <cstdio>

namespace {

// Packs red into the low byte: Rgb(166, 202, 240) is 0xF0CAA6, which Save writes as "f0caa6".
constexpr std::uint32_t Rgb(unsigned red, unsigned green, unsigned blue)
{
    return red | (green << 8) | (blue << 16);
}

// Key buffers add 12 to this: 79 characters of prefix, at most 11 for the layer number and the
// closing null make 91.
constexpr int kLayerPrefixSize = 80;
constexpr int kValueSize = 80;

// The fallback colours of a layer's set, by layer number modulo 8.
constexpr std::uint32_t kFallbackColours[8] = {
    Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(0, 255, 0),     Rgb(0, 255, 255),
    Rgb(255, 0, 255),   Rgb(0, 0, 255),     Rgb(255, 255, 255), Rgb(192, 192, 192),
};

// A layer's values in the order its INI value lists them.
constexpr int kLayerValueOrder[4] = {1, 2, 4, 3};

struct LayerDefaults {
    int layer;
    // Element 0 is a filler, so that the value index can be used directly.
    std::uint32_t values[5];  // by value index 1..4
};
constexpr LayerDefaults kLayerDefaults[] = {
    {1, {0, Rgb(255, 0, 0), Rgb(255, 255, 255), Rgb(128, 0, 0), Rgb(128, 0, 0)}},
    {2, {0, Rgb(0, 255, 0), Rgb(128, 128, 128), Rgb(0, 128, 0), Rgb(0, 128, 0)}},
};
constexpr int kLayer3 = 3;
constexpr int kLayer3Value = 2;

// False means there is no key to build on; Load and Save then skip the layer colours but still
// handle the other settings.
bool LayerPrefix(char* prefix, int size)
{
    const bool found = platform::LoadString(static_cast<int>(QenDisplayMgr::kLayerColorsKey), prefix,
                                            static_cast<unsigned>(size));
    GEN_CHECK(found);
    return found;
}

}  // namespace

// The colour settings, in the order they are written; an entry of the base holds the
// colour when `member` is null.
#define QEN_COLOUR(key, member) {QenDisplayMgr::key, &QenDisplayMgr::member, 0}
#define QEN_ENTRY(key, entry) {QenDisplayMgr::key, nullptr, DisplayMgr::entry}

QenDisplayMgr::QenDisplayMgr()
{
    // Layers 1 and 2 get all four values; layer 3 gets only its value 2 below, the same colour as
    // layer3Color.
    for (const LayerDefaults& layer : kLayerDefaults)
        for (int value = 1; value <= 4; ++value)
            SetLayerColor(layer.layer, layer.values[value], value);
    SetLayerColor(kLayer3, Rgb(0, 255, 255), kLayer3Value);

    setBackgroundColor(Rgb(0, 0, 0));
    gridColor = Rgb(255, 255, 255);
    coarseGridColor = Rgb(0, 255, 0);
    setSelectionColor(Rgb(255, 255, 0));
    setHighlightColor(Rgb(0, 255, 255));
    connectionColor = Rgb(0, 0, 255);
    roomSide3Color = Rgb(255, 0, 0);
    setFixedColor(Rgb(128, 128, 0));
    layer3Color = Rgb(0, 255, 255);
    type10PadColor = Rgb(255, 255, 255);
    placementAreaColor = Rgb(166, 202, 240);
    reservedOverlayColor = Rgb(166, 202, 240);
    markBColor = Rgb(192, 220, 192);
    markAColor = Rgb(255, 251, 240);
    // Goes to the base's wideOutlines, so it has to be set here rather than by an initialiser in
    // this class.
    SetDisplayFlag(false);
}

QenDisplayMgr::~QenDisplayMgr() = default;

namespace {

struct Colour {
    unsigned key;
    std::uint32_t QenDisplayMgr::*member;
    int entry;
};

// Load and Save both run over this table, so a row added here is enough to have a colour read and
// written; its default belongs in the constructor.
const Colour kColours[] = {
    QEN_ENTRY(kBackgroundKey, kBackgroundEntry),
    QEN_COLOUR(kGridKey, gridColor),
    QEN_COLOUR(kCoarseGridKey, coarseGridColor),
    QEN_ENTRY(kSelectionKey, kSelectionEntry),
    QEN_ENTRY(kHighlightKey, kHighlightEntry),
    QEN_COLOUR(kConnectionKey, connectionColor),
    QEN_COLOUR(kRoomSide3Key, roomSide3Color),
    QEN_ENTRY(kFixedKey, kFixedEntry),
    QEN_COLOUR(kLayer3Key, layer3Color),
    QEN_COLOUR(kReservedOverlayKey, reservedOverlayColor),
    QEN_COLOUR(kMarkBKey, markBColor),
    QEN_COLOUR(kMarkAKey, markAColor),
    QEN_COLOUR(kType10PadKey, type10PadColor),
    QEN_COLOUR(kPlacementAreaKey, placementAreaColor),
};

// A pointer to a DisplayMgr member converts to a pointer to a QenDisplayMgr member, which lets
// base and own switches share one table.
struct Switch {
    unsigned key;
    bool QenDisplayMgr::*member;
};

// In the order they are written. The display flag is the base's option of its key.
const Switch kSwitches[] = {
    {QenDisplayMgr::kShowScrollBarsKey, &DisplayMgr::showScrollBars},
    {QenDisplayMgr::kDisplayFlagKey, &DisplayMgr::wideOutlines},
    {QenDisplayMgr::kDragOutlineOnlyKey, &QenDisplayMgr::dragOutlineOnly},
    {QenDisplayMgr::kShowRefDesLabelsKey, &QenDisplayMgr::showRefDesLabels},
    {QenDisplayMgr::kMarkType10PadsKey, &QenDisplayMgr::markType10Pads},
    {QenDisplayMgr::kShowToolTipsKey, &QenDisplayMgr::showToolTips},
};

std::uint32_t Read(const QenDisplayMgr& manager, const Colour& colour)
{
    return colour.member ? manager.*colour.member : manager.GetEntry(colour.entry);
}

void Store(QenDisplayMgr& manager, const Colour& colour, std::uint32_t value)
{
    if (colour.member)
        manager.*colour.member = value;
    else
        manager.SetEntry(colour.entry, value);
}

}  // namespace

#undef QEN_COLOUR
#undef QEN_ENTRY

std::uint32_t QenDisplayMgr::FallbackLayerColor(int layer)
{
    // The remainder of a negative number is negative or zero in C++, hence the added 8: layer -1
    // gives -1, then 7. Layer 9 gives 1, red.
    return kFallbackColours[((layer % 8) + 8) % 8];
}

void QenDisplayMgr::LoadLayerColors(IniFile& ini, const char* prefix, int layer)
{
    char key[kLayerPrefixSize + 12];
    std::snprintf(key, sizeof key, "%s%d", prefix, layer);
    char value[kValueSize];
    if (ini.GetString(key, value, sizeof value, "") == 0)
        return;
    unsigned long read[4] = {};
    // All four numbers must parse. "ff 0 0" yields three, so the whole set takes the layer's
    // fallback colour, red for layer 1, instead of a mix of read and old values.
    if (std::sscanf(value, "%lx %lx %lx %lx", &read[0], &read[1], &read[2], &read[3]) != 4) {
        ini.NoteUnreadable(key, value);
        for (const int index : kLayerValueOrder)
            SetLayerColor(layer, FallbackLayerColor(layer), index);
        return;
    }
    // The third number is value 4 and the fourth is value 3: "ff ffffff 80 40" sets value 4 to
    // 0x80 and value 3 to 0x40. SaveLayerColors uses the same order, so a saved set reads back
    // unchanged.
    for (int i = 0; i < 4; ++i)
        SetLayerColor(layer, static_cast<std::uint32_t>(read[i]), kLayerValueOrder[i]);
}

void QenDisplayMgr::SaveLayerColors(IniFile& ini, const char* prefix, int layer)
{
    char key[kLayerPrefixSize + 12];
    std::snprintf(key, sizeof key, "%s%d", prefix, layer);
    char value[kValueSize];
    std::snprintf(value, sizeof value, "%lx %lx %lx %lx",
                  static_cast<unsigned long>(GetLayerColor(layer, kLayerValueOrder[0])),
                  static_cast<unsigned long>(GetLayerColor(layer, kLayerValueOrder[1])),
                  static_cast<unsigned long>(GetLayerColor(layer, kLayerValueOrder[2])),
                  static_cast<unsigned long>(GetLayerColor(layer, kLayerValueOrder[3])));
    ini.WriteString(key, value);
}

void QenDisplayMgr::Load()
{
    // Cleared before anything can return early, so the flag is down even when there is no INI
    // file.
    displaySettingsModified = false;
    char prefix[kLayerPrefixSize] = "";
    const bool hasPrefix = LayerPrefix(prefix, sizeof prefix);
    IniFile* ini = GetIniFile();
    if (!GEN_CHECK(ini != nullptr))
        return;
    if (hasPrefix)
        for (const int layer : {1, 2})
            LoadLayerColors(*ini, prefix, layer);

    char value[kValueSize];
    for (const Colour& colour : kColours) {
        unsigned long read = 0;
        // A missing or empty value keeps the present colour and is not noted as unreadable.
        if (ini->GetString(colour.key, value, sizeof value, "") == 0)
            continue;
        if (std::sscanf(value, "%lx", &read) == 1)
            Store(*this, colour, static_cast<std::uint32_t>(read));
        else
            ini->NoteUnreadable(colour.key, value);
    }
    for (const Switch& setting : kSwitches) {
        int read = 0;
        // Only the low byte counts: 1 and -1 turn the switch on, 0 and 256 turn it off.
        if (ini->GetInt(setting.key, &read))
            this->*setting.member = (read & 0xFF) != 0;
    }
    int height = 0;
    // Zero and negative heights are ignored, and the present height stays.
    if (ini->GetInt(kMaxRefDesLabelHeightKey, &height) && height > 0)
        maxRefDesLabelHeight = height;
}

void QenDisplayMgr::Save()
{
    if (!displaySettingsModified)
        return;
    char prefix[kLayerPrefixSize] = "";
    const bool hasPrefix = LayerPrefix(prefix, sizeof prefix);
    IniFile* ini = GetIniFile();
    // Returning here leaves the modified flag set, so a later Save tries again.
    if (!GEN_CHECK(ini != nullptr))
        return;
    if (hasPrefix)
        for (const int layer : {1, 2})
            SaveLayerColors(*ini, prefix, layer);

    char value[kValueSize];
    for (const Colour& colour : kColours) {
        // Written in hexadecimal without a prefix, the form Load's "%lx" expects.
        std::snprintf(value, sizeof value, "%lx", static_cast<unsigned long>(Read(*this, colour)));
        ini->WriteValue(colour.key, value);
    }
    for (const Switch& setting : kSwitches)
        ini->WriteInt(setting.key, this->*setting.member ? 1 : 0);
    std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(maxRefDesLabelHeight));
    ini->WriteValue(kMaxRefDesLabelHeightKey, value);
    displaySettingsModified = false;
}
