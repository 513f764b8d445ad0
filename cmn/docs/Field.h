#pragma once

#include "cmn/model/objects/VaskoText.h"
#include "platform/CString.h"

#include <cstdint>
#include <ctime>
#include <functional>

class Variant;

// A text whose string is computed from a field id: the date or time, the design file's
// name or date, the design's GUID, layer numbers and names, a value of the design's
// field table, or an entry of one of its two note lists. A field shows the values of
// the field set of its own layer. Record: type 25 (int16 id, the field's name, int32
// note number), then the text's records.
class Field : public VaskoText {
public:
    static constexpr int kRecordType = 25;
    // Name buffer of the record: at most 21 characters.
    static constexpr int kNameBufferSize = 22;

    Field();
    explicit Field(int styleId);
    // The id comes from the name (a user-defined field for a name no built-in field
    // has); the name is kept and the text becomes the string.
    Field(const char* name, const char* text);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;
    ~Field() override;

    // Recomputes the string from the field id; false only for id 0.
    bool UpdateValue();
    // id := the id of the name; the name is kept for a user-defined field only.
    bool SetFieldName(const char* name);
    // The user-defined name, or the display name of the id; empty for a composite
    // whose names differ.
    CString GetFieldName() const;
    CString GetValueText();
    CString GetPlaceholder() const;
    void ShowPlaceholder();
    bool CopyTo(Field* destination) const;
    // Fields that show variant data (25151, 25152) draw the variant's name or
    // description; every other field draws as usual.
    void DrawForVariant(model::DrawPort* port, Variant* variant, bool useColour, std::uint32_t colour);

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    void ComputeBoundingBox() override;
    DrawObj* Clone() override;
    void Draw(model::DrawPort* port, int useColour, std::uint32_t colour) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    // Takes every property of the composite that is not marked as differing; false when
    // the field's box then covers the whole workspace.
    bool ApplyProperties(const DrawObj* pattern) override;
    // A composite of the selected fields (every property that differs marked), edited
    // in the field properties dialog; null when cancelled. Without `multiple` the
    // environment's prototype of new fields is edited in place and returned.
    DrawObj* EditProperties(bool multiple, SelectTool* selection, int flag) override;

    int GetFieldId() const { return fieldId; }
    void SetFieldId(int id) { fieldId = id; }
    int GetNoteNumber() const { return noteNumber; }
    void SetNoteNumber(int number) { noteNumber = number; }
    bool HasMixedName() const { return mixedName != 0; }
    void SetMixedName(bool mixed) { mixedName = mixed ? 1 : 0; }
    // The stored name (user-defined fields), empty when there is none.
    const CString& GetStoredName() const { return name; }

    // The field properties dialog, run modally on a composite that it edits in place;
    // answers its result (0 cancelled). Installed by the dialog's library.
    using PropertiesDialog = std::function<int(Field* composite)>;
    static void SetPropertiesDialog(PropertiesDialog dialog);

    // The clock the date and time fields read; the system clock unless a test sets one.
    static void SetClock(std::function<std::time_t()> clock);
    static std::time_t Now();

private:
    void SetValue(const char* value);
    // The layer whose values the field shows: its own, or the current one for layer 0.
    int ShownLayerId() const;

    std::int32_t fieldId = 0;
    CString name;
    std::int32_t mixedName = 0;
    std::int32_t noteNumber = 0;
};
