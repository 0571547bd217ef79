#pragma once

// Shared pieces of the widget tests: a main that runs them under the
// program's own application object, a watcher that closes modal boxes the
// way a user would and remembers what they showed, and small helpers to
// reach controls and drive them from the keyboard.

#include "EventGuard.h"
#include "Project1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "core/Verification.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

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

inline idcard::CalendarClock FixedClock(std::int64_t seconds)
{
    return [seconds] { return seconds; };
}

// Where a window's outer frame belongs when it is centred on the screen,
// never above or left of the screen's corner.
inline QPoint CentredTopLeft(const QRect& screen, const QSize& outer)
{
    return screen.topLeft()
        + QPoint(std::max(0, (screen.width() - outer.width()) / 2),
                 std::max(0, (screen.height() - outer.height()) / 2));
}

// Puts the keyboard focus on a control as a click on it would, bringing
// its window to the front first. The offscreen platform has no window
// manager to hand activation back to the main window after a modal box
// closes, so this is done here whenever it is needed.
inline bool FocusOn(QWidget* control, Qt::FocusReason reason = Qt::MouseFocusReason)
{
    QWidget* window = control->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
    }
    control->setFocus(reason);
    return QTest::qWaitFor([control] { return control->hasFocus(); });
}

// Keys go where a user's keys go: to the widget that has the focus.
inline QWidget* FocusWidgetOrFail()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        QTest::qFail("no widget has the keyboard focus", __FILE__, __LINE__);
    return focus;
}

inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* focus = FocusWidgetOrFail())
        QTest::keyClick(focus, key, modifiers);
}

