/*
 * Puts the status line and the prompt bar into the main frame's Qt window, runs an idle pass,
 * keeps the bar layout in a profile file and offers small window helpers. Saving stores Qt's own
 * window state as base64 text in a summary section, with numbered sections for the bar ids;
 * restoring needs just that text. A successful restore also leaves a CentralShareKeeper on the
 * window, which shrinks docked panes after later resizes and shows. The helpers that take a handle
 * look it up among the live widgets first.
 */
#include "cmn/framework/FrameBars.h"

#include "cmn/framework/AMainFrame.h"
#include "cmn/framework/AToolBar.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/PromptWidget.h"
#include "cmn/framework/StatusLineWidget.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/QtWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QByteArray>
#include <QDockWidget>
#include <QEvent>
#include <QFont>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework {

// --- StatusLineBar ---

StatusLineBar::StatusLineBar() = default;

QToolBar* StatusLineBar::Bar() const
{
    return bar.As<QToolBar>();
}

// The StatusLineWidget is a child of the toolbar and is deleted with it, so `widget` needs no
// delete of its own.
StatusLineBar::~StatusLineBar()
{
    delete Bar();
}

bool StatusLineBar::Create(AMainFrame& frame, int id)
{
    QMainWindow* window = FrameDockWindow(frame);
    if (bar || !window)
        return false;
    bar.Reset(new QToolBar(window));
    // Qt's saveState and restoreState recognise a toolbar by its object name, so the name must
    // stay the same from run to run for a saved layout to find this bar.
    Bar()->setObjectName(QStringLiteral("StatusLine%1").arg(id));
    SetHelpCommand(Bar(), id);
    Bar()->setMovable(false);
    Bar()->setFloatable(false);
    Bar()->setAllowedAreas(Qt::BottomToolBarArea);
    widget = new StatusLineWidget(Bar());
    Bar()->addWidget(widget);
    window->addToolBar(Qt::BottomToolBarArea, Bar());
    Bar()->setVisible(true);
    controlId = id;
    return true;
}

StatusLineControls* StatusLineBar::GetControls() const
{
    // `widget` is a plain pointer to a child of the toolbar, so it is handed out only while `bar`
    // holds one.
    return bar ? widget : nullptr;
}

void StatusLineBar::SetStatusLine(StatusLine* line)
{
    if (bar)
        widget->SetStatusLine(line);
}

void StatusLineBar::ShowBar(bool show)
{
    if (bar)
        Bar()->setVisible(show);
}

bool StatusLineBar::IsVisible() const
{
    // isHidden tells whether the bar itself was hidden, so the answer is true even while the frame
    // around it is not on screen yet.
    return bar && !Bar()->isHidden();
}

// --- the prompt bar ---

bool InstallPromptBar(AMainFrame& frame, PromptWidget& prompt, int id)
{
    QMainWindow* window = FrameDockWindow(frame);
    if (!window)
        return false;
    // The main window takes ownership of the status bar it is given and deletes it with itself.
    window->setStatusBar(prompt.Bar());
    SetHelpCommand(prompt.Bar(), id);
    return true;
}

void SetPromptBarFont(PromptWidget& prompt, const std::string& face, int points)
{
    QFont font(QString::fromLatin1(face.c_str()));
    // QFont accepts only sizes above 0; for others the font keeps its default size.
    if (points > 0)
        font.setPointSize(points);
    prompt.Bar()->setFont(font);
    prompt.Bar()->update();
}

void ShowPromptBar(PromptWidget& prompt, bool show)
{
    prompt.Bar()->setVisible(show);
}

bool IsPromptBarVisible(const PromptWidget& prompt)
{
    return !prompt.Bar()->isHidden();
}

// --- the idle pass ---

