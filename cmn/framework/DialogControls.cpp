/*
 * Turns dialog templates into Qt widgets that report the way Win32 controls do. CreateControls
 * walks a template and has MakeControl build each widget, tag it with its id and window class name
 * as Qt properties, and connect its signals to the ControlEvents callbacks. ControlId, FindControl
 * and ControlClassName read those tags back, so a widget without them is unknown to the dialog
 * code. DialogWindow works on the other side: it translates Qt events into messages for its
 * ADialog and, for most of them, lets Qt act only when the answer is 0.
 */
#include "cmn/framework/DialogControls.h"

#include "cmn/core/AFilenameString.h"
#include "cmn/framework/ADialog.h"
#include "cmn/framework/ContextHelpMode.h"
#include "cmn/framework/TableControlWidget.h"
#include "platform/CodePage.h"
#include "platform/QtWindow.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <array>
#include <memory>

namespace framework {
namespace {

// The tags are the only link between a widget and its template entry; writers and readers share
// these names.
constexpr const char* kIdProperty = "tirvoControlId";
// A list box's tab stops until the program sets its own: every 32 dialog units.
constexpr int kDefaultListTabStop = 32;
constexpr const char* kKindProperty = "tirvoControlKind";

// `className` has to be in the table of ControlClassName as well, or the lookup answers an empty
// name.
void Tag(QWidget* widget, int id, const char* className)
{
    widget->setProperty(kIdProperty, id);
    widget->setProperty(kKindProperty, className);
}

// The radio group a radio button belongs to (JoinRadioGroup); 0 for none.
constexpr const char* kRadioGroupProperty = "tirvoRadioGroup";

// A clicked radio button stays checked, and the other buttons of its group are cleared.
void CheckInGroup(QRadioButton* clicked)
{
    // With Qt's exclusivity switched off, a click on a checked button has just unchecked it; this
    // puts the check back.
    clicked->setChecked(true);
    const QVariant group = clicked->property(kRadioGroupProperty);
    if (!group.isValid() || !clicked->parentWidget())
        return;
    // Only direct children of the same parent are looked at, so the buttons of one group must be
    // siblings.
    for (QRadioButton* other : clicked->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (other != clicked && other->property(kRadioGroupProperty) == group)
            other->setChecked(false);
}

// A check box with three states turns, click by click, from unchecked to checked to
// indeterminate and back to unchecked.
class ThreeStateBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this for a click. Its own order for three states is unchecked, partially checked,
    // checked, so only a two-state box is left to it.
    void nextCheckState() override
    {
        if (!isTristate()) {
            QCheckBox::nextCheckState();
            return;
        }
        switch (checkState()) {
        case Qt::Unchecked:
            setCheckState(Qt::Checked);
            break;
        case Qt::Checked:
            setCheckState(Qt::PartiallyChecked);
            break;
        default:
            setCheckState(Qt::Unchecked);
        }
    }
};

// Horizontal and vertical bars share the codes. A dragged slider has no case of its own and falls
// to the default, SB_THUMBTRACK.
int ScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return win::SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return win::SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return win::SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return win::SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return win::SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return win::SB_BOTTOM;
    default:
        return win::SB_THUMBTRACK;
    }
}

