#pragma once

#include "cmn/framework/ADialog.h"

class Field;

// The modal dialog in which the placement and text style of fields are edited
// (template 222). It edits a work object in place: the composite of the selected
// fields, or the prototype of new fields. The field's name and value are shown read
// only; an empty coordinate, rotation or unchecked justification stands for a property
// that differs among the edited fields and is left as it is.
class FieldPropertiesDlg : public ADialog {
public:
    static constexpr unsigned kTemplateId = 222;
    static constexpr int kName = 1011;
    static constexpr int kValue = 1319;
    static constexpr int kX = 1041;
    static constexpr int kY = 1042;
    static constexpr int kRotation = 1316;
    static constexpr int kRightReading = 1428;
    static constexpr int kFirstJustification = 1233;
    static constexpr int kLastJustification = 1241;
    static constexpr int kStyle = 1012;
    static constexpr int kStyleButton = 1161;
    static constexpr int kUnexpectedCommand = 1160;
    static constexpr int kBadCoordinate = 5027;

    FieldPropertiesDlg(Field* field, int mode, int fieldSet, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    // Runs the dialog on the field for the field's property editing: 1 after OK, 0
    // after Cancel. The field library calls it once it is installed (Install).
    static int Run(Field* field);
    static void Install();

private:
    void ShowNameAndValue();
    void DisablePlacementControls();
    void FillStyles(const char* selectName);
    bool Confirm();
    void RunStyleDialog();

    int mode;
    Field* field;
    int fieldSet;
};
