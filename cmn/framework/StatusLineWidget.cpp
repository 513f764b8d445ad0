/*
 * Builds a row of edit fields, combos, buttons and indicators with a message line beneath, and
 * passes traffic both ways between these widgets and the status line's logic. User actions come in
 * as Qt signals or through the event filter and go to `statusLine`, which is tested for null
 * first, so the bar also works with no logic attached. The logic addresses a widget by its id: the
 * lookup goes through `controls`, and a cast then picks the treatment for that kind of widget. An
 * unknown id, or one of an unsuitable kind, is ignored or answered with an empty, zero or false
 * result.
 */
#include "cmn/framework/StatusLineWidget.h"

#include "platform/CodePage.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace {

// The lowest byte is red and the third is blue, the reverse of the usual RRGGBB order: 0x00804020
// gives red 32, green 64, blue 128. The top byte is dropped.
QColor ToColour(std::uint32_t colourRef)
{
    return QColor(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF);
}

// A filled indicator: the colour over the client rectangle shrunk by a pixel a side.
class Indicator : public QWidget {
public:
    explicit Indicator(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }
    void SetColour(const QColor& c)
    {
        // Storing the colour draws nothing by itself; `update()` queues the paint event that fills
        // the square with it.
        colour = c;
        update();
    }
    QColor Colour() const { return colour; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(1, 1, -1, -1), colour);
    }

private:
    QColor colour = Qt::white;
};

// A combo that tells when its list drops down and when it closes without a choice.
class GridCombo : public QComboBox {
public:
    // `dropDown` runs before the list opens, so the owner can still fill it; `chosen` gets the
    // index picked, or -1 when the list closes with no choice recorded.
    GridCombo(QWidget* parent, std::function<void()> dropDown, std::function<void(int)> chosen)
        : QComboBox(parent), dropDown(std::move(dropDown)), chosen(std::move(chosen))
    {
        // The user may type a grid that is not in the list. With NoInsert, pressing Enter leaves
        // the typed text in the field and does not add it as an item.
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        // Wide enough for a length in millimetres with five decimals and its unit,
        // whatever the combo held when first shown.
        setMinimumContentsLength(kShownCharacters);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        connect(this, &QComboBox::activated, this, [this](int index) {
            picked = true;
            this->chosen(index);
        });
    }
    static constexpr int kShownCharacters = 11;

    void showPopup() override
    {
        // The flag must be cleared before the list shows, since `hidePopup` reads it to tell a
        // plain close from one after a choice.
        picked = false;
        dropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        // Setting the flag before the call makes -1 go out once per opening, even if `hidePopup`
        // is called again. The flag also starts as true, so hiding a list that was not opened
        // reports nothing.
        if (!picked) {
            picked = true;
            chosen(-1);
        }
    }

private:
    std::function<void()> dropDown;
    std::function<void(int)> chosen;
    bool picked = true;
};

// The message field. A text wider than the field (a long one, or a frame made narrow) ends
// in an ellipsis, and the whole text is the field's tip.
class MessageLabel : public QLabel {
public:
    // A label normally demands room for its whole text. A minimum of one pixel lets the layout
    // squeeze it, and `Fit` then shortens what is shown.
    explicit MessageLabel(QWidget* parent) : QLabel(parent) { setMinimumWidth(1); }
    void SetWholeText(const QString& text)
    {
        // The full text is kept apart from the label's own, which may hold the shortened form.
        // Each later resize starts again from it, so a widened field gets its words back.
        whole = text;
        Fit();
    }
    const QString& WholeText() const { return whole; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        Fit();
    }

private:
    void Fit()
    {
        const QString shown = fontMetrics().elidedText(whole, Qt::ElideRight, contentsRect().width());
        setText(shown);
        setToolTip(shown == whole ? QString() : whole);
    }

    QString whole;
};

