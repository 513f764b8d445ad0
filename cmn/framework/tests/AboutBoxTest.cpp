/*
 * Checks the splash window, the layout of the About box and the way CSplashCtrl paints its bitmap.
 * The splash tests either hold the timer in FakeTimers and fire it by hand, or let the program's
 * own timer period pass in real time. RunAboutBox opens the box modally and copies what it needs
 * into a Placed while the scripted step runs, since the controls belong to the open dialog. Tests
 * that need their own pictures, templates or strings build a resource bundle as text and install
 * it for as long as they use it. Layout is checked through margins and gaps measured on the box
 * itself, not through fixed pixel positions.
 */
#include "cmn/framework/AboutBox.h"

#include "cmn/core/Environment.h"
#include "cmn/framework/Pictures.h"
#include "cmn/framework/ResourceLibraryFile.h"
#include "cmn/framework/ScriptedModalDriver.h"
#include "testsupport/ScriptedMessageBox.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace {

// Keeps started timers in a map instead of running them, so a test can read the delay and choose
// the moment of firing. Starting an id that is already present replaces its entry.
class FakeTimers : public framework::ViewTimers {
public:
    bool Start(std::uintptr_t id, int milliseconds, std::function<void()> fire) override
    {
        running[id] = {milliseconds, std::move(fire)};
        return true;
    }
    // Erasing an id that is not there does nothing, so stopping a timer twice has no effect.
    void Stop(std::uintptr_t id) override { running.erase(id); }
    void Fire(std::uintptr_t id)
    {
        // The callback is copied out first because it may call Stop for its own id. That erases
        // the map entry, and a function called in place would be destroyed while it runs. An id
        // that was never started makes at() throw.
        auto fire = running.at(id).second;
        fire();
    }
    std::map<std::uintptr_t, std::pair<int, std::function<void()>>> running;
};

// The test never deletes the splash: both the timer and Escape have to end it, and both must take
// the timer out of the map.
TEST(Splash, ClosesAndDeletesItselfWhenItsTwoSecondTimerFires)
{
    testsupport::EnsureQtApplication();
    FakeTimers timers;
    AboutDialog* splash = AboutDialog::ShowSplash(&timers);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->GetTemplateId(), 198u);
    EXPECT_EQ(splash->GetPicture().GetBitmapId(), 597);
    // A QPointer turns null when its widget is destroyed, so it can still be asked after the
    // splash has deleted itself, unlike the plain splash pointer.
    QPointer<QWidget> window = splash->GetWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Only the picture shows.
    EXPECT_EQ(window->size(), splash->GetControl(AboutDialog::kPicture)->size());
    ASSERT_EQ(timers.running.count(1), 1u);
    EXPECT_EQ(timers.running.at(1).first, 2000);
    timers.Fire(1);  // the splash is gone (the sanitizer sees a leak or a double delete)
    // Accepts a window that is destroyed already as well as one that is only hidden.
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_TRUE(timers.running.empty());
    // Escape before the timer ends it as well, timer and all.
    splash = AboutDialog::ShowSplash(&timers);
    ASSERT_NE(splash, nullptr);
    window = splash->GetWindow();
    splash->OnControl(2, 0, 0);
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_TRUE(timers.running.empty());
}

