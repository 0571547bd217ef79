#pragma once

// Shared pieces of the widget tests: a main that runs them under the
// program's own application object, a watcher that closes modal boxes the
// way a user would and remembers what they showed, and small helpers to
// reach controls and drive them from the keyboard.

#include "Project1.h"
#include "core/Generation.h"
#include "tests/support/GenerationFixtures.h"

#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <functional>

class QComboBox;

// The program's TApplication, not a plain QApplication, so that the guard
// in notify() and the font substitutions are in place as in real use.
#define VARNOLT_WIDGET_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char* argv[])                                                            \
    {                                                                                           \
        TApplication application(argc, argv);                                                   \
        TestObject test;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                              \
        return QTest::qExec(&test, argc, argv);                                                 \
    }

namespace testing_ui {

// A control of a window by its object name. A missing one means the form
// changed under the tests, so there is no point in going on.
template <typename Control>
Control* Child(const QObject* window, const char* name)
{
    auto* control = window->findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr)
        qFatal("no control named %s", name);
    return control;
}

// Where a window's outer frame belongs when it is centred on the screen,
// never above or left of the screen's corner.
QPoint CentredTopLeft(const QRect& screen, const QSize& outer);

// Puts the keyboard focus on a control as a click on it would, bringing
// its window to the front first. The offscreen platform has no window
// manager to hand activation back to the main window after a modal box
// closes, so this is done here whenever it is needed.
bool FocusOn(QWidget* control, Qt::FocusReason reason = Qt::MouseFocusReason);

// Keys go where a user's keys go: to the widget that has the focus.
QWidget* FocusWidgetOrFail();
void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// ASCII characters come as key strokes, "\b" among them as Backspace;
// Chinese ones as an input method commits them, one at a time.
void TypeText(const QString& text);

// Turns the mouse wheel over a control by some notches, away from the user
// for a positive count. The turn reaches the control's window as one from
// the window system does, so Qt picks the widget under the pointer, gives
// the focus by its policy and passes an ignored turn on to the parent.
void TurnWheel(QWidget* over, int notches);

// Counts the events of one type that reach an object, its children's
// passed on included, for as long as it lives.
class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type, int* count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QEvent::Type type;
    int* count;
};

// Chooses an item the way a keyboard user does: focus the box and step
// with the arrow keys until the item is reached.
void ChooseByKeyboard(QComboBox* box, int index);

// Chooses an item with the mouse: open the list from the keyboard, then
// click the item in it.
bool ChooseInPopup(QComboBox* box, int index);

// Linux desktop themes put icons on a dialog's standard buttons; the
// offscreen platform's theme does not. This style asks for them as those
// themes do, so that a standard button in a box shows its icon here too.
class DesktopButtonIconsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override;
};

// A generated number as the rules require it: ten characters, the chosen
// region's letter, the gender digit, eight digits, and a check digit that
// verification accepts.
bool IsValidNumberFor(const QString& number, QChar letter, int genderDigit);

// What a modal box showed while it was open.
struct ModalRecord {
    QString className;
    QString caption;
    QString text;                 // message boxes
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;          // button texts, in the box's order
    QString defaultButton;
    QString escapeButton;
    bool buttonIcons = false;     // any button drawing an icon of its own
    Qt::WindowModality modality = Qt::NonModal;
    QRect frame;                  // outer frame on the screen
    QSize clientSize;
    QRect screen;
    QStringList memoLines;        // batch list windows
};

// The program's class name for its own windows, Qt's for the rest.
QString ClassOf(QWidget* window);

// Polls for the application's active modal window while a test runs. Each
// one found is recorded, handed to the next queued step (if any) while it
// is still open, and then closed: a message box by a click on its escape
// button, any other window by its close box. Boxes nobody expected are
// closed the same way, so a wrong path ends in a failed test, not a hang.
class ModalWatcher {
public:
    using Step = std::function<void(QWidget*)>;

    ModalWatcher();

    // Runs on the next box, before it is closed.
    void OnNext(Step step);

    QList<ModalRecord> Take();
    bool StepsLeft() const { return !steps.isEmpty(); }

private:
    void Poll();

    QTimer poll;
    QList<Step> steps;
    QList<ModalRecord> records;
    bool busy = false;
};

// What a test leaves behind: the boxes nobody took and the windows still
// alive. Windows live on the stack of their test, so after it none may
// remain; Qt's own hidden helpers that outlive a test (the tooltip label)
// are no windows of the program.
QStringList LeftOvers(ModalWatcher& watcher);

// The frame of every widget test: a watcher for the modal boxes of each
// test function, and the check that it leaves nothing behind.
class WidgetTest : public QObject {
    Q_OBJECT

protected:
    ModalWatcher* watcher = nullptr;

private Q_SLOTS:
    void init();
    void cleanup();
};

} // namespace testing_ui