// The parent owns the new widget. Each connection has the widget itself, or its list or combo, as
// context and so ends with it. A kind without a case gives null.
QWidget* MakeControl(QWidget* parent, const resources::ControlTemplate& c, const ControlEvents& events)
{
    const QString text = platform::ToQString(c.text);
    const int id = c.id;
    // The lambdas hold copies of the callbacks, since `events` is only a reference and they run
    // long after this call.
    auto command = events.command;
    switch (c.kind) {
    case resources::ControlKind::Button: {
        auto* button = new QPushButton(text, parent);
        // Qt would otherwise make a focused button react to Enter by itself; PressEnter picks the
        // button instead, from the property set next.
        button->setAutoDefault(false);
        button->setProperty("tirvoDefault", (c.flags & resources::kDefault) != 0);
        QObject::connect(button, &QPushButton::clicked, button,
                         [command, id, button] { command(id, win::BN_CLICKED, button); });
        Tag(button, id, "Button");
        return button;
    }
    case resources::ControlKind::CheckBox: {
        auto* box = new ThreeStateBox(text, parent);
        box->setTristate((c.flags & resources::kTriState) != 0);
        // `clicked` comes from the user's click, not from setCheckState, so a program that sets
        // the box hears nothing back.
        QObject::connect(box, &QCheckBox::clicked, box, [command, id, box] { command(id, win::BN_CLICKED, box); });
        Tag(box, id, "Button");
        return box;
    }
    case resources::ControlKind::Radio: {
        auto* radio = new QRadioButton(text, parent);
        // The group is the template's, not the parent's: Qt's own exclusivity would join
        // every radio button of the dialog, and the dialogs still check one by program
        // (CheckRadio) after clearing the others.
        radio->setAutoExclusive(false);
        QObject::connect(radio, &QRadioButton::clicked, radio, [command, id, radio] {
            // The group is settled before the command goes out, so a handler that reads the
            // buttons finds exactly the new choice.
            CheckInGroup(radio);
            command(id, win::BN_CLICKED, radio);
        });
        Tag(radio, id, "Button");
        return radio;
    }
    case resources::ControlKind::Edit: {
        auto* edit = new QLineEdit(text, parent);
        edit->setReadOnly((c.flags & resources::kReadOnly) != 0);
        // `textChanged` fires for setText as well as for typing. Connecting after the constructor
        // keeps the template's own text from being reported.
        QObject::connect(edit, &QLineEdit::textChanged, edit,
                         [command, id, edit] { command(id, win::EN_CHANGE, edit); });
        Tag(edit, id, "Edit");
        return edit;
    }
    case resources::ControlKind::Static: {
        auto* label = new StaticControl(parent);
        label->setText(text);
        // A label with room for more than one line breaks its text at words, as a plain
        // static control does; a one-line label keeps it on its line.
        label->setWordWrap(c.height >= 2 * label->fontMetrics().lineSpacing());
        Tag(label, id, "Static");
        return label;
    }
    case resources::ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, parent);
        // Only a frame around other controls: clicks inside it are theirs, wherever the
        // controls lie in the stacking order.
        group->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // Win32 gives push buttons, check boxes, radio buttons and group boxes the same window
        // class, so they share this name.
        Tag(group, id, "Button");
        return group;
    }
    case resources::ControlKind::Frame: {
        auto* frame = new QFrame(parent);
        Tag(frame, id, "Static");
        return frame;
    }
    case resources::ControlKind::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable((c.flags & resources::kDropList) == 0);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // What the user types stays as typed: the box completes nothing on its own.
        if (combo->isEditable())
            combo->setCompleter(nullptr);
        // `activated` and the `textEdited` below are raised by the user only; setting the index or
        // text by program sends no command.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [command, id, combo] { command(id, win::CBN_SELCHANGE, combo); });
        if (QLineEdit* edit = combo->lineEdit()) {
            // The inner edit gets a class name but no id: ControlId answers -1 for it, and the
            // combo box stays the control that commands name.
            edit->setProperty(kKindProperty, "Edit");
            QObject::connect(edit, &QLineEdit::textEdited, combo,
                             [command, id, combo] { command(id, win::CBN_EDITCHANGE, combo); });
        }
        Tag(combo, id, "ComboBox");
        return combo;
    }
    case resources::ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSelectionMode((c.flags & resources::kMultiSel) ? QAbstractItemView::MultiSelection
                                                                : QAbstractItemView::SingleSelection);
        // Selection changes made by program are reported too, unlike those of a combo box.
        QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                         [command, id, list] { command(id, win::LBN_SELCHANGE, list); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                         [command, id, list] { command(id, win::LBN_DBLCLK, list); });
        Tag(list, id, "ListBox");
        SetListTabStops(list, {}, kDefaultListTabStop);
        return list;
    }
    case resources::ControlKind::ListView: {
        auto* view = new QTreeWidget(parent);
        // A tree widget without expanders serves as the flat list; the control's text becomes the
        // title of its single column.
        view->setRootIsDecorated(false);
        view->setColumnCount(1);
        view->setHeaderLabels({text});
        view->setSelectionMode((c.flags & resources::kSingleSel) ? QAbstractItemView::SingleSelection
                                                                 : QAbstractItemView::ExtendedSelection);
        view->setProperty("tirvoSingleSel", (c.flags & resources::kSingleSel) != 0);
        view->setProperty("tirvoOwnerData", (c.flags & resources::kOwnerData) != 0);
        auto notify = events.notify;
        QObject::connect(view, &QTreeWidget::itemSelectionChanged, view, [notify, id, view] {
            // The header lives on the stack for the length of the call, so a receiver must not
            // keep the pointer.
            win::NMHDR header{platform::HandleOf(view), static_cast<std::uintptr_t>(id), win::LVN_ITEMCHANGED};
            notify(&header);
        });
        QObject::connect(view, &QTreeWidget::itemActivated, view, [notify, id, view] {
            win::NMHDR header{platform::HandleOf(view), static_cast<std::uintptr_t>(id), win::LVN_ITEMACTIVATE};
            notify(&header);
        });
        Tag(view, id, "SysListView32");
        return view;
    }
    case resources::ControlKind::ScrollBar: {
        const bool vertical = (c.flags & resources::kVertical) != 0;
        auto* bar = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
        auto scroll = events.scroll;
        // Qt raises this signal after moving the slider position but before changing the value, so
        // the position is the one to pass; value() would still be the old one.
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [scroll, vertical, bar](int action) {
            scroll(vertical, ScrollCode(action), bar->sliderPosition(), bar);
        });
        // A drag ends with two calls: the final position, then the end of scrolling, whose
        // position is a plain 0.
        QObject::connect(bar, &QScrollBar::sliderReleased, bar, [scroll, vertical, bar] {
            scroll(vertical, win::SB_THUMBPOSITION, bar->sliderPosition(), bar);
            scroll(vertical, win::SB_ENDSCROLL, 0, bar);
        });
        Tag(bar, id, "ScrollBar");
        return bar;
    }
    case resources::ControlKind::TabStrip: {
        // The notification names the strip itself as the control window.
        auto self = std::make_shared<TabStrip*>(nullptr);
        // The constructor wants the callback before the strip's address is known. The callback
        // therefore reads a shared cell, filled on the next line, and must not run before that.
        auto* tabs = new TabStrip(parent, [command, id, self](int code) { command(id, code, *self); });
        *self = tabs;
        Tag(tabs, id, "TabStrip");
        return tabs;
    }
    case resources::ControlKind::Table: {
        auto self = std::make_shared<TableWidget*>(nullptr);
        auto* table = new TableWidget(parent, [command, id, self](int code) { command(id, code, *self); });
        *self = table;
        // The two titles come from the one text: "Name|Value" heads the columns Name and Value. A
        // missing part gives an empty title.
        const QStringList titles = text.split(QLatin1Char('|'));
        table->setHeaderLabels({titles.value(0), titles.value(1)});
        table->setColumnWidth(0, c.width / 2);
        // The second column takes the rest, so an odd width loses no pixel: 101 becomes 50 and 51.
        table->setColumnWidth(1, c.width - c.width / 2);
        Tag(table, id, "TableControl");
        return table;
    }
    case resources::ControlKind::TreeView: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        auto notify = events.notify;
        QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [notify, id, tree] {
            win::NMHDR header{platform::HandleOf(tree), static_cast<std::uintptr_t>(id), win::TVN_SELCHANGED};
            notify(&header);
        });
        Tag(tree, id, "SysTreeView32");
        return tree;
    }
    }
    // Reached only for a kind not handled above; CreateControls leaves such an entry out.
    return nullptr;
}

