#pragma once

#include "cmn/model/objects/DrawObj.h"
#include "platform/EnhMetafile.h"

#include <cstdint>
#include <functional>
#include <memory>

class FileObj;
class RptWritr;

// A picture placed in the design: an enhanced metafile held privately and drawn
// stretched into the object's box in one colour. It knows the picture's natural size,
// keeps a scale between 0.1 and 100 of it, moves inside the workspace, resizes by its
// four corner handles with the aspect kept, and is stored as record 100, the base
// records and the picture's bytes in records 101.
//
// Pictures come from ".EMF" and ".WMF" files (placeable or not), the clipboard, a copy
// of another picture and the metafile port. Every picture that enters from outside is
// checked against the record types drawing knows; the check's answer is the answer of
// the loading operation, and a picture that fails it is kept all the same.
class DrawMetaFile : public DrawObj {
public:
    static constexpr std::uint8_t kRecordType = 100;
    static constexpr std::uint8_t kRecordData = 101;
    // The description the metafile port writes; its second string is "<height> <width>"
    // in application units.
    static constexpr const char* kDescriptionMaker = "Tirvo Technologies, Inc.";
    static constexpr double kMinScale = 0.1;
    static constexpr double kMaxScale = 100.0;
    // Half the side the dragged outline is drawn inside the box.
    static constexpr int kDragInset = 25400;
    static constexpr int kDeviceInset = 2;
    static constexpr int kMessageLoadFailed = 55252;

    DrawMetaFile();
    ~DrawMetaFile() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    void SelectIfMatching(const DrawObj* pattern) override;
    void SetSelected(bool selected) override;
    void SetFixed(std::int8_t state) override;
    void ComputeBoundingBox() override;
    void SetLayerId(std::int16_t id) override;
    bool ShowHandles(bool show) override;
    void DrawHandles(model::DrawPort* port) override;
    void EraseHandles(model::DrawPort* port) override;
    bool HitHandle(const GenPoint* pt) override;
    bool IntersectsRect(const GenRect* rect) override;
    bool HitTest(const GenPoint* pt) override;
    DrawObj* Clone() override;
    // mode non-zero draws in `colour`.
    void Draw(model::DrawPort* port, int mode, std::uint32_t colour) override;
    void Render(model::DrawPort* port) override;
    void Erase(model::DrawPort* port) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool BeginPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool TrackPlace(model::DrawPort* port, const GenPoint* pt) override;
    bool EndPlace(model::DrawPort* port, const GenPoint* pt) override;
    // The pointer's position follows the steps the select tool hands to TrackMove and
    // EndMove; a corner drag measures from the position at BeginMove.
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool MoveBy(const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    DrawObj* EditProperties(bool fromSelection, SelectTool* selection, int defaults) override;
    bool GetSnapPoint(GenPoint* out) override;

    void SetBox(int x1, int y1, int x2, int y2);
    bool LoadFromFile(const char* path);
    bool PasteFromClipboard();
    bool ComputeNaturalSize();
    bool CheckSupportedRecords();
    bool CopyTo(DrawMetaFile* destination);
    bool SetScale(double newScale);
    bool CreateHandles();
    bool RemoveHandles();
    int HandleIndexAt(const GenPoint& pt);
    // Replaces the picture by one made from enhanced-metafile bytes; the natural size is
    // not recomputed.
    void SetBits(int size, const std::uint8_t* bytes);
    bool SaveAs(const char* path);
    // Takes a recorded picture (the metafile port's); the natural size is not recomputed.
    void SetPicture(std::shared_ptr<const platform::EnhMetafile> recorded) { picture = std::move(recorded); }
    const platform::EnhMetafile* GetPicture() const { return picture.get(); }

    // The record types a picture may hold.
    static bool IsAcceptedRecord(std::int64_t type);
    // Asked between the records of a drawing: true stops it. The redraw poll of the
    // views unless a test puts its own.
    static inline std::function<bool()> interruptPoll;

    int handleIndex = 0;
    double scale = 1.0;
    GenPoint dragStart;
    std::int32_t startWidth = 0;
    std::int32_t startHeight = 0;
    double aspect = 1.0;
    std::int32_t minWidth = 0;
    std::int32_t maxWidth = 0;
    std::int32_t minHeight = 0;
    std::int32_t maxHeight = 0;

private:
    void DrawDragOutline(model::DrawPort* port);
    void PlayInto(platform::Dc& dc, const platform::DcRect& target, std::uint32_t colour);
    std::uint32_t DrawingColour(bool useColour, std::uint32_t colour) const;
    bool ReadWords(FileObj* store, std::int32_t byteCount, std::int32_t wordCount);
    bool WriteWords(FileObj* store) const;
    // The corner-dragged box for the pointer at `pt`; false for a bad handle index.
    bool ResizedBox(const GenPoint& pt, GenRect* out) const;
    bool WithinLimits(const GenRect& r) const;
    bool MoveTopLeftTo(const GenPoint* pt);

    std::shared_ptr<const platform::EnhMetafile> picture;
    // The pointer during a move, advanced by every step.
    GenPoint dragPoint;
};