// Widens an edit field, or a combo box whose edit field, would cut `text` off (a grid in
// millimetres is longer than the box's first contents). It never narrows, so the row does
// not jump. A position field is as wide as a coordinate needs and no wider, so that the
// row of fields fits the frame's first width.
void WidenToShow(QWidget* control, const QString& text)
{
    // A few pixels for the edit field's cursor and margins.
    const QSize contents(control->fontMetrics().horizontalAdvance(text) + 8, control->fontMetrics().height());
    // For a combo the style adds the arrow and frame to the width of the text, so the combo needs
    // its own option type. It gets a minimum width and may still grow, while a plain edit field
    // below is fixed at the width needed.
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = true;
        const int needed = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
        if (combo->minimumWidth() < needed)
            combo->setMinimumWidth(needed);
        return;
    }
    QStyleOptionFrame option;
    option.initFrom(control);
    const int needed = control->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, control).width();
    if (control->minimumWidth() < needed)
        control->setFixedWidth(needed);
}

}  // namespace

StatusLineWidget::StatusLineWidget(QWidget* parent) : QWidget(parent)
{
    // The fields in a row, and under them the message with the bar's whole width: at the
    // frame's first width the fields leave a message of a sentence too little room beside
    // them.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(2, 2, 2, 2);
    rows->setSpacing(2);
    fields = new QHBoxLayout;
    rows->addLayout(fields);
    // Shared by the position fields and, further down, by the edit fields of the two grid combos.
    // It does not say which field Enter was pressed in.
    auto enter = [this] {
        if (statusLine)
            statusLine->OnEnter();
    };
    for (const int id : {StatusLine::kCursorX, StatusLine::kCursorY}) {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(StatusLine::kMaxTypedText);
        connect(edit, &QLineEdit::returnPressed, this, enter);
        // Sizes the field for a sample coordinate at once, so it does not jump when the first real
        // position arrives.
        WidenToShow(edit, QStringLiteral("-9999.99"));
        Add(id, edit);
    }
    auto* toggle = new QPushButton(this);
    connect(toggle, &QPushButton::clicked, this, [this] {
        if (statusLine)
            statusLine->OnGridToggle();
    });
    Add(StatusLine::kGridToggle, toggle);
    Add(StatusLine::kGridCombo, new GridCombo(
                                    this, [this] { if (statusLine) statusLine->OnGridComboDropDown(); },
                                    [this](int index) { if (statusLine) statusLine->OnGridComboSelect(index); }));
    auto* frameButton = new QPushButton(this);
    connect(frameButton, &QPushButton::clicked, this, [this] {
        if (statusLine)
            statusLine->OnFrameButton();
    });
    Add(StatusLine::kFrameButton, frameButton);
    auto* hook = new QComboBox(this);
    connect(hook, &QComboBox::activated, this, [this](int index) {
        if (statusLine)
            statusLine->OnHookComboSelected(index);
    });
    Add(StatusLine::kHookCombo, hook);
    spin = new QSpinBox(this);
    spin->setRange(-10, 10);
    spin->setValue(0);
    // The spin box serves as a pair of step buttons: an arrow press moves it from 0 to 1 or -1,
    // the step is reported, and the value goes back to 0 so that the next press is again a change.
    // Without the blocker the return to 0 would enter this handler a second time.
    connect(spin, &QSpinBox::valueChanged, this, [this](int value) {
        if (value == 0)
            return;
        if (statusLine)
            statusLine->OnSpin(value);
        // The position never changes.
        const QSignalBlocker blocker(spin);
        spin->setValue(0);
    });
    Add(StatusLine::kSpin, spin);
    Add(StatusLine::kEnvironmentGridCombo,
        new GridCombo(
            this, [this] { if (statusLine) statusLine->OnEnvironmentGridComboDropDown(); },
            [this](int index) { if (statusLine) statusLine->OnEnvironmentGridSelected(index); }));
    // The stretch takes up the spare width, so the fields added after it sit at the right end of
    // the row.
    fields->addStretch(1);
    Add(StatusLine::kHookControl, new QLabel(this));
    Add(StatusLine::kRecorderIndicator, new Indicator(this));
    Add(StatusLine::kGridIndicator, new Indicator(this));
    // This has to follow the adding of both combos, as the result of `Combo` is used unchecked.
    // They are editable, so `lineEdit()` exists; the hook combo has none and is left out.
    for (const int id : {StatusLine::kGridCombo, StatusLine::kEnvironmentGridCombo})
        connect(Combo(id)->lineEdit(), &QLineEdit::returnPressed, this, enter);
    // A message wider than the frame is cut rather than widening the frame.
    Add(StatusLine::kMessage, new MessageLabel(this), rows);
}