// Measures with the font of a widget, for path abbreviation.
class WidgetMeasure : public platform::TextMeasure {
public:
    explicit WidgetMeasure(const QFontMetrics& metrics) : m_metrics(metrics) {}
    int Width(std::string_view text) const override
    {
        return m_metrics.horizontalAdvance(platform::ToQString(text));
    }

private:
    // A reference, not a copy: the metrics have to outlive this object, as the local ones in
    // ShownText do.
    const QFontMetrics& m_metrics;
};

// Draws an item's tab-separated fields each from its tab stop, as a list box with tab
// stops does: at the stops given, else every `interval` dialog units; a field past the
// last given stop starts one space after the previous field. An item is as wide as its
// fields so laid out, so the list scrolls sideways only for text that is really there.
class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(QObject* parent, std::vector<int> stops, int interval)
        : QStyledItemDelegate(parent), m_stops(std::move(stops)), m_interval(interval)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // With the text taken out, the style draws the rest of the item, such as background and
        // selection; the fields are then drawn over it.
        plain.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &plain, widget);
        const QFontMetrics metrics(option.font);
        // The view goes on using this painter for other items, so the changed pen must not stay
        // behind.
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                               : option.palette.color(QPalette::Text));
        const QStringList fields = text.split(QLatin1Char('\t'));
        const std::vector<int> starts = FieldStarts(fields, metrics);
        for (int i = 0; i < fields.size(); ++i) {
            const int x = area.left() + starts[static_cast<std::size_t>(i)];
            // A field that starts beyond the right edge gets width 0 instead of a negative one.
            const QRect cell(x, area.top(), std::max(0, area.right() - x), area.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, fields[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        // Text without a tab is one field at 0, so the ordinary size already fits.
        if (!text.contains(QLatin1Char('\t')))
            return QStyledItemDelegate::sizeHint(option, index);
        // The size of the item with its fields side by side, widened to where the tab stops put them.
        const QFontMetrics metrics(option.font);
        const QStringList fields = text.split(QLatin1Char('\t'));
        // The text has a tab here, so there are at least two fields and back() is valid.
        const int laidOut = FieldStarts(fields, metrics).back() + metrics.horizontalAdvance(fields.back());
        // A space keeps the height of a line when every field is empty.
        plain.text = fields.join(QString());
        if (plain.text.isEmpty())
            plain.text = QStringLiteral(" ");
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &plain, QSize(), widget);
        // The style's size already counts margins and the joined text; only the gaps are added.
        // Fields 30 and 20 pixels wide, the second starting at 64, reach to 84; joined they take
        // 50, so the item grows by 34.
        size.setWidth(size.width() + std::max(0, laidOut - metrics.horizontalAdvance(plain.text)));
        return size;
    }

private:
    // Where each field starts, in pixels from the left of the item's text.
    std::vector<int> FieldStarts(const QStringList& fields, const QFontMetrics& metrics) const
    {
        // A horizontal dialog unit is a quarter of the average character width.
        const int averageWidth =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
        // `x` is the end of the text laid out so far. The first field starts at 0; field i belongs
        // to stop i - 1.
        std::vector<int> starts;
        int x = 0;
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                const std::size_t stop = static_cast<std::size_t>(i - 1);
                if (m_interval > 0) {
                    // The first stop of the interval's row past the text so far.
                    const int step = std::max(1, (m_interval * averageWidth + 2) / 4);
                    // With an interval of 32 units and an average width of 6 pixels the step is
                    // (192 + 2) / 4 = 48. Text ending at 47 is followed by a field at 48, text
                    // ending exactly at 48 by one at 96.
                    x = (x / step + 1) * step;
                } else {
                    // The + 2 rounds the division by 4 to the nearest pixel: a stop at 41 units
                    // with a width of 6 is 248 / 4 = 62.
                    const int at = stop < m_stops.size() ? (m_stops[stop] * averageWidth + 2) / 4 : x;
                    // Text that has run past its stop pushes the next field on: with the stop at
                    // 60, text ending at 70 and a space of 3 pixels, it starts at 73.
                    x = std::max(at, x + metrics.horizontalAdvance(QLatin1Char(' ')));
                }
            }
            starts.push_back(x);
            x += metrics.horizontalAdvance(fields[i]);
        }
        return starts;
    }

    std::vector<int> m_stops;
    // A positive interval takes precedence: m_stops is read only when this is 0 or less.
    int m_interval = 0;
};

}  // namespace