void InstallIdleHandler(AMainFrame& frame, std::function<void()> idle)
{
    QWidget* window = frame.GetFrameWidget();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!window || !dispatcher || !idle)
        return;
    // The pass may itself post events; it never runs inside itself.
    auto running = std::make_shared<bool>(false);
    // aboutToBlock comes just before the event loop would wait for new events. With `window` as
    // the context object, the connection ends when the window is destroyed. The flag sits behind a
    // shared pointer because the lambda is not mutable and could not change a bool captured by
    // value.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, window, [idle = std::move(idle), running] {
        if (*running)
            return;
        *running = true;
        // If the pass runs an event loop of its own, for instance for a modal dialog, the signal
        // comes again in here and the flag turns it away.
        idle();
        *running = false;
    });
}

// --- the saved bar layout ---

namespace {

std::string Section(const char* prefix, const char* suffix)
{
    return std::string(prefix ? prefix : "") + suffix;
}

std::string BarSection(const char* prefix, std::size_t index)
{
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-Bar%zu", index);
    return Section(prefix, suffix);
}

// The index of a section BarSection names for `prefix` (matched as the profile matches
// sections, ignoring ASCII case); none for another section.
std::optional<std::size_t> BarSectionIndex(const std::string& name, const char* prefix)
{
    const std::string head = Section(prefix, "-Bar");
    // At most nine digits are taken, so stoul cannot overflow even a 32-bit long. With the prefix
    // "Main", "main-bar12" gives 12, while "Main-Bar" has no digits and gives none.
    if (name.size() <= head.size() || name.size() > head.size() + 9 ||
        !platform::AsciiEqualNoCase(std::string_view(name).substr(0, head.size()), head))
        return std::nullopt;
    const std::string digits = name.substr(head.size());
    // BarSection writes no leading zeros, so "-Bar07" is not one of its sections and must not be
    // taken for index 7.
    if (digits.find_first_not_of("0123456789") != std::string::npos || (digits.size() > 1 && digits[0] == '0'))
        return std::nullopt;
    return static_cast<std::size_t>(std::stoul(digits));
}

// The names of the profile's sections; the file's own size bounds the list.
std::vector<std::string> ProfileSections(const std::string& profile)
{
    // A negative size counts as 0 and the upper bound is 16 MiB, so the buffer stays limited
    // whatever the file is. The two extra bytes leave room for the closing nulls of the list.
    const std::int64_t size = std::clamp<std::int64_t>(platform::FileSize(profile.c_str()), 0, 1 << 24);
    std::vector<char> list(static_cast<std::size_t>(size) + 2);
    // Without a section and a key the call lists the section names, one after another, with a null
    // after each.
    const unsigned length = platform::GetPrivateProfileString(nullptr, nullptr, "", list.data(),
                                                              static_cast<unsigned>(list.size()), profile);
    std::vector<std::string> names;
    // The step uses the name just added: for "Main-Bar0" and then "Main-Summary", `at` goes from 0
    // to 10 to 23. An empty name ends the list.
    for (std::size_t at = 0; at < length && list[at] != '\0'; at += names.back().size() + 1)
        names.emplace_back(list.data() + at);
    return names;
}

constexpr unsigned kStateTextSize = 1u << 16;

// The share of the frame's height and width its own window (the documents' workbook) keeps
// once a layout was restored: panes sized on a larger screen, or beside a window manager that
// gave the frame more room, give back what they take beyond it.
constexpr double kCentralShare = 0.4;

// Shrinks the docked panes of one direction, each in proportion to its size, until the
// central window has its share of the frame in that direction.
void KeepCentralShare(QMainWindow& window, Qt::Orientation orientation)
{
    // Does nothing while the window is not visible, as the sizes read here mean little before the
    // layout has run; the keeper tries again on the Show event.
    QWidget* central = window.centralWidget();
    if (!central || !window.isVisible())
        return;
    const bool vertical = orientation == Qt::Vertical;
    const int whole = vertical ? window.height() : window.width();
    const int have = vertical ? central->height() : central->width();
    const int wanted = static_cast<int>(whole * kCentralShare);
    if (have >= wanted)
        return;
    const Qt::DockWidgetAreas areas = vertical ? (Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea)
                                               : (Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    QList<QDockWidget*> docks;
    QList<int> sizes;
    // What the docks of each side take: the largest of them, as side by side docks share it.
    int taken[2] = {0, 0};
    // Hidden and floating panes take no room from the central window, so they are neither counted
    // nor resized.
    for (QDockWidget* dock : window.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly)) {
        const Qt::DockWidgetArea area = window.dockWidgetArea(dock);
        if (dock->isHidden() || dock->isFloating() || !(areas & area))
            continue;
        const int size = vertical ? dock->height() : dock->width();
        const int side = (area == Qt::TopDockWidgetArea || area == Qt::LeftDockWidgetArea) ? 0 : 1;
        taken[side] = std::max(taken[side], size);
        docks.append(dock);
        sizes.append(size);
    }
    const int total = taken[0] + taken[1];
    if (docks.isEmpty() || total <= 0)
        return;
    // Example: in a frame 1000 high the central window has 300 and wants 400, with docks of 200
    // above and 300 below. The total is 500, so `keep` is 1 - 100/500 = 0.8, and the docks get 160
    // and 240, which frees the missing 100. The lower limit of 0 prevents negative sizes when more
    // is missing than the docks take.
    const double keep = std::max(0.0, 1.0 - static_cast<double>(wanted - have) / total);
    for (int& size : sizes)
        size = static_cast<int>(size * keep);
    // Qt still respects the minimum sizes of the panes, so the central window can end up below its
    // share.
    window.resizeDocks(docks, sizes, orientation);
}

// Keeps the central window's share whenever the frame changes its size or shows.
class CentralShareKeeper : public QObject {
public:
    // The window is the parent as well as the watched object, so the keeper dies with it and the
    // reference stays valid.
    explicit CentralShareKeeper(QMainWindow& window) : QObject(&window), window(window)
    {
        setObjectName(QStringLiteral("CentralShareKeeper"));
        window.installEventFilter(this);
    }

