#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/model/objects/ActiveContext.h"
#include "cmn/model/objects/EditingLinks.h"

class Line;
class VaskoArc;
class VaskoPoly;

// The modify dialogs of lines, arcs and polygons. Each works on a pattern its caller
// prepared (a merged clone of the selection, or the default object): a value that
// differs among the selected objects shows as an empty field and stays as it was unless
// the user types one. On OK the line and arc dialogs write the checked values into the
// pattern; the caller applies it. The polygon dialog only shows.

class ModifyLineDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 243;
    static constexpr int kWidth = 1063;
    static constexpr int kFirstX = 1061;
    static constexpr int kFirstY = 1062;
    static constexpr int kSecondX = 1059;
    static constexpr int kSecondY = 1060;
    static constexpr int kLength = 1380;
    static constexpr int kNetName = 1382;
    static constexpr int kNetCaption = 1383;
    static constexpr int kFixed = 1966;
    static constexpr int kMaxWidth = 100000000;

    ModifyLineDlg(Line* pattern, bool editPlaced, double length, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

private:
    bool Apply();

    Line* pattern;
    bool editPlaced;
    double length;
};

class ModifyArcDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 242;
    static constexpr int kWidth = 1057;
    static constexpr int kRadius = 1052;
    static constexpr int kStart = 1053;
    static constexpr int kStartSpin = 1054;
    static constexpr int kEnd = 1055;
    static constexpr int kEndSpin = 1056;
    static constexpr int kCentreX = 1050;
    static constexpr int kCentreY = 1051;
    static constexpr int kFirstX = 1372;
    static constexpr int kFirstY = 1374;
    static constexpr int kSecondX = 1361;
    static constexpr int kSecondY = 1363;
    static constexpr int kFirstDirection = 1370;
    static constexpr int kSecondDirection = 1359;
    static constexpr int kNetName = 1365;
    static constexpr int kNetCaption = 1366;
    static constexpr int kFixed = 1967;

    ModifyArcDlg(VaskoArc* pattern, bool editPlaced, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // The direction of a point seen from the centre, in tenths of a degree (0..3599).
    static int Direction(const GenPoint& centre, const GenPoint& point);
    // An angle stepped by one tenth (up or down), wrapped into 0..3599.
    static int StepAngle(int tenths, bool up);

private:
    void RefreshDerived();
    void Spin(int editId, bool up);
    bool Apply();
    void RemoveSpins();

    VaskoArc* pattern;
    bool editPlaced;
    bool spinsAttached = false;
};

class ModifyPolygon : public ADialog {
public:
    static constexpr unsigned kTemplate = 244;
    static constexpr int kVertices = 1116;
    static constexpr int kArea = 1387;
    static constexpr int kNetName = 1388;
    static constexpr int kNetCaption = 1389;

    ModifyPolygon(VaskoPoly* pattern, bool hideVertices, bool hideArea, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // The area text of an area in square application units, in a display unit: two
    // decimals and the unit's text; false when the unit's text is missing.
    static bool FormatArea(long double area, int unit, std::string* out);

private:
    VaskoPoly* pattern;
    bool hideVertices;
    bool hideArea;
};

namespace tools {

// The line, arc and polygon dialogs as the model's edit-properties operations run them
// (installed while it lives): the line and arc dialogs answer 1 confirmed, 2 cancelled;
// the polygon dialog always 0. The polygons' selection is the active select tool's.
class ModifyDialogRunner : public model::PropertyDialogs, public model::PolygonEditing {
public:
    ModifyDialogRunner();
    ~ModifyDialogRunner() override;
    ModifyDialogRunner(const ModifyDialogRunner&) = delete;
    ModifyDialogRunner& operator=(const ModifyDialogRunner&) = delete;

    int RunLineDialog(Line* pattern, bool selectionMode, double totalLength) override;
    int RunArcDialog(VaskoArc* pattern, bool fromSelection) override;
    std::vector<DrawObj*> GetSelection(SelectTool* tool) override;
    bool AllSelectedHaveLayer() override;
    int RunPolygonDialog(DrawObj* pattern, bool verticesDiffer, bool areasDiffer) override;

private:
    model::PropertyDialogs* previous;
    model::PolygonEditing* previousPolygons;
};

}  // namespace tools