// The list owns the new delegate through its parent. Calling this again replaces the stops as a
// whole.
void SetListTabStops(QListWidget* list, std::vector<int> stops, int interval)
{
    QAbstractItemDelegate* previous = list->itemDelegate();
    list->setItemDelegate(new TabStopDelegate(list, std::move(stops), interval));
    // Qt does not delete a replaced delegate. Only one that belongs to this list is removed, and
    // only once control is back in the event loop, as it may still be in use.
    if (previous && previous->parent() == list)
        previous->deleteLater();
}

// Both a null widget and one that was never tagged answer -1.
int ControlId(const QWidget* widget)
{
    if (!widget)
        return -1;
    const QVariant id = widget->property(kIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

// Searches all levels below `root`, not `root` itself. The first match wins when an id occurs
// twice. Untagged children count as -1, so ask only for ids that controls can have.
QWidget* FindControl(const QWidget* root, int id)
{
    if (!root)
        return nullptr;
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children)
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

const char* ControlClassName(const QWidget* control)
{
    if (!control)
        return "";
    static const char* const kNames[] = {"Button",    "Edit",     "Static",         "ComboBox",
                                         "ListBox",   "SysListView32", "ScrollBar", "TabStrip",
                                         "msctls_updown32", "TableControl", "SysTreeView32"};
    const QByteArray kind = control->property(kKindProperty).toByteArray();
    // The answer is taken from the table because its strings live as long as the program, while
    // `kind` ends with this call.
    for (const char* name : kNames)
        if (kind == name)
            return name;
    return "";
}

// Null for anything but a combo box, and for a drop-down list, which has no edit field.
QWidget* ComboEditChild(QWidget* combo)
{
    auto* box = qobject_cast<QComboBox*>(combo);
    return box ? box->lineEdit() : nullptr;
}

QPoint KeptOnScreen(const QWidget* window, QPoint topLeft)
{
    // A window's position is that of its frame, which counts as part of it.
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // Before the window has a native handle the margins are empty, and the plain widget size is
    // used.
    const QRect wanted(topLeft, window->size().grownBy(frame));
    // One top corner on a screen is enough to count as visible; then the window is only shifted,
    // not centred.
    if (!QGuiApplication::screenAt(wanted.topLeft()) && !QGuiApplication::screenAt(wanted.topRight())) {
        // No top corner on any screen (a place kept from another screen set-up): the
        // middle of the work area of the main window's screen.
        const QWidget* main = platform::WidgetOf(platform::GetMainWindow());
        const QScreen* home = main && main->screen() ? main->screen() : QGuiApplication::primaryScreen();
        if (!home)
            return topLeft;
        const QRect area = home->availableGeometry();
        // An area 1000 wide starting at 0 puts a 600 wide window at 200. A window larger than the
        // area would come out negative; the maximum holds it at the left or top edge.
        return {std::max(area.left(), area.left() + (area.width() - wanted.width()) / 2),
                std::max(area.top(), area.top() + (area.height() - wanted.height()) / 2)};
    }
    const QScreen* screen = QGuiApplication::screenAt(wanted.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return topLeft;
    const QRect area = screen->availableGeometry();
    // right() is the last pixel inside, hence the + 1. On an area from 0 to 1919 a window 400 wide
    // asked for at 1700 moves to 1520. The outer maximum is applied last, so a window that is too
    // wide keeps its left side visible.
    const int x = std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - wanted.width()));
    const int y = std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - wanted.height()));
    return {x, y};
}