    void Keep()
    {
        KeepCentralShare(window, Qt::Vertical);
        KeepCentralShare(window, Qt::Horizontal);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Once the frame's layout has placed the panes at the new size.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { Keep(); });
        return QObject::eventFilter(watched, event);
    }

private:
    QMainWindow& window;
};

}  // namespace

// Removes leftover bar sections first, then writes the count, the layout and the bar ids in that
// order. The first write that fails stops the later ones and makes the result false; what was
// written before it stays in the file.
bool SaveBarState(const AMainFrame& frame, const std::string& profile, const char* prefix,
                  const std::vector<int>& barIds)
{
    QMainWindow* window = FrameDockWindow(frame);
    if (!window || profile.empty())
        return false;
    const QByteArray state = window->saveState().toBase64();
    // Base64 lengths are multiples of 4, so the longest text that passes is 65532 characters,
    // which LoadBarState can still read whole.
    if (static_cast<unsigned>(state.size()) >= kStateTextSize)
        return false;
    const std::string summary = Section(prefix, "-Summary");
    // A layout with fewer bars than the last one leaves no stale bar sections behind. The
    // sections the file holds are looked at, not every index its count says.
    char count[16] = {};
    // The old count has to be read before the new one overwrites it below.
    platform::GetPrivateProfileString(summary.c_str(), "Bars", "0", count, sizeof count, profile);
    const long stale = std::atol(count);
    for (const std::string& name : ProfileSections(profile)) {
        const std::optional<std::size_t> index = BarSectionIndex(name, prefix);
        // A null key deletes the whole section. With 5 bars saved last time and 3 now, "-Bar3" and
        // "-Bar4" go; "-Bar7" stays, as it lies beyond the old count.
        if (index && *index >= barIds.size() && static_cast<long>(*index) < stale)
            platform::WritePrivateProfileString(name.c_str(), nullptr, nullptr, profile);
    }
    bool written = platform::WritePrivateProfileString(summary.c_str(), "Bars", std::to_string(barIds.size()).c_str(),
                                                       profile) != 0;
    written = written && platform::WritePrivateProfileString(summary.c_str(), "State", state.constData(), profile) != 0;
    for (std::size_t i = 0; written && i < barIds.size(); ++i)
        written = platform::WritePrivateProfileString(BarSection(prefix, i).c_str(), "BarID",
                                                      std::to_string(barIds[i]).c_str(), profile) != 0;
    return written;
}

