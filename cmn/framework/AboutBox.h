#pragma once

#include "cmn/framework/ADialog.h"
#include "cmn/framework/AView.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

// A static control that stretches a bitmap of the resource library over its client area.
// On a palette-based display (8 bits a pixel or fewer) the bitmap is first mapped onto the
// palette of its colour table, as that display would show it; a true-colour display
// shows it as it is.
class CSplashCtrl : public QObject {
public:
    CSplashCtrl() = default;
    ~CSplashCtrl() override;

    // Paints the control `control` from now on.
    bool Attach(QWidget* control);
    void SetBitmapId(int id) { bitmapId = id; }
    int GetBitmapId() const { return bitmapId; }
    QWidget* GetWindow() const { return window; }

    // Whether the screen shows colours through a palette; by default the depth of the
    // control's screen decides.
    void SetPaletteDisplay(std::optional<bool> paletteBased) { paletteDisplay = paletteBased; }
    bool IsPaletteDisplay() const;
    // The picture as the control draws it: the bitmap, mapped onto its palette on a
    // palette-based display; null without the bitmap.
    QImage DisplayedImage() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int bitmapId = 0;
    QPointer<QWidget> window;
    std::optional<bool> paletteDisplay;
};

// The about box (template 199), which stacks the product texts under the picture and
// sizes itself to them, and the start-up splash (template 198), which shows only the
// picture and closes itself after two seconds.
class AboutDialog : public ADialog {
public:
    static constexpr int kPicture = 1448;
    static constexpr int kBitmap = 597;
    static constexpr int kSplashTimer = 1;
    static constexpr int kSplashMilliseconds = 2000;

    explicit AboutDialog(platform::WindowHandle parent = nullptr);

    // Creates the splash: a dialog of its own on template 198 without a parent, shown,
    // painted and closed by its timer, after which it deletes itself. Null when its
    // window cannot be made. `timers` (null: Qt's) runs the timer. Enter and Escape end
    // the splash early, and it deletes itself then too.
    static AboutDialog* ShowSplash(framework::ViewTimers* timers = nullptr);

    bool IsSplash() const { return splashMode; }
    const CSplashCtrl& GetPicture() const { return picture; }

    bool OnInit() override;
    bool OnControl(int controlId, int code, LPARAM extra) override;
    // The splash timer: ends the splash.
    void OnTimer(int id);

protected:
    void PostNcDestroy() override;

private:
    AboutDialog(unsigned templateId, platform::WindowHandle parent);
    void LayOutAboutBox();

    CSplashCtrl picture;
    bool splashMode = false;
    int splashTimerId = 0;
    framework::ViewTimers* timers = nullptr;
};
