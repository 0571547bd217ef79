// The program as its entry starts it: the application object with its
// guard, icon and font substitutions, then the main window, shown and run
// under ExecProgram. Quits once the main window has been drawn. Exits 0
// only when it was.

#include "FirstPaint.h"
#include "Project1.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    // On the application, since ExecProgram makes the main window itself.
    QuitAfterFirstPaint watcher([](QObject* object) { return dynamic_cast<TMain*>(object) != nullptr; });
    application.installEventFilter(&watcher);
    ExecProgram();
    return watcher.Painted() ? 0 : 1;
}