bool LoadBarState(AMainFrame& frame, const std::string& profile, const char* prefix)
{
    QMainWindow* window = FrameDockWindow(frame);
    if (!window || profile.empty())
        return false;
    std::vector<char> text(kStateTextSize);
    const unsigned length = platform::GetPrivateProfileString(Section(prefix, "-Summary").c_str(), "State", "",
                                                              text.data(), kStateTextSize, profile);
    // A text that fills the buffer up to its closing null may have been cut off, so it is refused
    // like a missing one.
    if (length == 0 || length >= kStateTextSize - 1)
        return false;
    // Stops at a character that is not base64, where the default decoding would skip it and hand a
    // damaged state to restoreState.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray(text.data(), static_cast<int>(length)),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !window->restoreState(*decoded))
        return false;
    // CentralShareKeeper has no Q_OBJECT macro, so findChild cannot tell it from other QObjects by
    // type. The object name makes the choice, and no other direct child of the window may carry
    // it. Finding the earlier keeper avoids a second event filter after another load.
    auto* keeper = window->findChild<CentralShareKeeper*>(QStringLiteral("CentralShareKeeper"),
                                                         Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new CentralShareKeeper(*window);
    // Waits for the event loop, so that the restored panes have been laid out before they are
    // measured.
    QTimer::singleShot(0, keeper, [keeper] { keeper->Keep(); });
    return true;
}

// --- windows ---

namespace {

// The widget of a handle, while it still exists.
QWidget* LiveWidget(platform::WindowHandle window)
{
    // A handle can outlive its widget, so the pointer is compared with Qt's list of widgets and
    // not dereferenced here. Without a QApplication there are no widgets to ask for.
    QWidget* widget = platform::WidgetOf(window);
    if (!widget || !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        !QApplication::allWidgets().contains(widget))
        return nullptr;
    return widget;
}

}  // namespace

bool GetWindowScreenRect(platform::WindowHandle window, win::RECT* rect)
{
    QWidget* widget = LiveWidget(window);
    if (!widget || !rect || widget->isHidden())
        return false;
    // The rectangle covers the widget without its window frame, and right and bottom lie one past
    // the last pixel: 200 by 100 at (50, 60) gives {50, 60, 250, 160}.
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    *rect = {topLeft.x(), topLeft.y(), topLeft.x() + widget->width(), topLeft.y() + widget->height()};
    return true;
}

win::RECT ScreenToClient(platform::WindowHandle window, const win::RECT& rect)
{
    QWidget* widget = LiveWidget(window);
    if (!widget)
        return rect;
    // The screen's origin seen from the widget is the negated widget position, so adding it shifts
    // the rectangle: for a widget at (100, 50), a left edge of 130 becomes 30. When the widget is
    // gone, the rectangle comes back unchanged.
    const QPoint origin = widget->mapFromGlobal(QPoint(0, 0));
    return {rect.left + origin.x(), rect.top + origin.y(), rect.right + origin.x(), rect.bottom + origin.y()};
}

void ShowWindow(platform::WindowHandle window, bool show)
{
    if (QWidget* widget = LiveWidget(window))
        widget->setVisible(show);
}

platform::WindowHandle GetFocusWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return platform::HandleOf(QApplication::focusWidget());
}

void SetFocusWindow(platform::WindowHandle window)
{
    if (QWidget* widget = LiveWidget(window))
        widget->setFocus(Qt::OtherFocusReason);
}

}  // namespace framework