// The program's own timers: a splash ended early leaves no timer behind that would fire on
// it once gone (the sanitizer sees a use after free). The loop runs past the timer's time.
TEST(Splash, EndedEarlyItsTimerNeverFires)
{
    testsupport::EnsureQtApplication();
    AboutDialog* splash = AboutDialog::ShowSplash(nullptr);
    ASSERT_NE(splash, nullptr);
    QPointer<QWidget> window = splash->GetWindow();
    splash->OnControl(2, 0, 0);
    EXPECT_TRUE(!window || !window->isVisible());
    // The splash timer runs for 2000 ms, so 2300 ms leaves 300 ms in which a timer left behind
    // would show itself.
    const auto past = std::chrono::steady_clock::now() + std::chrono::milliseconds(2300);
    while (std::chrono::steady_clock::now() < past) {
        // Timers fire only while events are processed, hence the pumping; the short sleep keeps
        // the loop from using a whole processor.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A copy of the box's state by value, which stays valid after the dialog and its controls are
// gone.
struct Placed {
    QRect picture, title, version, second, ok;
    bool extraShown = true;
    QSize client;
    std::string caption, versionText;
};

// The step is queued on the driver before RunModal, which blocks until the box is closed. The step
// fills placed by reference during that call, so the result is complete when RunModal returns.
Placed RunAboutBox()
{
    Placed placed;
    framework::ScriptedModalDriver driver;
    driver.Then([&](framework::DialogInput& input) {
        ADialog& d = input.Dialog();
        // A control the template lacks gives an empty rectangle, so one step serves templates with
        // and without the version line.
        const auto geometry = [&](int id) { return d.GetControl(id) ? d.GetControl(id)->geometry() : QRect(); };
        placed.picture = geometry(1448);
        placed.title = geometry(1286);
        placed.version = geometry(1287);
        placed.second = geometry(1283);
        placed.ok = geometry(1);
        // isHidden reads the control's own flag. Control 1555 is used without a null check, so
        // each template run through here has to contain it.
        placed.extraShown = !d.GetControl(1555)->isHidden();
        placed.client = d.GetWindow()->size();
        placed.caption = d.GetWindow()->windowTitle().toStdString();
        placed.versionText = d.GetControl(1287) ? d.GetItemTextString(1287) : "";
        input.Click(1);
    });
    AboutDialog about;
    EXPECT_EQ(about.RunModal(), 1);
    return placed;
}

TEST(AboutBox, StacksTheTextsUnderThePictureAndFitsItself)
{
    testsupport::EnsureQtApplication();
    Environment environment;
    environment.SetTitle(CString("QEN"));
    environment.SetSecondTitle(CString("Copyright"));
    // The box takes its caption and texts from this local object, so it is set before the run and
    // unset before the object goes away.
    SetEnvironment(&environment);
    const Placed p = RunAboutBox();
    SetEnvironment(nullptr);
    // The picture's left edge gives the margin that the other checks reuse.
    const int m = p.picture.left();
    EXPECT_EQ(p.picture.top(), m);
    EXPECT_EQ(p.client.width(), p.picture.width() + 2 * m);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A picture at top 10
    // with height 100 has bottom() 109, so a title at 116 means a gap of 6.
    const int g = p.title.top() - (p.picture.bottom() + 1);
    EXPECT_GT(g, 0);
    EXPECT_EQ(p.version.top(), p.title.bottom() + 1 + g);
    EXPECT_EQ(p.second.top(), p.version.bottom() + 1 + g);
    EXPECT_EQ(p.title.width(), p.client.width() - 2 * m);
    // Integer division, so an odd remainder leaves the spare pixel on the right of the button.
    EXPECT_EQ(p.ok.left(), (p.client.width() - p.ok.width()) / 2);
    EXPECT_EQ(p.client.height(), p.ok.bottom() + 1 + g);
    EXPECT_FALSE(p.extraShown);  // string 19068 is empty
    EXPECT_EQ(p.caption, "QEN");
    // The product name and its version.
    EXPECT_EQ(p.versionText, "QEN version 1.0");
}

TEST(AboutBox, ATemplateWithoutTheVersionLineLeavesNoGapForIt)
{
    testsupport::EnsureQtApplication();
    resources::ResourceModule module;
    std::string error;
    // In the template's numbers the title starts 10 below the picture (10 + 100 = 110, then 120)
    // and text 1283 starts 14 below the title (120 + 16 = 136, then 150). Equal gaps therefore
    // come from the box's own stacking. Control 1287 is missing on purpose.
    const std::string dlg =
        "DIALOG 199 \"About\" 300 300\n"
        "  CONTROL 1448 STATIC \"\" 10 10 200 100\n"
        "  CONTROL 1286 STATIC \"\" 10 120 200 16\n"
        "  CONTROL 1283 STATIC \"\" 10 150 200 16\n"
        "  CONTROL 1555 STATIC \"\" 10 170 200 16 HIDDEN\n"
        "  CONTROL 1 BUTTON \"OK\" 10 250 60 20 DEFAULT\n"
        "END\n";
    // The doubled backslash puts a backslash and an n into the bundle, not a raw line break, so
    // the entry stays on one line.
    const std::string str = "2401 \"1.0\"\n2402 \"QEN\"\n2408 \"%s %s\"\n19068 \"Licensed to\\nTirvo\"\n";
    const std::string bundle = "TIRVO RESOURCE LIBRARY 1\r\nFILE a.dlg " + std::to_string(dlg.size()) + "\r\n" + dlg +
                               "\r\nFILE a.str " + std::to_string(str.size()) + "\r\n" + str + "\r\n";
    ASSERT_TRUE(resources::ReadResourceBundle(bundle, module, error)) << error;
    resources::InstallResourceModule(&module);
    const Placed p = RunAboutBox();
    resources::InstallResourceModule(nullptr);
    const int g = p.title.top() - (p.picture.bottom() + 1);
    EXPECT_EQ(p.second.top(), p.title.bottom() + 1 + g);
    EXPECT_TRUE(p.extraShown);  // a non-empty 19068 shows its first line in 1555
}

using Members = std::vector<std::pair<std::string, std::string>>;

// Installs a bundle of the given members ("name", bytes) for the life of the object.
class InstalledBundle {
public:
    // Writes each member as a FILE line with its name and byte count, followed by the bytes. The
    // count is taken from the data, so binary members such as a PNG work too.
    explicit InstalledBundle(const Members& members)
    {
        std::string bundle = "TIRVO RESOURCE LIBRARY 1\r\n";
        for (const auto& [name, bytes] : members)
            bundle += "FILE " + name + " " + std::to_string(bytes.size()) + "\r\n" + bytes + "\r\n";
        std::string error;
        ok = resources::ReadResourceBundle(bundle, module, error);
        EXPECT_TRUE(ok) << error;
        resources::InstallResourceModule(&module);
    }
    // Clears the installed module instead of bringing back an earlier one, so the lifetimes of two
    // such objects must not overlap.
    ~InstalledBundle() { resources::InstallResourceModule(nullptr); }
    bool ok = false;

private:
    // The installed pointer refers to this member. The destructor body runs before members are
    // destroyed, so the pointer is cleared while the module still exists.
    resources::ResourceModule module;
};

// grab() renders the control without showing it on screen. RGB32 makes each pixel opaque, so it
// can be compared directly with a qRgb value.
QImage Painted(CSplashCtrl& splash, QWidget& control)
{
    splash.Attach(&control);
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(SplashCtrl, StretchesTheWholeBitmapOverTheControl)
{
    testsupport::EnsureQtApplication();
    // The program's own splash picture is in the built-in library.
    CSplashCtrl builtIn;
    builtIn.SetBitmapId(AboutDialog::kBitmap);
    // Checked before the bundle below is installed, while the built-in library still answers.
    EXPECT_FALSE(builtIn.DisplayedImage().isNull());

    // A 2 by 2 picture, red at the top left and blue elsewhere. On a 40 by 20 control red must
    // fill x 0 to 19 and y 0 to 9 and nothing more.
    InstalledBundle bundle(Members{{"p.dlg", "BITMAP 597\nCOLOR \"r\" FF0000\nCOLOR \"b\" 0000FF\nROW \"rb\"\nROW \"bb\"\nEND\n"}});
    QWidget control;
    control.resize(40, 20);
    CSplashCtrl splash;
    splash.SetBitmapId(597);
    splash.SetPaletteDisplay(false);
    const QImage shown = Painted(splash, control);
    ASSERT_EQ(shown.size(), QSize(40, 20));
    // Each picture pixel covers 20 x 10 pixels of the control, edges included.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(19, 9), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(20, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(39, 19), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(0, 10), qRgb(0, 0, 255));
}

TEST(SplashCtrl, APaletteDisplayShowsTheBitmapInItsPalette)
{
    testsupport::EnsureQtApplication();
    // A picture of the bundle as a PNG without a colour table: the fixed 3-3-2 palette.
    QImage truecolour(2, 1, QImage::Format_RGB32);
    truecolour.setPixel(0, 0, qRgb(250, 10, 130));
    truecolour.setPixel(1, 0, qRgb(30, 100, 60));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(truecolour.save(&buffer, "PNG"));
    // The member's name carries the number that SetBitmapId asks for.
    InstalledBundle bundle(Members{{"597.png", png.toStdString()}});

    const QVector<QRgb> fixed = framework::BitmapPalette(truecolour);
    ASSERT_EQ(fixed.size(), 256);
    EXPECT_EQ(fixed[0], qRgb(0, 0, 0));
    // The index holds red in its low three bits, green in the next three and blue in the top two.
    // 9 is binary 00 001 001, one step of 32 in red and green; 255 gives 7 * 32 = 224 twice and 3
    // * 64 = 192.
    EXPECT_EQ(fixed[9], qRgb(32, 32, 0));
    EXPECT_EQ(fixed[255], qRgb(224, 224, 192));

    QWidget control;
    control.resize(2, 1);
    CSplashCtrl splash;
    splash.SetBitmapId(597);
    splash.SetPaletteDisplay(false);
    QImage shown = Painted(splash, control);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(250, 10, 130));  // true colour: as it is
    splash.SetPaletteDisplay(true);
    shown = Painted(splash, control);
    // Each channel goes to the nearest step, not the one below: 250 is capped at 224, 10 becomes 0
    // and 130 becomes 128. In the second pixel 30 rises to 32 and 60 to 64.
    EXPECT_EQ(shown.pixel(0, 0), qRgb(224, 0, 128));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(32, 96, 64));
}

TEST(SplashCtrl, ABitmapWithAColourTableKeepsItsColoursOnAPaletteDisplay)
{
    testsupport::EnsureQtApplication();
    // The colour's red part, 0x7B or 123, is no multiple of 32, so the fixed palette could not
    // give it back exactly. An unchanged pixel shows that the bitmap's own table was used.
    InstalledBundle bundle(Members{{"p.dlg", "BITMAP 597\nCOLOR \"o\" 7B2D91\nROW \"o.\"\nEND\n"}});
    const QImage bitmap = framework::LoadPicture(resources::PictureKind::Bitmap, 597);
    const QVector<QRgb> table = framework::BitmapPalette(bitmap);
    ASSERT_EQ(table.size(), 2);  // the colour and the clear entry
    EXPECT_EQ(table[0], qRgb(0x7B, 0x2D, 0x91));
    EXPECT_EQ(qAlpha(table[1]), 0);
    QWidget control;
    control.resize(2, 1);
    CSplashCtrl splash;
    splash.SetBitmapId(597);
    splash.SetPaletteDisplay(true);
    EXPECT_EQ(Painted(splash, control).pixel(0, 0), qRgb(0x7B, 0x2D, 0x91));
}

}  // namespace
