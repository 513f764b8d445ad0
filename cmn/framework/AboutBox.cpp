/*
 * Paints a resource bitmap into a dialog control and builds two windows around it: a modal about
 * box and a splash that ends itself. OnInit binds the picture to its control, then either shrinks
 * the window to the picture or stacks the texts below it. The splash runs without an owner: its
 * timer, Enter and Escape lead to DestroyModeless, and PostNcDestroy then deletes the object. The
 * about box is not deleted there and ends through EndDialog.
 */
#include "cmn/framework/AboutBox.h"

#include "cmn/core/Environment.h"
#include "cmn/core/ResourceString.h"
#include "cmn/framework/Pictures.h"
#include "platform/CodePage.h"
#include "platform/StringTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <map>
#include <memory>

namespace {

constexpr unsigned kAboutTemplate = 199;
constexpr unsigned kSplashTemplate = 198;

// Qt's timers for a splash that no test drives.
class QtSplashTimers : public framework::ViewTimers {
public:
    bool Start(std::uintptr_t id, int milliseconds, std::function<void()> fire) override
    {
        // Starting an id again destroys the timer it had, so one id has at most one running timer.
        // The timer repeats until Stop.
        auto& timer = timers[id];
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(fire));
        timer->start(milliseconds);
        return true;
    }
    void Stop(std::uintptr_t id) override
    {
        if (auto found = timers.find(id); found != timers.end()) {
            // A stopped timer fires no more, even when it was due; it may be firing now,
            // so the object goes once control returns to the loop.
            found->second->stop();
            // Ownership must leave the map first, or the erase would delete the timer at once,
            // perhaps inside its own callback.
            found->second.release()->deleteLater();
            timers.erase(found);
        }
    }

private:
    std::map<std::uintptr_t, std::unique_ptr<QTimer>> timers;
};

QtSplashTimers& DefaultTimers()
{
    static QtSplashTimers timers;
    return timers;
}

// A missing string comes back empty, so callers can't tell it from an empty one.
std::string Text(int id)
{
    const std::string* text = platform::FindString(id);
    return text ? *text : std::string();
}

}  // namespace

// --- CSplashCtrl ---

CSplashCtrl::~CSplashCtrl()
{
    if (window)
        window->removeEventFilter(this);
}

bool CSplashCtrl::Attach(QWidget* control)
{
    if (!control)
        return false;
    window = control;
    window->installEventFilter(this);
    window->update();
    return true;
}

bool CSplashCtrl::IsPaletteDisplay() const
{
    if (paletteDisplay)
        return *paletteDisplay;
    // Without a control the primary screen decides, and without a screen the display counts as
    // true colour.
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    return screen && screen->depth() <= 8;
}

QImage CSplashCtrl::DisplayedImage() const
{
    const QImage bitmap = framework::LoadPicture(resources::PictureKind::Bitmap, bitmapId);
    if (bitmap.isNull() || !IsPaletteDisplay())
        return bitmap;
    // Every pixel takes the nearest colour of the realised palette.
    return bitmap.convertToFormat(QImage::Format_Indexed8, framework::BitmapPalette(bitmap), Qt::ThresholdDither);
}

bool CSplashCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window || event->type() != QEvent::Paint)
        return false;
    const QImage image = DisplayedImage();
    if (!image.isNull()) {
        // A plain stretch: pixels are repeated or dropped, never blended.
        QPainter painter(window);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(window->rect(), image);
    }
    // The paint event is consumed even without a picture, so the control's own painting never runs
    // once attached.
    return true;
}

// --- AboutDialog ---

AboutDialog::AboutDialog(platform::WindowHandle parent) : AboutDialog(kAboutTemplate, parent)
{
}

AboutDialog::AboutDialog(unsigned templateId, platform::WindowHandle parent) : ADialog(templateId, parent)
{
    picture.SetBitmapId(kBitmap);
}

AboutDialog* AboutDialog::ShowSplash(framework::ViewTimers* timers)
{
    auto* splash = new AboutDialog(kSplashTemplate, nullptr);
    // Must be set before the window is made, because OnInit and PostNcDestroy branch on it.
    splash->splashMode = true;
    splash->centreOnInit = false;
    splash->timers = timers ? timers : &DefaultTimers();
    if (!splash->CreateModeless(false)) {
        delete splash;
        return nullptr;
    }
    // Paints at once instead of waiting for the event loop, so the picture is there even if
    // start-up work keeps the loop from running.
    if (QWidget* window = splash->GetWindow())
        window->repaint();
    splash->splashTimerId = kSplashTimer;
    // The callback holds a bare pointer, so the timer has to be stopped before the splash is
    // deleted; OnTimer and PostNcDestroy see to that.
    splash->timers->Start(kSplashTimer, kSplashMilliseconds, [splash] { splash->OnTimer(kSplashTimer); });
    return splash;
}

