#pragma once

#include "cmn/docs/DrawCollection.h"
#include "gen/GenRect.h"
#include "platform/CString.h"

#include <cstdint>
#include <vector>

class DrawMetaFile;
class RptWritr;

namespace docs {

// The design's drawing of named contents for detail pictures. A design that can draw
// such contents implements it beside DesignContext; without it, a detail whose source is
// not an ".EMF" file has no picture.
class DetailContentsSource {
public:
    virtual ~DetailContentsSource() = default;
    // The objects named `name` (the caller owns them), a point and the extent they fill;
    // false when the design has no such contents.
    virtual bool GetDetailContents(const char* name, GenPoint* point, GenRect* extent,
                                   std::vector<DrawObj*>* objects) = 0;

protected:
    DetailContentsSource() = default;
    DetailContentsSource(const DetailContentsSource&) = default;
    DetailContentsSource& operator=(const DetailContentsSource&) = default;
};

}  // namespace docs

// A documentation drawing: a picture with a title under it, a line under the title and
// a subtitle below that. The members are generated from the captions, the text style,
// the scale and the picture source (an ".EMF" file or contents the design draws).
// A detail is never rotated or mirrored; its corners resize it with the aspect kept.
//
// Record: type 118 (title, subtitle, file name, int16 style id, double scale), then the
// collection's records.
class Detail : public DrawCollection {
public:
    static constexpr std::uint8_t kRecordType = 118;
    static constexpr int kVariesTextId = 25001;
    static constexpr int kMessageNoContents = 5146;
    static constexpr int kMessageNestedDocument = 55261;
    static constexpr double kMinScale = 0.1;
    static constexpr double kMaxScale = 100.0;
    // The underline's width, and its height above the caption below it.
    static constexpr int kUnderlineWidth = 12700;
    static constexpr int kTitleGap = 25400;

    Detail();
    ~Detail() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    void SetFixed(std::int8_t state) override;
    // Layers 1-999 that the layer manager knows.
    void SetLayerId(std::int16_t id) override;
    // A detail creates no handles; hiding releases the design's handles.
    bool ShowHandles(bool show) override;
    void DrawHandles(model::DrawPort* port) override;
    void EraseHandles(model::DrawPort* port) override;
    bool HitHandle(const GenPoint* pt) override;
    DrawObj* Clone() override;
    void Draw(model::DrawPort* port, int useColour, std::uint32_t colour) override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool BeginMove(const GenPoint* pt, DrawObj*, const GenRect*) override;
    bool TrackMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool EndMove(int, const GenPoint* offset, const GenRect* limit) override;
    bool Rotate(int angle, const GenPoint* centre, const GenRect* limit) override;
    bool Rotate90(const GenPoint* centre, const GenRect* limit) override;
    bool Flip(const GenPoint* centre, int) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    // The pattern of the selected details, with the values that differ marked, edited
    // in the detail dialog; null when the dialog is cancelled.
    DrawObj* EditProperties(bool fromSelection, SelectTool* selection, int flag) override;
    bool GetSnapPoint(GenPoint* out) override;

    // Generates the members: the picture passed, else the one loaded from the ".EMF"
    // file or drawn from the design's contents, with the captions under it. Without a
    // picture the detail is left without members and the answer is false.
    virtual bool Rebuild(const DrawMetaFile* picture);
    bool Rebuild() override { return Rebuild(nullptr); }

    bool CopyTo(Detail* destination) const;
    // 0 clears the scale; otherwise the picture member is scaled about its centre and
    // the captions keep their distance under it.
    void SetScale(double newScale);
    // Records the design's contents named by the file name into the picture.
    bool BuildPictureFromDesign(DrawMetaFile* picture);
    // The 1-based index of the design's handle that holds pt; 0 for none.
    int HandleIndexAt(const GenPoint& pt) const;
    bool ReleaseHandles();

    CString GetTitle() const { return title; }
    CString GetSubtitle() const { return subtitle; }
    CString GetFileName() const { return fileName; }

    CString fileName;
    int handleIndex = 0;
    GenPoint dragStart;
    std::int32_t startWidth = 0;
    std::int32_t startHeight = 0;
    double aspect = 1.0;
    CString title;
    CString subtitle;
    std::int32_t textStyleId = 0;
    double scale = 1.0;

protected:
    // Lays the captions and underline out around the origin and the picture above
    // them; the picture already lies with its lower-left corner on the origin.
    void LayOut(DrawMetaFile* picture);
    bool WriteStyleName(RptWritr* writer) const;
    // The box corner the handle drags; false for an index outside 1-4.
    bool DragCorner(const GenPoint& pt);

    // The pointer during a drag, advanced by every step.
    GenPoint dragPoint;
};

// A detail whose picture is generated by a kind of diagram. It has a default name
// shown without a title, a diagram type and a length. Record: type 111 (default name,
// int16 type, int32 length), then the detail's records.
class Diagram : public Detail {
public:
    static constexpr std::uint8_t kRecordType = 111;
    static constexpr int kDefaultLength = 25400;
    static constexpr int kRegenerateItem = 55259;

    explicit Diagram(const char* defaultDiagramName);
    ~Diagram() override;

    bool Read(FileObj* store) override;
    bool Write(FileObj* store) override;
    // Only a concrete kind of diagram is copied, through CopyTo.
    DrawObj* Clone() override;
    bool WriteReportRecord(RptWritr* writer, const GenPoint* origin) override;
    bool ApplyProperties(const DrawObj* pattern) override;
    APopupMenu* CreateContextMenu() override;
    // The pattern of the selected diagrams, with the values that differ marked.
    DrawObj* EditProperties(bool fromSelection, SelectTool* selection, int flag) override;
    bool Rebuild(const DrawMetaFile* picture) override = 0;

    bool CopyTo(Diagram* destination) const;

    std::int16_t diagramType = 1;
    CString defaultName;
    std::int32_t diagramLength = kDefaultLength;
};
