#include "platform/Process.h"

#include <QCoreApplication>
#include <QTimer>

// The reaping of started programs in the toolkit's event loop. Every program that links the
// toolkit's side of the platform links this file whole, so it is set before main runs.
namespace platform {
namespace {

class QtReapTimer : public ReapTimer {
public:
    QtReapTimer() { SetReapTimer(this); }
    ~QtReapTimer() override { SetReapTimer(nullptr); }

    void Start() override
    {
        if (QTimer* timer = Timer(); timer != nullptr && !timer->isActive())
            timer->start();
    }

    void Stop() override
    {
        if (QTimer* timer = Timer())
            timer->stop();
    }

private:
    // The timer of the application's event loop; none without an application.
    QTimer* Timer()
    {
        if (m_timer == nullptr && QCoreApplication::instance() != nullptr) {
            m_timer = new QTimer(QCoreApplication::instance());
            m_timer->setInterval(kReapInterval);
            // The reaping is posted, not done in the timer's own call: a timer is not fired again
            // while its call runs, so a told caller's modal loop (a message box about the end)
            // would leave every program that ends under it unreaped and untold until it closes.
            QObject::connect(m_timer, &QTimer::timeout, [] {
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] { ReapFinishedPrograms(); },
                                          Qt::QueuedConnection);
            });
            QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [this] { m_timer = nullptr; });
        }
        return m_timer;
    }

    QTimer* m_timer = nullptr;
};

QtReapTimer g_qtReapTimer;

}  // namespace
}  // namespace platform