void ApplyDialogFont(QWidget* dialog)
{
    // Built once, on first use, and shared by all dialogs. Where the family is not installed, the
    // style hint steers Qt to a sans serif font.
    static const QFont font = [] {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSize(8);
        f.setStyleHint(QFont::SansSerif);
        return f;
    }();
    dialog->setFont(font);
}

// A radio button continues the group of the control just before it, unless it carries kGroup or
// that control is no radio button. The sequence radio, radio, label, radio thus gives two groups:
// the first two buttons, and the last one alone.
void JoinRadioGroup(QWidget* control, const resources::ControlTemplate& c, const QWidget* previous)
{
    if (c.kind != resources::ControlKind::Radio || !control)
        return;
    const QVariant previousGroup =
        previous && qobject_cast<const QRadioButton*>(previous) ? previous->property(kRadioGroupProperty) : QVariant();
    if (previousGroup.isValid() && (c.flags & resources::kGroup) == 0) {
        control->setProperty(kRadioGroupProperty, previousGroup);
        return;
    }
    // The counter runs on across dialogs, so two groups never share a number; it starts at 1,
    // which leaves 0 for no group.
    static int groups = 0;
    control->setProperty(kRadioGroupProperty, ++groups);
}

void PrepareFileDialog(QFileDialog& dialog)
{
    // The native dialog has no Qt widgets to adjust, so this has to come before the search for the
    // file list.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* details = dialog.findChild<QTreeView*>("treeView");
    // The list is found by the name Qt gives it internally; when there is none, the columns simply
    // stay as they are.
    if (!details)
        return;
    QHeaderView* header = details->header();
    // Starts at 1: the first column, the file name, keeps its own way of sizing.
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// Controls are made in template order, which is also Qt's default tab order. The parent owns them;
// the result only points to them and leaves out entries that gave no widget, so its indexes need
// not match the template's.
std::vector<QWidget*> CreateControls(QWidget* parent, const resources::DialogTemplate& dialogTemplate, int dx,
                                     int dy, bool hidden, const ControlEvents& events)
{
    std::vector<QWidget*> made;
    const QWidget* previous = nullptr;
    for (const resources::ControlTemplate& c : dialogTemplate.controls) {
        QWidget* control = MakeControl(parent, c, events);
        JoinRadioGroup(control, c, previous);
        // Set even when it is null, so that an entry without a widget ends a radio group as well.
        previous = control;
        if (!control)
            continue;
        control->setGeometry(c.x + dx, c.y + dy, c.width, c.height);
        control->setEnabled((c.flags & resources::kDisabled) == 0);
        // `hidden` outweighs the template: with it set, all controls start invisible, whatever
        // their own flag says.
        control->setVisible(!hidden && (c.flags & resources::kHidden) == 0);
        made.push_back(control);
    }
    return made;
}

// --- SpinButton ---

SpinButton::SpinButton(QWidget* parent, int id, std::function<void(win::NMHDR*)> notify)
    : QWidget(parent), m_notify(std::move(notify))
{
    Tag(this, id, "msctls_updown32");
}

// Reports the wish to change and leaves m_position alone: the receiver gets the present position
// and the step, and decides what follows.
void SpinButton::Click(int delta)
{
    win::NMUPDOWN change;
    change.hdr = {platform::HandleOf(this), static_cast<std::uintptr_t>(ControlId(this)), win::UDN_DELTAPOS};
    change.iPos = m_position;
    change.iDelta = delta;
    // Only the header's address is passed. For UDN_DELTAPOS the receiver casts it back to
    // NMUPDOWN, and it may do so only during the call.
    m_notify(&change.hdr);
}

void SpinButton::paintEvent(QPaintEvent*)
{
    // Two buttons, one above the other, each with its arrow, greyed when the control is disabled.
    QPainter painter(this);
    QStyle* look = style();
    const int half = height() / 2;
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    const std::array<QRect, 2> halves = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    const std::array<QStyle::PrimitiveElement, 2> arrows = {QStyle::PE_IndicatorArrowUp,
                                                            QStyle::PE_IndicatorArrowDown};
    for (std::size_t i = 0; i < halves.size(); ++i) {
        QStyleOptionButton button;
        // Takes over the widget's state, from which the style knows to grey a disabled button.
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= QStyle::State_Raised;
        look->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(2, 1, -2, -1);
        look->drawPrimitive(arrows[i], &arrow, &painter, this);
    }
}

void SpinButton::mousePressEvent(QMouseEvent* event)
{
    // The upper half counts up, the lower half down. The middle itself is down: at height 21 a
    // press at 10.5 gives -1.
    Click(event->position().y() < height() / 2.0 ? 1 : -1);
}

// --- StaticControl ---

void StaticControl::SetMode(Mode mode)
{
    m_mode = mode;
    update();
}

// The text as the current mode puts it into the present width; text() keeps the full string, so a
// wider control shows more again.
QString StaticControl::ShownText() const
{
    const QFontMetrics metrics(font());
    switch (m_mode) {
    case Mode::Plain:
        return text();
    case Mode::Ellipsis:
        return metrics.elidedText(text(), Qt::ElideRight, contentsRect().width());
    case Mode::Path: {
        // At most 259 bytes of the path go into the shortening.
        const std::string path = platform::FromQString(text()).substr(0, 259);
        const WidgetMeasure measure(metrics);
        // Measured with the control's own font, so that the result fits the width it is drawn in.
        const CString shown = AFilenameString(path.c_str()).AbbreviateToWidth(contentsRect().width(), measure);
        return platform::ToQString(shown.GetString());
    }
    }
    return text();
}

void StaticControl::paintEvent(QPaintEvent* event)
{
    // Plain text stays with QLabel, which can wrap it; the other modes are drawn below, on one
    // line.
    if (m_mode == Mode::Plain) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    painter.setPen(palette().windowText().color());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}

// --- TabStrip ---

TabStrip::TabStrip(QWidget* parent, std::function<void(int code)> notify) : QWidget(parent), m_notify(std::move(notify))
{
}

win::LRESULT TabStrip::SendMessage(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    // The signed cast lets a caller's -1 arrive as -1, which the range check then turns away.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const bool valid = index >= 0 && index < Count();
    switch (message) {
    case kGetCurrent:
        return m_current;
    case kSelect:
        // Selecting by message sends no notification, unlike UserSelect, so a handler may call it
        // without setting off another change. An unknown or disabled tab answers 0 and changes
        // nothing.
        if (!valid || !m_tabs[index].enabled)
            return 0;
        m_current = index;
        update();
        return 1;
    case kAppend:
        m_tabs.push_back({lParam ? reinterpret_cast<const char*>(lParam) : "", true});
        // The first tab added becomes the current one without a notification.
        if (m_current < 0)
            m_current = 0;
        update();
        return Count() - 1;
    case kIsEnabled:
        return valid && m_tabs[index].enabled ? 1 : 0;
    // Disabling the current tab leaves it current; it only cannot be chosen again once another one
    // is.
    case kEnable:
        if (valid)
            m_tabs[index].enabled = lParam != 0;
        update();
        return 0;
    default:
        return 0;
    }
}

void TabStrip::UserSelect(int index)
{
    // A click on the current tab ends here too, so the notifications come only for a real change.
    if (index < 0 || index >= Count() || index == m_current || !m_tabs[index].enabled)
        return;
    // Sent while m_current is still the old tab, so that a handler can save the page being left;
    // kChanged follows with the new one in place.
    m_notify(kChanging);
    m_current = index;
    update();
    m_notify(kChanged);
}

std::string TabStrip::TabText(int index) const
{
    return index >= 0 && index < Count() ? m_tabs[index].text : std::string();
}

int TabStrip::TabAt(int x) const
{
    if (m_tabs.empty() || width() <= 0)
        return -1;
    const int tabWidth = width() / Count();
    // The division leaves a rest at the right, which belongs to the last tab: with 3 tabs on 100
    // pixels each is 33 wide, and x = 99 gives 3, held to 2. With more tabs than pixels the width
    // is 0 and no tab is hit.
    return tabWidth > 0 ? std::min(x / tabWidth, Count() - 1) : -1;
}

void TabStrip::paintEvent(QPaintEvent*)
{
    if (m_tabs.empty())
        return;
    QPainter painter(this);
    // The same division as in TabAt, so a click lands on the tab that is drawn there.
    const int tabWidth = width() / Count();
    for (int i = 0; i < Count(); ++i) {
        const QRect box(i * tabWidth, 0, tabWidth - 1, height() - 1);
        painter.fillRect(box, i == m_current ? palette().base() : palette().button());
        painter.setPen(m_tabs[i].enabled ? palette().windowText().color() : palette().mid().color());
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignCenter, platform::ToQString(m_tabs[i].text));
    }
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    // TabAt may answer -1, which UserSelect ignores.
    UserSelect(TabAt(static_cast<int>(event->position().x())));
}