// ASCII characters come as key strokes, "\b" among them as Backspace;
// Chinese ones as an input method commits them, one at a time.
inline void TypeText(const QString& text)
{
    QWidget* focus = FocusWidgetOrFail();
    if (focus == nullptr)
        return;
    for (QChar character : text) {
        if (character.unicode() < 0x80) {
            QTest::keyClick(focus, character.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(QString(character));
            QApplication::sendEvent(focus, &commit);
        }
    }
}

// Chooses an item the way a keyboard user does: focus the box and step
// with the arrow keys until the item is reached.
inline void ChooseByKeyboard(QComboBox* box, int index)
{
    if (!FocusOn(box)) {
        QTest::qFail("the combo box cannot take the focus", __FILE__, __LINE__);
        return;
    }
    for (int step = 0; step < box->count() + 1 && box->currentIndex() != index; ++step)
        QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Chooses an item with the mouse: open the list from the keyboard, then
// click the item in it.
inline bool ChooseInPopup(QComboBox* box, int index)
{
    if (!FocusOn(box))
        return false;
    QTest::keyClick(box, Qt::Key_F4);
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    const QModelIndex item = box->model()->index(index, 0);
    list->scrollTo(item);
    const QPoint centre = list->visualRect(item).center();
    QTest::mouseMove(list->viewport(), centre);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    return QTest::qWaitFor([list] { return !list->isVisible(); });
}

// Linux desktop themes put icons on a dialog's standard buttons; the
// offscreen platform's theme does not. This style asks for them as those
// themes do, so that a standard button in a box shows its icon here too.
class DesktopButtonIconsStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// A generated number as the rules require it: ten characters, the chosen
// region's letter, the gender digit, eight digits, and a check digit that
// verification accepts.
inline bool IsValidNumberFor(const QString& number, QChar letter, int genderDigit)
{
    if (number.size() != 10 || number[0] != letter || number[1] != QChar(u'0' + genderDigit))
        return false;
    for (qsizetype i = 1; i < number.size(); ++i)
        if (number[i] < u'0' || number[i] > u'9')
            return false;
    return idcard::JudgeIdNumber(number.toStdString());
}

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

inline QString ClassOf(QWidget* window)
{
    if (dynamic_cast<TMuch*>(window) != nullptr)
        return QStringLiteral("TMuch");
    if (dynamic_cast<TAboutBox*>(window) != nullptr)
        return QStringLiteral("TAboutBox");
    if (qobject_cast<QMessageBox*>(window) != nullptr)
        return QStringLiteral("QMessageBox");
    return QString::fromLatin1(window->metaObject()->className());
}

// Polls for the application's active modal window while a test runs. Each
// one found is recorded, handed to the next queued step (if any) while it
// is still open, and then closed: a message box by a click on its escape
// button, any other window by its close box. Boxes nobody expected are
// closed the same way, so a wrong path ends in a failed test, not a hang.
class ModalWatcher {
public:
    using Step = std::function<void(QWidget*)>;

    ModalWatcher()
    {
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
        poll.start();
    }

    // Runs on the next box, before it is closed.
    void OnNext(Step step) { steps.append(std::move(step)); }

    QList<ModalRecord> Take() { return std::exchange(records, {}); }
    bool StepsLeft() const { return !steps.isEmpty(); }

private:
    void Poll()
    {
        QWidget* box = QApplication::activeModalWidget();
        if (busy || box == nullptr || !box->isVisible())
            return;
        busy = true;
        // Activation follows the showing through the window system's queue;
        // keys sent before it would find no focus widget.
        if (!QTest::qWaitForWindowActive(box))
            QTest::qFail("a modal box was shown but never became active", __FILE__, __LINE__);
        records.append(Record(box));
        if (!steps.isEmpty())
            steps.takeFirst()(box);
        if (box->isVisible())
            Close(box);
        busy = false;
    }

    static ModalRecord Record(QWidget* box)
    {
        ModalRecord record;
        record.className = ClassOf(box);
        record.caption = box->windowTitle();
        record.modality = box->windowModality();
        record.frame = box->frameGeometry();
        record.clientSize = box->size();
        record.screen = box->screen()->geometry();
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            record.text = message->text();
            record.icon = message->icon();
            for (QAbstractButton* button : message->buttons()) {
                record.buttons.append(button->text());
                record.buttonIcons = record.buttonIcons || !button->icon().isNull();
            }
            if (message->defaultButton() != nullptr)
                record.defaultButton = message->defaultButton()->text();
            if (message->escapeButton() != nullptr)
                record.escapeButton = message->escapeButton()->text();
        }
        if (auto* memo = box->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))) {
            const QString text = memo->toPlainText();
            if (!text.isEmpty())
                record.memoLines = text.split(u'\n');
        }
        return record;
    }

    static void Close(QWidget* box)
    {
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            QAbstractButton* button = message->escapeButton();
            if (button == nullptr && !message->buttons().isEmpty())
                button = message->buttons().constFirst();
            if (button != nullptr) {
                QTest::mouseClick(button, Qt::LeftButton);
                if (!box->isVisible())
                    return;
            }
        }
        box->close();
        if (box->isVisible())
            box->hide();
    }

    QTimer poll;
    QList<Step> steps;
    QList<ModalRecord> records;
    bool busy = false;
};

// What a test leaves behind: the boxes nobody took and the windows still
// alive. Windows live on the stack of their test, so after it none may
// remain; Qt's own hidden helpers that outlive a test (the tooltip label)
// are no windows of the program.
inline QStringList LeftOvers(ModalWatcher& watcher)
{
    QStringList found;
    for (const ModalRecord& record : watcher.Take())
        found.append(QStringLiteral("unexpected %1 \"%2\": %3")
                         .arg(record.className, record.caption, record.text));
    if (watcher.StepsLeft())
        found.append(QStringLiteral("an expected modal box never opened"));
    for (QWidget* window : QApplication::topLevelWidgets())
        found.append(QStringLiteral("window left over: %1 \"%2\" %3")
                         .arg(ClassOf(window), window->windowTitle(),
                              window->isVisible() ? QStringLiteral("visible") : QStringLiteral("hidden")));
    return found;
}

// The frame of every widget test: a watcher for the modal boxes of each
// test function, and the check that it leaves nothing behind.
class WidgetTest : public QObject {
    Q_OBJECT

protected:
    ModalWatcher* watcher = nullptr;

private Q_SLOTS:
    void init() { watcher = new ModalWatcher; }

    void cleanup()
    {
        const QStringList leftOvers = LeftOvers(*watcher);
        delete watcher;
        QVERIFY2(leftOvers.isEmpty(), qPrintable(leftOvers.join(u'\n')));
    }
};

} // namespace testing_ui