// The controls are children of this widget and are deleted by Qt with it; the map holds plain
// pointers and owns nothing.
StatusLineWidget::~StatusLineWidget() = default;

// Registers the control under its id, which is how the other methods find it, and watches its
// events for `eventFilter`. `fields` must exist before the first call without a row. Adding a
// second control under the same id would replace the first in the map but leave it in the layout.
void StatusLineWidget::Add(int id, QWidget* control, QBoxLayout* row)
{
    controls[id] = control;
    control->installEventFilter(this);
    (row ? row : fields)->addWidget(control);
}

QWidget* StatusLineWidget::Control(int id) const
{
    const auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

QComboBox* StatusLineWidget::Combo(int id) const
{
    return qobject_cast<QComboBox*>(Control(id));
}

std::string StatusLineWidget::GetText(int id)
{
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return platform::FromQString(edit->text());
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return platform::FromQString(combo->currentText());
    if (auto* button = qobject_cast<QPushButton*>(control))
        return platform::FromQString(button->text());
    // This test must come before the one for QLabel, which would match too and return the text cut
    // with an ellipsis. It is a dynamic_cast because MessageLabel has no Q_OBJECT macro, which
    // qobject_cast requires.
    if (auto* message = dynamic_cast<MessageLabel*>(control))
        return platform::FromQString(message->WholeText());
    if (auto* label = qobject_cast<QLabel*>(control))
        return platform::FromQString(label->text());
    return std::string();
}

// Qt clears an edit field's modified mark on `setText`, so a text set here does not count as typed
// by the user. A combo without an edit field matches no branch and stays as it is.
void StatusLineWidget::SetText(int id, const std::string& text)
{
    QWidget* control = Control(id);
    const QString shown = platform::ToQString(text);
    // The position changes with every move of the mouse: a field is measured again only
    // for a text longer than any it has shown.
    auto widen = [&] {
        // A new id starts at 0. After a text of 8 characters, one of 5 returns here without being
        // measured, while one of 9 is measured and may widen the field.
        qsizetype& longest = longestShown[id];
        if (shown.size() <= longest)
            return;
        longest = shown.size();
        WidenToShow(control, shown);
    };
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(shown);
        widen();
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->setText(shown);
        widen();
    } else if (auto* button = qobject_cast<QPushButton*>(control))
        button->setText(shown);
    else if (auto* message = dynamic_cast<MessageLabel*>(control))
        message->SetWholeText(shown);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(shown);
}

bool StatusLineWidget::IsModified(int id)
{
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->isModified();
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        return combo->lineEdit()->isModified();
    return false;
}

void StatusLineWidget::SetModified(int id, bool modified)
{
    QWidget* control = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setModified(modified);
    else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setModified(modified);
}

bool StatusLineWidget::HasEditField(int id)
{
    QComboBox* combo = Combo(id);
    return combo && combo->lineEdit();
}

// The result says whether the control exists, not whether its state changed.
bool StatusLineWidget::Enable(int id, bool enable)
{
    QWidget* control = Control(id);
    if (!control)
        return false;
    control->setEnabled(enable);
    return true;
}

