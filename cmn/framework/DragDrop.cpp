#include "cmn/framework/DragDrop.h"

#include <QByteArray>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

namespace framework {

namespace {

DragRunner& Runner()
{
    static DragRunner runner;
    return runner;
}

}  // namespace

DragRunner SetDragRunner(DragRunner runner)
{
    DragRunner previous = std::move(Runner());
    Runner() = std::move(runner);
    return previous;
}

int RunDrag(QWidget* source, const char* format, const std::string& bytes, int allowedEffects)
{
    if (!format)
        return kDropEffectNone;
    if (Runner())
        return Runner()(format, bytes, allowedEffects);
    if (!source)
        return kDropEffectNone;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QDrag drag(source);
    drag.setMimeData(data);
    Qt::DropActions actions;
    if (allowedEffects & kDropEffectCopy)
        actions |= Qt::CopyAction;
    if (allowedEffects & kDropEffectMove)
        actions |= Qt::MoveAction;
    switch (drag.exec(actions)) {
    case Qt::CopyAction: return kDropEffectCopy;
    case Qt::MoveAction: return kDropEffectMove;
    default: return kDropEffectNone;
    }
}

}  // namespace framework
