/*
 * Keeps the widget in a QPointer, which Qt clears when the widget is destroyed.
 */
#include "cmn/framework/WidgetRef.h"

#include <QPointer>
#include <QWidget>

namespace framework {

struct WidgetRef::Guard {
    QPointer<QWidget> widget;
};

WidgetRef::WidgetRef() : guard(std::make_unique<Guard>()) {}
// Frees the guard, not the widget.
WidgetRef::~WidgetRef() = default;

void WidgetRef::Reset(QWidget* widget)
{
    guard->widget = widget;
}

QWidget* WidgetRef::Get() const
{
    return guard->widget.data();
}

}  // namespace framework