bool StatusLineWidget::FocusInBar()
{
    // `isAncestorOf` leaves out the bar itself and widgets in other windows, so focus there gives
    // false.
    QWidget* focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus);
}

bool StatusLineWidget::HasFocus(int id)
{
    QWidget* control = Control(id);
    QWidget* focus = QApplication::focusWidget();
    // A compound control may have the focus on an inner widget, so the control's descendants count
    // as the control.
    return control && focus && (focus == control || control->isAncestorOf(focus));
}

void StatusLineWidget::FocusAndSelectAll(int id)
{
    // Works for plain edit fields; for a combo the cast gives null and nothing happens.
    if (auto* edit = qobject_cast<QLineEdit*>(Control(id))) {
        edit->selectAll();
        edit->setFocus();
    }
}

void StatusLineWidget::ComboReset(int id)
{
    if (QComboBox* combo = Combo(id)) {
        // `clear()` also empties the edit field, so the text is saved first and put back. The
        // blocker keeps the combo from signalling a change that the user did not make.
        const QString text = combo->currentText();
        const QSignalBlocker blocker(combo);
        combo->clear();
        if (combo->lineEdit())
            combo->lineEdit()->setText(text);
    }
}

void StatusLineWidget::ComboInsert(int id, int index, const std::string& text)
{
    if (QComboBox* combo = Combo(id)) {
        // Inserting into an empty combo makes the new item current, which would overwrite what the
        // edit field shows. The text is therefore saved and restored around the insertion.
        const QString shown = combo->currentText();
        const QSignalBlocker blocker(combo);
        combo->insertItem(index, platform::ToQString(text));
        if (combo->lineEdit())
            combo->lineEdit()->setText(shown);
    }
}

int StatusLineWidget::ComboCount(int id)
{
    QComboBox* combo = Combo(id);
    return combo ? combo->count() : 0;
}

std::string StatusLineWidget::ComboItem(int id, int index)
{
    QComboBox* combo = Combo(id);
    // An index outside the list gives an empty text, the same answer as for a missing combo.
    return combo ? platform::FromQString(combo->itemText(index)) : std::string();
}

void StatusLineWidget::ComboSelect(int id, int index)
{
    if (QComboBox* combo = Combo(id)) {
        const QSignalBlocker blocker(combo);
        // Selecting an item writes its text into the edit field and so clears the modified mark.
        // The mark is saved before and restored after, so selecting from code does not change
        // whether the field counts as edited.
        const bool modified = combo->lineEdit() && combo->lineEdit()->isModified();
        combo->setCurrentIndex(index);
        if (combo->lineEdit())
            combo->lineEdit()->setModified(modified);
    }
}

void StatusLineWidget::PaintIndicator(int id, std::uint32_t colour)
{
    if (auto* indicator = dynamic_cast<Indicator*>(Control(id)))
        indicator->SetColour(ToColour(colour));
}

void StatusLineWidget::Invalidate(int id)
{
    if (QWidget* control = Control(id))
        control->update();
}

bool StatusLineWidget::eventFilter(QObject* watched, QEvent* event)
{
    // `Add` installs this filter on each control, so Escape works from whichever one has the
    // focus. Returning true consumes the key; the control does not see it.
    if (statusLine && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        statusLine->OnEscape();
        return true;
    }
    // These two events are reported and then passed on, so the control still handles them. A
    // QLabel has no clicked signal, which is why the hook control's click is read from the mouse
    // release.
    if (statusLine && watched == Control(StatusLine::kHookCombo) && event->type() == QEvent::FocusIn)
        statusLine->OnHookComboFocusGained();
    if (statusLine && watched == Control(StatusLine::kHookControl) && event->type() == QEvent::MouseButtonRelease)
        statusLine->OnHookControlClicked();
    return QWidget::eventFilter(watched, event);
}

void StatusLineWidget::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (statusLine)
        statusLine->OnPaint();
}
