#pragma once

#include "cmn/framework/ADialog.h"
#include "platform/CString.h"

class Detail;

// The captions, caption style and scale of a detail or of the edit pattern of several.
// Values that differ among the selected details arrive as the varies text or a scale of
// 0 and show as empty fields; an edit left untouched keeps the pattern's value. OK
// writes the values into the detail; the picture file is shown, not chosen.
class PlaceDetailDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 316;
    static constexpr int kEditMode = 1;
    static constexpr int kPathWidth = 30;
    static constexpr int kFilePath = 1729;
    static constexpr int kStyleButton = 1731;
    static constexpr int kTitle = 1732;
    static constexpr int kSubtitle = 1733;
    static constexpr int kStyleCombo = 1734;
    static constexpr int kScale = 1735;
    static constexpr int kOkButton = 1736;
    static constexpr int kCancelButton = 1737;
    static constexpr int kFileButton = 1739;
    static constexpr int kCaptionLimit = 256;
    static constexpr int kTitleEditing = 13279;
    static constexpr int kMessageNoFile = 19090;
    static constexpr int kMessageScaleRange = 19091;

    PlaceDetailDlg(Detail* detail, int mode, platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    CString GetFilePath() const { return filePath; }
    // Writes the dialog's values into the detail.
    virtual bool Apply();

private:
    void FillStyleCombo();
    void OnOk();

    CString filePath;
    Detail* detail;
    int mode;
    int pathWidth = kPathWidth;
};
