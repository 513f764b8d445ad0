/*
 * Shows widgets as pages above tabs that wrap into as many rows as the width needs. A press on a
 * tab or a paging key ends in `TabPages::Activate`, which switches the stacked page and marks the
 * matching tab. The two are tied by index alone: page i belongs to button i, so they have to be
 * added together and in the same order. `TabWindow` is the outer face: it reaches the pages
 * through a `WidgetRef` and answers -1, 0, false or an empty text when there is no window. One
 * function, `TabRows::Rows`, works out both the height and the places of the tabs, so the two
 * cannot disagree.
 */
#include "cmn/framework/TabWindow.h"

#include "cmn/framework/Pictures.h"
#include "platform/CodePage.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace framework {

namespace {

// One tab under the pages: its picture and its whole label, drawn as the style draws a tab
// of a bar below its pages.
class TabButton : public QAbstractButton {
public:
    TabButton(const QIcon& icon, const QString& label, QWidget* parent) : QAbstractButton(parent)
    {
        setIcon(icon);
        setText(label);
        // Clicking a tab leaves the keyboard focus where it is, as the tabs do not accept it.
        setFocusPolicy(Qt::NoFocus);
        const int side = style()->pixelMetric(QStyle::PM_TabBarIconSize, nullptr, this);
        setIconSize(QSize(side, side));
    }

    // Adds up the parts of a tab and lets the style finish the size. With a label of 50 pixels, a
    // picture of 16 and a style space of 24, the contents are 50 + 16 + 24 + 4 = 94 wide; without
    // a picture they are 74, since the 4 pixels of padding go with it. TextShowMnemonic keeps a
    // mnemonic's ampersand out of the width.
    QSize sizeHint() const override
    {
        QStyleOptionTab option;
        Describe(option);
        const QFontMetrics metrics = fontMetrics();
        const int across = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this);
        const int down = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this);
        const QSize picture = option.icon.isNull() ? QSize(0, 0) : option.iconSize;
        const int padding = option.icon.isNull() ? 0 : 4;
        const QSize contents(metrics.size(Qt::TextShowMnemonic, text()).width() + picture.width() + across + padding,
                             std::max(picture.height(), metrics.height()) + down);
        return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, this);
    }

    // Equal to the preferred size, so a layout has no leave to cut a label short.
    QSize minimumSizeHint() const override { return sizeHint(); }

    void Select(bool on)
    {
        if (selected == on)
            return;
        selected = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionTab option;
        Describe(option);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    }

private:
    // Used for both measuring and painting, so the size asked for matches what is drawn.
    // RoundedSouth is the shape for tabs below their page, and OnlyOneTab has the style draw each
    // tab without regard to neighbours.
    void Describe(QStyleOptionTab& option) const
    {
        option.initFrom(this);
        option.shape = QTabBar::RoundedSouth;
        option.text = text();
        option.icon = icon();
        option.iconSize = iconSize();
        option.position = QStyleOptionTab::OnlyOneTab;
        if (selected)
            option.state |= QStyle::State_Selected;
        if (isDown())
            option.state |= QStyle::State_Sunken;
    }

    bool selected = false;
};

// The tabs under the pages, in as many rows as the width asks: every label is shown whole,
// however narrow the window (down to its widest tab).
class TabRows : public QWidget {
public:
    explicit TabRows(QWidget* parent) : QWidget(parent)
    {
        // The height is fixed by the contents but depends on the width, so the layout must be told
        // to ask `heightForWidth`.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    void Add(TabButton* tab)
    {
        // The tab joins the list before anything is measured. A child added to a window already on
        // screen stays hidden until shown, and `Place` is called directly because a new tab need
        // not change this widget's size and so need not bring a resize event.
        tabs.push_back(tab);
        tab->show();
        updateGeometry();
        Place(width());
    }

    const std::vector<TabButton*>& Tabs() const { return tabs; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return Rows(width, nullptr); }
    // The rows ask for no more width than their widest tab: the window's width is its
    // owner's to choose, and the tabs wrap into it.
    QSize sizeHint() const override { return minimumSizeHint(); }
    // At the width of the widest tab the others may each need a row. Tabs of 60, 80 and 50 give a
    // width of 80 and the height of three rows. Without tabs the size is 0 by 0.
    QSize minimumSizeHint() const override
    {
        int widest = 0;
        for (const TabButton* tab : tabs)
            widest = std::max(widest, tab->sizeHint().width());
        return QSize(widest, heightForWidth(widest));
    }

protected:
    void resizeEvent(QResizeEvent*) override { Place(width()); }

private:
    void Place(int width)
    {
        std::vector<QRect> places;
        // `Rows` goes through the tabs in list order and yields one rectangle for each, so place i
        // belongs to tab i.
        Rows(width, &places);
        for (std::size_t i = 0; i < tabs.size(); ++i)
            tabs[i]->setGeometry(places[i]);
    }

    // The height of the rows at `width`, with the tabs' places when asked. When the tabs
    // take more than one row, each row is stretched to the whole width, as multi-row tabs
    // are.
    int Rows(int width, std::vector<QRect>* places) const
    {
        std::vector<std::vector<QSize>> rows(1);
        int x = 0;
        for (const TabButton* tab : tabs) {
            const QSize size = tab->sizeHint();
            // The test for `x > 0` lets a tab wider than the window stand in a row of its own
            // instead of leaving an empty row before it. At a width of 200, tabs of 90, 80 and 70
            // break after the second: 170 fits, 240 does not.
            if (x > 0 && x + size.width() > width) {
                rows.emplace_back();
                x = 0;
            }
            rows.back().push_back(size);
            x += size.width();
        }
        int y = 0;
        for (const std::vector<QSize>& row : rows) {
            int used = 0;
            int height = 0;
            for (const QSize& size : row) {
                used += size.width();
                height = std::max(height, size.height());
            }
            // A single row keeps its natural widths. `std::max` guards the row whose one tab is
            // wider than the window, where the difference is negative.
            const int spare = rows.size() > 1 ? std::max(0, width - used) : 0;
            int left = 0;
            // Without `places` the loop is skipped and the height alone is worked out.
            for (std::size_t i = 0; places && i < row.size(); ++i) {
                // Each share is the difference of two running totals, so rounding loses no pixel:
                // a spare of 10 over three tabs gives 3, 3 and 4. Dividing first would give 3 each
                // and leave a gap at the right edge.
                const int share = spare * static_cast<int>(i + 1) / static_cast<int>(row.size()) -
                                  spare * static_cast<int>(i) / static_cast<int>(row.size());
                places->emplace_back(left, y, row[i].width() + share, height);
                left += row[i].width() + share;
            }
            y += height;
        }
        return y;
    }

    std::vector<TabButton*> tabs;
};

// The pages above their rows of tabs. Ctrl+Tab and Ctrl+Page Down go to the next page,
// with Shift or Page Up to the one before, as in the toolkit's tab windows.
class TabPages : public QWidget {
public:
    TabPages()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        pages = new QStackedWidget(this);
        rows = new TabRows(this);
        // The stretch of 1 gives the spare height to the pages, while the rows keep the height
        // their width calls for.
        layout->addWidget(pages, 1);
        layout->addWidget(rows);
    }

