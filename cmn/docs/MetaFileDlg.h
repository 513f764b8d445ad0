#pragma once

#include "cmn/framework/ADialog.h"

class DrawMetaFile;

// The scale of one or several placed pictures, or of the default picture: an edit that
// shows the scale with three decimals, empty while the selected pictures differ (scale
// 0). OK takes a typed scale of 0.1 to 100 and refuses any other with message 19091;
// an untouched edit keeps the value.
class MetaFileDlg : public ADialog {
public:
    static constexpr unsigned kTemplate = 285;
    static constexpr int kScale = 1630;
    static constexpr int kMessageScaleRange = 19091;

    MetaFileDlg(const DrawMetaFile* picture, platform::WindowHandle parent);
    explicit MetaFileDlg(platform::WindowHandle parent);

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;

    double GetScale() const { return value; }
    void SetScale(double scale) { value = scale; }

private:
    bool TakeTypedScale();

    double value = 0;
};
