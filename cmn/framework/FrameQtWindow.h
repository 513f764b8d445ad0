#pragma once

#include "cmn/framework/FrameWindow.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <string>
#include <utility>

class AMainFrame;
class QEvent;
class QKeyEvent;
class QMdiArea;
class QWidget;

namespace framework {

// The frame's window on Qt: a main window holding the documents' windows.
class QtFrameWindow : public FrameWindow {
public:
    // The label of a tab for the window number of its document window; empty keeps the
    // window's caption.
    using TabLabeler = std::function<std::string(int windowNumber)>;

    QtFrameWindow();
    ~QtFrameWindow() override;
    QtFrameWindow(const QtFrameWindow&) = delete;
    QtFrameWindow& operator=(const QtFrameWindow&) = delete;

    QWidget* Widget() { return &m_window; }
    void SetTabLabeler(TabLabeler labeler) { m_labeler = std::move(labeler); }
    void SetTabbed(bool tabbed);
    bool IsTabbed() const;
    void Cascade();
    void Tile();
    QWidget* AddDocumentWindow(QWidget* window);
    // The workbook's tabs take the labels the frame gives them; a document shown in more
    // than one window numbers its windows from 1 in the order they were opened.
    void RelabelTabs();

    bool GetPlacement(WindowPlacement* placement) override;
    bool SetPlacement(const WindowPlacement& placement) override;
    void Show(int showCommand) override;

private:
    // A document window's new caption becomes its tab's text first; the label follows.
    class TitleWatcher : public QObject {
    public:
        explicit TitleWatcher(QtFrameWindow& window) : window(window) {}

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        QtFrameWindow& window;
    };

    QMainWindow m_window;
    QMdiArea* m_area;
    TitleWatcher m_titleWatcher;
    TabLabeler m_labeler;
    QMetaObject::Connection m_activation;
};

// Turns the user's close of the frame's window into WM_CLOSE, which decides.
class CloseFilter : public QObject {
public:
    CloseFilter(AMainFrame& frame, const bool& closing) : frame(frame), closing(closing) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AMainFrame& frame;
    const bool& closing;
};

// The frame's key bindings for keys typed in any of its panes. A key goes to the focused
// control first, as the window system hands it over; a key the control and the windows
// around it leave arrives back at the frame's window (or at a floating pane's), and there
// its binding runs. The design views are not among them: a view offers each key to its
// tool and then to the bindings itself, and ends it there.
class PaneKeyFilter : public QObject {
public:
    explicit PaneKeyFilter(QWidget& frameWindow) : QObject(&frameWindow), frameWindow(frameWindow) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The frame's window, or a pane or toolbar floating beside it; dialogs and menus are
    // windows of their own and keep their keys.
    bool IsFrameWindow(QWidget& window) const;
    // A list, tree, grid or text field moves with the arrow and page keys and acts on
    // Return even where it passes them on (at its first or last row, at the end of its
    // text): those keys stay its own.
    static bool ControlKeepsKey(QWidget* focus, QWidget& window, const QKeyEvent& key);

    QWidget& frameWindow;
};

}  // namespace framework