// --- DialogWindow ---

DialogWindow::DialogWindow(ADialog& dialog, QWidget* parent) : QDialog(parent), m_dialog(&dialog)
{
    // Set before any control exists, because a static control decides on word wrap by the line
    // height of the font it inherits.
    ApplyDialogFont(this);
}

void DialogWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window system's frame is known only now: a frame rectangle asked for before
    // takes its size and place, and the whole dialog stays on the screen.
    if (m_pendingFrame.isValid()) {
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        // The kept rectangle includes the frame, the widget's size does not: 300 by 200 with
        // margins of 4 at the sides and bottom and 30 on top leaves 292 by 166. A frame larger
        // than the rectangle gives 0, not a negative size.
        setFixedSize(m_pendingFrame.size().shrunkBy(frame).expandedTo(QSize(0, 0)));
        move(m_pendingFrame.topLeft());
        // Used up by the first show; later ones keep the size and place the window has by then.
        m_pendingFrame = QRect();
    }
    const QPoint kept = KeptOnScreen(this, pos());
    if (kept != pos())
        move(kept);
}

// Answers 0, the value for a message not handled, when there is no dialog, so the callers fall
// back to Qt's behaviour.
win::LRESULT DialogWindow::Send(unsigned message, win::WPARAM wParam, win::LPARAM lParam)
{
    return m_dialog ? m_dialog->WindowProc(message, wParam, lParam) : 0;
}

