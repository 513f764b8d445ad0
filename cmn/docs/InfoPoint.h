#pragma once

#include "cmn/core/AString.h"
#include "cmn/tools/DocumentLinks.h"
#include "cmn/tools/VPointObj.h"

#include <cstdint>

// A marker of a rule message: a point object that carries the message text, its number,
// the rule it belongs to (a category and a rule code of the rule registry) and a type
// 0-3. Drawn as a circle with a cross, or for type 3 (marked) as a triangle, which the
// display settings show only when asked. Information points are made by the checks that
// report, never placed by hand: they refuse the placing protocol.
//
// Records: type 60 (number, two unused int32, the message, then the category, the rule
// and the type as int16; older files end the record after the message), an empty record
// of type 16, then the point object's records.
class InfoPoint : public VPointObj, public tools::TypedPoint {
public:
    static constexpr int kMarkedType = 3;
    // The index of the information-point size among the design's marker sizes.
    static constexpr int kMarkerIndex = 1;
    // The longest message a record stores, and the longest the report writes.
    static constexpr unsigned kRecordMessageMax = 31767;
    static constexpr unsigned kReportMessageMax = 2000;

    struct Fields {
        GenPoint position;
        const char* message = nullptr;
        std::int32_t ruleCategory = 0;
        std::int32_t ruleCode = 0;
        std::int32_t number = 0;
        std::int32_t type = 0;
    };

    // A null message is reported (and taken as empty).
    InfoPoint(const GenPoint& position, const char* message, int number);
    // An empty message is reported.
    explicit InfoPoint(const Fields& fields);
    ~InfoPoint() override = default;

    // Entered with the type-60 record loaded and read from its start.
    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // False for a marked point while the display settings hide marked points.
    bool IsVisible() const override;
    void SetFixed(std::int8_t state) override;
    DrawObj* Clone() override;
    DrawObj* CloneWithoutNet() override { return nullptr; }
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool BeginPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool TrackPlace(model::DrawPort*, const GenPoint*) override { return false; }
    bool EndPlace(model::DrawPort*, const GenPoint*) override { return false; }
    // Properties, Delete, Selection Command, and the two marking commands, greyed when
    // they would change nothing.
    APopupMenu* CreateContextMenu() override;
    // Opens the main frame's error finder at the lowest number of the selected points;
    // never answers a pattern.
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int flag) override;
    void DrawMarker(model::DrawPort* port, bool draw, bool useColour, int colour) override;
    void DrawMarkerShape(model::DrawPort* port) override;
    std::int32_t GetMarkerSize() const override;

    // 0-3 is stored (true); any other value stores 0 (false).
    bool SetType(int value) override;
    // The prefix of the type (the number in the form of string 55502 or 55506), then the
    // message.
    AString GetDisplayText() const;
    // The message, or when it is longer than `maximum` its first maximum - 4 characters
    // up to the last line break they hold, followed by "...\n".
    AString GetTruncatedMessage(unsigned maximum) const;
    // Copies at most size - 1 characters; the copied length.
    int GetMessage(char* buffer, int size) const;
    int GetMessageLength() const;
    bool CopyTo(InfoPoint* destination) const;

    const AString& GetMessageText() const { return message; }
    std::int32_t GetNumber() const { return number; }
    std::int32_t GetRuleCategory() const { return ruleCategory; }
    std::int32_t GetRuleCode() const { return ruleCode; }
    std::int32_t GetType() const { return type; }

private:
    // Whether a marked point is hidden by the display settings.
    bool IsHiddenMark() const;

    AString message;
    std::int32_t number = 0;
    std::int32_t ruleCategory = 0;
    std::int32_t ruleCode = 0;
    std::int32_t type = 0;
};
