// The program's entry hands the application object nothing from its
// command line: started with Qt's own window options, the main window
// opens as always. Exits 0 when it did.

#include "Project1.h"
#include "Unit1.h"

#include <QTextStream>
#include <QTimer>
#include <QWindow>

namespace {

QStringList faults;
bool mainWindowSeen = false;

void Expect(bool holds, const QString& fault)
{
    if (!holds)
        faults.append(fault);
}

// Looks at the main window once it is shown, then closes it.
void WatchForTheMainWindow()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* main = dynamic_cast<TMain*>(window);
            if (main == nullptr || !main->isVisible())
                continue;
            poll->stop();
            mainWindowSeen = true;
            // Qt applies its options to the first window's window-system side.
            const QWindow* shown = main->windowHandle();
            Expect(shown->title() == u"Quillon " VARNOLT_VERSION, QStringLiteral("caption %1").arg(shown->title()));
            Expect(shown->framePosition() == QPoint(282, 115) && shown->size() == QSize(194, 86),
                   QStringLiteral("at %1,%2, %3x%4")
                       .arg(shown->framePosition().x()).arg(shown->framePosition().y())
                       .arg(shown->width()).arg(shown->height()));
            Expect(main->layoutDirection() == Qt::LeftToRight && !QGuiApplication::isRightToLeft(),
                   QStringLiteral("mirrored"));
            main->close();
        }
    });
    poll->start(10);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForTheMainWindow)

int main(int, char* argv[])
{
    char reverse[] = "-reverse";
    char titleOption[] = "-qwindowtitle";
    char title[] = "X";
    char geometryOption[] = "-qwindowgeometry";
    char geometry[] = "300x200+5+5";
    char* arguments[] = {argv[0], reverse, titleOption, title, geometryOption, geometry, nullptr};

    const int status = RunProgram(6, arguments);
    Expect(mainWindowSeen, QStringLiteral("the main window was never shown"));
    Expect(status == 0, QStringLiteral("exit status %1").arg(status));
    QTextStream err(stderr);
    for (const QString& fault : faults)
        err << "started with Qt's window options: " << fault << '\n';
    return faults.isEmpty() ? 0 : 1;
}