// The command goes out even when no control has the id, such as IDCANCEL in a dialog without a
// Cancel button.
void DialogWindow::SendCommand(int id)
{
    QWidget* control = FindControl(this, id);
    Send(win::WM_COMMAND, win::MakeWParam(id, win::BN_CLICKED),
                        reinterpret_cast<win::LPARAM>(platform::HandleOf(control)));
}

// A focused push button with a positive id wins, then the button marked as default in the
// template, then IDOK. Were several marked, the last one found would count.
void DialogWindow::PressEnter()
{
    int id = win::IDOK;
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && ControlId(focused) > 0) {
        id = ControlId(focused);
    } else {
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->property("tirvoDefault").toBool() && ControlId(button) > 0)
                id = ControlId(button);
    }
    SendCommand(id);
}

void DialogWindow::PressEscape()
{
    SendCommand(win::IDCANCEL);
}

// Escape and Enter end here as commands, and the rest goes to QWidget, passing over QDialog, which
// would act on these keys by itself.
void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        PressEscape();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressEnter();
        return;
    case Qt::Key_F1:
        // F1 with a modifier, or with no help installed, goes on as an ordinary key.
        if (event->modifiers() == Qt::NoModifier && m_dialog && ShowDialogHelp(m_dialog->GetHelpId()))
            return;
        QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // Qt must not close the window on its own; whether it goes is up to the dialog's answer to
    // WM_CLOSE or to the Cancel command.
    event->ignore();
    // Unhandled, closing the window is the Cancel command.
    if (Send(win::WM_CLOSE, 0, 0) == 0)
        PressEscape();
}

