#pragma once

#include <memory>

class QWidget;

namespace framework {

// A window that its parent may delete first: it reads null once the window is gone.
// Headers that hold one need no Qt header, so the code above the framework that includes
// them keeps its own names (Qt's keyword macros among them) free.
class WidgetRef {
public:
    WidgetRef();
    ~WidgetRef();
    WidgetRef(const WidgetRef&) = delete;
    WidgetRef& operator=(const WidgetRef&) = delete;

    void Reset(QWidget* widget);
    QWidget* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    // The window as its own class; only where that class is complete.
    template <class T>
    T* As() const
    {
        return static_cast<T*>(Get());
    }

private:
    struct Guard;
    std::unique_ptr<Guard> guard;
};

}  // namespace framework
