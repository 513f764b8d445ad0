#pragma once

#include "cmn/core/AString.h"
#include "cmn/model/objects/SetObj.h"
#include "gen/GenRect.h"

#include <cstdint>
#include <map>
#include <vector>

class DrawObj;
class QenPad;
class QenPatternGraphics;

// A footprint pattern of the design: its graphics, which graphics each of the eight
// orientations of a placed component shows, the graphics in use and the extents of that
// graphics. Its set name is unique in the design's pattern set; the host's own name may
// differ by a numbered suffix.
class QenPattern : public SetObj {
public:
    static constexpr int kOrientationCount = 8;
    static constexpr int kMaxNameLength = 31;
    // The configuration string holding the default pattern length.
    static constexpr int kLengthSettingString = 3;

    explicit QenPattern(short id);
    // Deletes every graphics.
    ~QenPattern() override;
    QenPattern(const QenPattern&) = delete;
    QenPattern& operator=(const QenPattern&) = delete;

    // With a non-zero option the host's name, which the buffer must hold whole (false:
    // nothing copied, 0); else the set name.
    int GetName(char* buffer, int length, int option) override;
    int GetMaxNameLength() const override { return kMaxNameLength; }

    // Takes the graphics. One whose name the pattern already has is reported; lookups by
    // name keep finding the first.
    bool AddGraphics(QenPatternGraphics* graphics);
    // Takes the named graphics out (not deleted); null when there is none.
    QenPatternGraphics* RemoveGraphics(const char* graphicsName);
    // Names compare ignoring case.
    QenPatternGraphics* FindGraphics(const char* graphicsName) const;
    QenPatternGraphics* GetCurrentGraphics() const { return FindGraphics(currentGraphicsName.GetString()); }
    QenPatternGraphics* GetDefaultGraphics() const { return FindGraphics(defaultGraphicsName.GetString()); }
    int GetGraphicsCount() const { return static_cast<int>(graphics.size()); }
    // In the order added.
    const std::vector<QenPatternGraphics*>& GetGraphics() const { return graphics; }
    // The pads of the current graphics (0, reported, without one).
    int GetPadCount() const;

    // Orientation 0..7 shows the named graphics, which must exist.
    void SetOrientationGraphics(int orientation, const char* graphicsName);
    // The mapped name, else the default graphics' name.
    AString GetGraphicsNameForOrientation(int orientation) const;

    // Measures the pad and joins it into the extents, then gives it to the current graphics;
    // without a current graphics it is reported and stays the caller's (false).
    bool AddPad(QenPad* pad);
    // The extents of the current graphics measured anew, after it changed as a whole.
    void RecomputeExtents();
    void AppendCurrentItems(std::vector<DrawObj*>& out) const;
    // The pattern's length: its own setting, else the configured default (mils unless the
    // text says otherwise); 0 when neither gives one.
    int GetLength() const;

    AString hostName;
    GenRect extent;
    GenRect itemExtent;
    GenRect padExtent;
    std::int32_t componentId = 0;
    // -1: the configured default.
    std::int32_t lengthSetting = -1;
    std::map<std::int32_t, AString> orientationGraphics;
    AString currentGraphicsName;
    AString defaultGraphicsName;
    std::uint8_t useOrientationGraphics = 0;

private:
    // Joins an item of the current graphics into the extents: its box into the whole
    // extent, its outline into the item extent.
    void JoinItem(const DrawObj& item);

    std::vector<QenPatternGraphics*> graphics;
};