    // Appends the page and its tab as a pair. The connection captures the index, so it stays right
    // as long as pages are added at the end and none is taken out. The tab reacts to the press,
    // before the button is released. The tab must be in `rows` before `Activate` runs, because
    // that loops over as many tabs as there are pages.
    int Add(QWidget* control, const QIcon& icon, const QString& label)
    {
        const int index = pages->addWidget(control);
        auto* tab = new TabButton(icon, label, rows);
        QObject::connect(tab, &QAbstractButton::pressed, this, [this, index] { Activate(index); });
        rows->Add(tab);
        // The stack shows its first page by itself, but the tab would not be drawn as selected
        // without this call.
        if (pages->count() == 1)
            Activate(0);
        return index;
    }

    int Count() const { return pages->count(); }
    int Current() const { return pages->currentIndex(); }
    const TabButton* Tab(int index) const
    {
        return index >= 0 && index < Count() ? rows->Tabs()[static_cast<std::size_t>(index)] : nullptr;
    }

    // An index out of range leaves the current page as it is. All tabs are gone through, so the
    // one selected before is released in the same pass.
    void Activate(int index)
    {
        if (index < 0 || index >= Count())
            return;
        pages->setCurrentIndex(index);
        for (int i = 0; i < Count(); ++i)
            rows->Tabs()[static_cast<std::size_t>(i)]->Select(i == index);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool control = event->modifiers() & Qt::ControlModifier;
        int step = 0;
        if (control && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown))
            step = 1;
        else if (control && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp))
            step = -1;
        // Other keys go to the base class. The test for no pages also protects the remainder below
        // from a division by zero.
        if (step == 0 || Count() == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        // Wraps at both ends. With three pages, back from page 0 is (0 - 1 + 3) % 3 = 2, and on
        // from page 2 is (2 + 1 + 3) % 3 = 0. Adding the count keeps the left side from going
        // negative.
        Activate((Current() + step + Count()) % Count());
    }

private:
    TabRows* rows;
    QStackedWidget* pages;
};

}  // namespace

// The window starts without a parent, so this object is answerable for it until someone gives it
// one. The id becomes the object name in decimal.
TabWindow::TabWindow(int id)
{
    auto* window = new TabPages;
    window->setObjectName(QString::number(id));
    tabs.Reset(window);
}

TabWindow::~TabWindow()
{
    QWidget* window = tabs.Get();
    // A window with a parent is deleted by that parent; deleting it here would take it out of the
    // place where it is shown.
    if (window && !window->parent())
        delete window;
}

QWidget* TabWindow::GetWindow() const
{
    return tabs.Get();
}

void TabWindow::Destroy()
{
    delete tabs.Get();
}

int TabWindow::AddTab(QWidget* control, const std::string& label)
{
    auto* window = tabs.As<TabPages>();
    if (!window || !control)
        return -1;
    return window->Add(control, QIcon(), platform::ToQString(label));
}

int TabWindow::AddTab(QWidget* control, const std::string& label, int iconId)
{
    auto* window = tabs.As<TabPages>();
    if (!window || !control)
        return -1;
    return window->Add(control, LoadIconPicture(iconId), platform::ToQString(label));
}

bool TabWindow::HasTabIcon(int index) const
{
    auto* window = tabs.As<TabPages>();
    const TabButton* tab = window ? window->Tab(index) : nullptr;
    // A picture that could not be loaded is a null icon, so such a tab counts as having none.
    return tab && !tab->icon().isNull();
}

int TabWindow::GetTabCount() const
{
    auto* window = tabs.As<TabPages>();
    return window ? window->Count() : 0;
}

std::string TabWindow::GetTabLabel(int index) const
{
    auto* window = tabs.As<TabPages>();
    const TabButton* tab = window ? window->Tab(index) : nullptr;
    return tab ? platform::FromQString(tab->text()) : std::string();
}

void TabWindow::ActivateTab(int index)
{
    if (auto* window = tabs.As<TabPages>())
        window->Activate(index);
}

int TabWindow::GetActiveTab() const
{
    auto* window = tabs.As<TabPages>();
    // Without pages the stack's own current index is -1 as well, so the caller gets one answer for
    // both cases.
    return window ? window->Current() : -1;
}

}  // namespace framework