// Qt's own ways of rejecting a dialog end in the Cancel command as well; nothing is hidden or
// finished here.
void DialogWindow::reject()
{
    PressEscape();
}

void DialogWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        Send(win::WM_NCACTIVATE, isActiveWindow() ? 1 : 0, 0);
    // Putting a state back raises this same event again; the flag keeps that one from being sent
    // to the dialog as a new command.
    if (event->type() == QEvent::WindowStateChange && !m_puttingStateBack)
        OnWindowStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState());
    QDialog::changeEvent(event);
}

void DialogWindow::OnWindowStateChange(Qt::WindowStates old)
{
    constexpr Qt::WindowStates kMinMax = Qt::WindowMinimized | Qt::WindowMaximized;
    const Qt::WindowStates now = windowState();
    unsigned command = 0;
    // Only a flag that was just gained counts, and minimizing is looked at first: a maximized
    // window being minimized carries both flags and sends SC_MINIMIZE.
    if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
        command = win::SC_MINIMIZE;
    else if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
        command = win::SC_MAXIMIZE;
    else if (!(now & kMinMax) && (old & kMinMax))
        command = win::SC_RESTORE;
    // 0 means the dialog did not take the command, and the change Qt has already made stands.
    if (command == 0 || Send(win::WM_SYSCOMMAND, command, 0) == 0)
        return;
    // The dialog did its own thing: the window stays as it was.
    m_puttingStateBack = true;
    setWindowState(old);
    m_puttingStateBack = false;
}

void DialogWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Sent after Qt has handled the new size, so a dialog that moves its controls reads current
    // values. The size is that of the inside, without the frame.
    Send(win::WM_SIZE, 0, static_cast<win::LPARAM>(win::MakeWParam(width(), height())));
}

namespace {

// Packs the point as Win32 mouse messages carry it, x in the low word and y in the high word,
// relative to this window.
win::LPARAM PointParam(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return static_cast<win::LPARAM>(win::MakeWParam(p.x(), p.y()));
}

}  // namespace

void DialogWindow::mousePressEvent(QMouseEvent* event)
{
    // Any button other than the right one is reported as the left; the three handlers for press,
    // release and double click share this rule.
    const unsigned message = event->button() == Qt::RightButton ? win::WM_RBUTTONDOWN : win::WM_LBUTTONDOWN;
    if (Send(message, 0, PointParam(event)) == 0)
        QDialog::mousePressEvent(event);
}

void DialogWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const unsigned message = event->button() == Qt::RightButton ? win::WM_RBUTTONUP : win::WM_LBUTTONUP;
    if (Send(message, 0, PointParam(event)) == 0)
        QDialog::mouseReleaseEvent(event);
}

void DialogWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so a double click reaches the dialog as down,
    // up, double click, up.
    const unsigned message = event->button() == Qt::RightButton ? win::WM_RBUTTONDBLCLK : win::WM_LBUTTONDBLCLK;
    if (Send(message, 0, PointParam(event)) == 0)
        QDialog::mouseDoubleClickEvent(event);
}

void DialogWindow::mouseMoveEvent(QMouseEvent* event)
{
    // Without mouse tracking Qt delivers moves only while a button is held down.
    if (Send(win::WM_MOUSEMOVE, 0, PointParam(event)) == 0)
        QDialog::mouseMoveEvent(event);
}

void DialogWindow::paintEvent(QPaintEvent* event)
{
    // A dialog that answers WM_PAINT with something other than 0 has done all the drawing, and
    // Qt's is left out.
    if (Send(win::WM_PAINT, 0, 0) == 0)
        QDialog::paintEvent(event);
}

// Works only for controls on which this window is installed as event filter. The text is asked for
// each time a tip is due, so it can follow the dialog's state.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* control = qobject_cast<QWidget*>(watched);
        ToolTipRequest request;
        request.controlId = ControlId(control);
        request.byWindow = true;
        win::LRESULT result = 0;
        // Both the handler's answer and some text are needed; otherwise the tip is emptied, so
        // that one from an earlier request does not show again.
        if (m_dialog && m_dialog->OnNeedToolTipText(&request, &result) && !request.text.empty())
            control->setToolTip(platform::ToQString(request.text));
        else
            control->setToolTip(QString());
        // The event goes on to the control, which then shows the tip just set.
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace framework
