/*
 * Shows progress as a percentage bar inside a cancel dialog, and adapts that dialog to the
 * countdown interface of the event recorder. A new value is stored, turned into a percentage and,
 * when that has grown, leads to an update of the bar control. The paint event that follows is
 * caught by the filter installed in OnInit and ends in PaintBar, which works the percentage out
 * again from the stored value and total, so a paint for any other reason also shows the current
 * state.
 */
#include "cmn/framework/PercentCancelDlg.h"

#include "cmn/framework/EventRecordMgr.h"
#include "gen/GenAssert.h"

#include <QColor>
#include <QEvent>
#include <QObject>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

// Paints the bar over the bar control's own painting.
class BarPainter : public QObject {
public:
    explicit BarPainter(PercentCancelDlg& dialog) : m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            m_dialog.PaintBar();
            // Returning true stops the event here, so the control's own paint does not run after
            // the bar and cover it.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PercentCancelDlg& m_dialog;
};

}  // namespace

PercentCancelDlg::PercentCancelDlg(platform::WindowHandle parent, const char* title, const char* message,
                                   int currentValue, int totalValue, bool createNow, bool showCancel)
    : CancelDlg(parent, title, message, false, showCancel, kTemplate), current(currentValue), total(totalValue)
{
    if (createNow)
        GEN_CHECK(CreateModeless(false));
    SetCurrentValue(currentValue);
}

PercentCancelDlg::~PercentCancelDlg()
{
    // The filter holds a reference to this dialog, so it comes off the control while the dialog's
    // members still exist.
    if (QWidget* bar = GetControl(kBarControl); bar && painter)
        bar->removeEventFilter(painter.get());
}

int PercentCancelDlg::PercentOf(int value, int totalValue)
{
    if (totalValue == 0)
        return 100;
    // Working in double keeps value x 100 from overflowing an int; 1 of 3 gives 33.3 and shows 33.
    const double percent = static_cast<double>(value) * 100.0 / static_cast<double>(totalValue);
    if (percent >= 100.0)
        return 100;
    return static_cast<int>(percent);
}

PercentCancelDlg::BarPaint PercentCancelDlg::ComputeBarPaint(int percent, int barWidth)
{
    BarPaint paint;
    paint.percent = percent;
    char text[16];
    std::snprintf(text, sizeof text, "%3d%%", percent);
    paint.text = text;
    // The product is taken in long long so that a wide bar cannot overflow an int; width 200 at 45
    // percent gives 90.
    paint.filledRight = static_cast<int>(static_cast<long long>(barWidth) * percent / 100);
    return paint;
}

bool PercentCancelDlg::OnInit()
{
    const bool result = CancelDlg::OnInit();
    if (QWidget* bar = GetControl(kBarControl)) {
        painter = std::make_unique<BarPainter>(*this);
        bar->installEventFilter(painter.get());
    }
    return result;
}

void PercentCancelDlg::SetCurrentValue(int value)
{
    current = value;
    if (total == 0)
        return;
    const int percent = PercentOf(value, total);
    // A percentage that falls or stays asks for no repaint and leaves lastPercent alone: after 60,
    // a value at 40 waits in current until some other paint, and the next request comes at 61.
    if (percent - lastPercent >= kStep) {
        RepaintBar();
        lastPercent = percent;
    }
}

void PercentCancelDlg::SetMessageIdAndPercent(int stringId, int value)
{
    SetMessageId(stringId);
    SetCurrentValue(value);
}

void PercentCancelDlg::SetMessageAndPercent(const char* text, int value)
{
    SetMessage(text);
    SetCurrentValue(value);
}

void PercentCancelDlg::RepaintBar()
{
    ++repaints;
    if (QWidget* bar = GetControl(kBarControl))
        bar->update();
}

void PercentCancelDlg::PaintBar()
{
    QWidget* bar = GetControl(kBarControl);
    if (!bar)
        return;
    const QRect area = bar->rect();
    const BarPaint paint = ComputeBarPaint(PercentOf(current, total), area.width());
    const QColor colour(static_cast<int>(barColour & 0xFF), static_cast<int>((barColour >> 8) & 0xFF),
                        static_cast<int>((barColour >> 16) & 0xFF));
    QPainter painter(bar);
    painter.setPen(colour);
    // drawRect paints one pixel beyond the given width and height, so the frame is drawn one
    // smaller to stay inside the control.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    // With width 200 at 45 percent the filled part covers x 1 to 89 and the rest x 90 to 198,
    // which leaves the frame at 0 and 199 uncovered.
    const QRect filled(area.left() + 1, area.top() + 1, paint.filledRight - 1, area.height() - 2);
    const QRect rest(area.left() + paint.filledRight, area.top() + 1, area.right() - paint.filledRight,
                     area.height() - 2);
    // The text reads inverted where the bar has passed.
    const QString text = QString::fromLatin1(paint.text.c_str());
    painter.save();
    // The same centred text is drawn twice, each time clipped to one part, so a digit that
    // straddles the edge changes colour exactly there.
    painter.setClipRect(filled);
    painter.fillRect(filled, colour);
    painter.setPen(Qt::white);
    painter.drawText(area, Qt::AlignCenter, text);
    painter.restore();
    painter.setClipRect(rest);
    painter.fillRect(rest, Qt::white);
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignCenter, text);
}

namespace framework {

namespace {

class PercentDelayDialog : public DelayCountdownDialog {
public:
    PercentDelayDialog(platform::WindowHandle parent, const std::string& title, const std::string& message,
                       int maximum, const std::string& cancelText)
        : m_dialog(parent, title.c_str(), message.c_str(), 0, 100, true, true)
    {
        m_dialog.SetTotal(maximum);
        if (!cancelText.empty())
            m_dialog.SetItemText(win::IDCANCEL, cancelText.c_str());
    }
    void SetMessage(const std::string& text) override
    {
        // Passing the present value back leaves the progress as it is while the text changes.
        m_dialog.SetMessageAndPercent(text.c_str(), m_dialog.GetCurrentValue());
    }
    void SetPosition(int position) override { m_dialog.SetCurrentValue(position); }
    bool PollCancel() override
    {
        m_dialog.PollCancel();
        return m_dialog.IsCancelled();
    }
    void End(int) override { m_dialog.DestroyModeless(); }

private:
    PercentCancelDlg m_dialog;
};

}  // namespace

std::unique_ptr<DelayCountdownDialog> MakePercentDelayDialog(platform::WindowHandle parent, const std::string& title,
                                                             const std::string& message, int maximum,
                                                             const std::string& cancelText)
{
    return std::make_unique<PercentDelayDialog>(parent, title, message, maximum, cancelText);
}

}  // namespace framework
