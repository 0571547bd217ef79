#pragma once

// Ends a start-up run once the main window has been drawn for the first
// time. Both start-up programs use it alike, so whatever it costs is the
// same on both sides of the ratio.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

class QuitAfterFirstPaint : public QObject {
public:
    // isMainWindow picks the main window out of everything that is painted.
    explicit QuitAfterFirstPaint(std::function<bool(QObject*)> isMainWindow)
        : isMainWindow(std::move(isMainWindow))
    {
        // A window that is never drawn must not hang the benchmark.
        QTimer::singleShot(30'000, this, [] { QCoreApplication::exit(3); });
    }

    bool Painted() const { return painted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && isMainWindow(watched)) {
            painted = true;
            // The window is painted first, then its controls, then the
            // picture goes to the screen, all in one pass; a zero timer
            // fires only after that pass is over.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    std::function<bool(QObject*)> isMainWindow;
    bool painted = false;
};