void AboutDialog::OnTimer(int id)
{
    if (timers && splashTimerId != 0)
        timers->Stop(id);
    // Zero tells PostNcDestroy that the timer is already stopped.
    splashTimerId = 0;
    if (splashMode)
        DestroyModeless();  // deletes this
}

void AboutDialog::PostNcDestroy()
{
    const bool deleteSelf = splashMode;
    // Still set when Enter or Escape ended the splash before its time.
    if (deleteSelf && splashTimerId != 0 && timers) {
        timers->Stop(splashTimerId);
        splashTimerId = 0;
    }
    ADialog::PostNcDestroy();
    if (deleteSelf)
        delete this;
}

bool AboutDialog::OnInit()
{
    picture.Attach(GetControl(kPicture));
    QWidget* window = GetWindow();
    if (splashMode) {
        // Only the picture shows: the window takes its place on the screen.
        if (QWidget* control = picture.GetWindow()) {
            // Taken before the control moves, since its screen position depends on where it sits
            // in the window. With the client area at (100, 100) and the control at (10, 20), the
            // splash goes to (110, 120).
            const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
            control->move(0, 0);
            window->setFixedSize(onScreen.size());
            window->move(onScreen.topLeft());
        }
        return true;
    }
    LayOutAboutBox();
    return true;
}

void AboutDialog::LayOutAboutBox()
{
    QWidget* window = GetWindow();
    // 4 dialog units across (the average character width) and down (half a line).
    const QFontMetrics metrics(window->font());
    // 52 letters divided by 26 give twice the average width; adding 1 before halving rounds to
    // nearest. 390 pixels give 15, then 16 / 2 = 8.
    const int m = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2;
    const int g = metrics.height() / 2;
    int width = window->width();
    int bottom = 0;
    if (QWidget* control = picture.GetWindow()) {
        width = control->width() + 2 * m;
        window->setFixedSize(width, window->height());
        // Equals m, and also serves as the top margin.
        const int at = (width - control->width()) / 2;
        control->move(at, at);
        bottom = control->geometry().bottom() + 1;
    }
    Environment* environment = GetEnvironment();
    const std::string title = environment ? environment->GetTitle().GetString() : std::string();
    if (environment)
        window->setWindowTitle(platform::ToQString(title));
    // Puts a control one gap below the last and moves bottom to the first free row; an absent
    // control takes no space. With m and g 8, width 316 and bottom 108, a control 16 high gets y
    // 116 and width 300, and bottom becomes 132.
    const auto place = [&](int id) {
        QWidget* control = GetControl(id);
        if (!control)
            return;
        control->setGeometry(m, bottom + g, width - 2 * m, control->height());
        bottom = control->geometry().bottom() + 1;
    };
    if (GetControl(1286)) {
        SetItemText(1286, title.c_str());
        place(1286);
    }
    if (GetControl(1287)) {
        const std::string version = Text(2402);
        const std::string number = Text(2401);
        SetItemText(1287, FormattedText(2408, version.c_str(), number.c_str()).c_str());
        place(1287);
    }
    if (GetControl(1283)) {
        SetItemText(1283, environment ? environment->GetSecondTitle().GetString() : "");
        place(1283);
    }
    // String 19068, one line in each of 1555 to 1557; without it they stay hidden.
    const std::string extra = Text(19068);
    if (!extra.empty()) {
        std::size_t start = 0;
        for (const int id : {1555, 1556, 1557}) {
            // A missing control uses up no line. After the last line start is size + 1, which
            // substr would reject: "A\nB" fills two controls, ends with start 4 against size 3,
            // and 1557 stays hidden.
            if (!GetControl(id) || start > extra.size())
                continue;
            const std::size_t end = std::min(extra.find('\n', start), extra.size());
            SetItemText(id, extra.substr(start, end - start).c_str());
            ShowItem(id, true);
            place(id);
            start = end + 1;
        }
    }
    for (const int id : {2019, 1404, 1402, 2020})
        place(id);
    if (QWidget* ok = GetControl(win::IDOK)) {
        ok->move((width - ok->width()) / 2, bottom + g);
        bottom = ok->geometry().bottom() + 1;
    }
    // The height is known only now that everything is stacked.
    window->setFixedSize(width, bottom + g);
}

bool AboutDialog::OnControl(int controlId, int /*code*/, LPARAM /*extra*/)
{
    if (controlId != win::IDOK && controlId != win::IDCANCEL)
        return false;
    if (splashMode) {
        // Enter or Escape end the splash early; nothing else owns it, so it goes too.
        DestroyModeless();
        return true;
    }
    EndDialog(controlId);
    return true;
}
