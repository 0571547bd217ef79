/*
 * Drives widgets with simulated focus, key, wheel and mouse input, and deals with modal boxes
 * while the test that opened them is still blocked. A timer in ModalWatcher finds the active box,
 * records it, runs the next queued step and closes it. Tests collect the records with Take.
 * WidgetTest creates a fresh watcher before each test function and afterwards turns untaken
 * records, unused steps and surviving windows into a failure. Input helpers need their window
 * shown first, because they wait for activation or use its native handle.
 */
#include "TestSupport.h"

#include "Unit2.h"
#include "Unit3.h"
#include "core/Verification.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <algorithm>
#include <utility>

namespace testing_ui {

QPoint CentredTopLeft(const QRect& screen, const QSize& outer)
{
    // An 800x600 screen at the origin and a 300x200 window give (250, 200). A window 1000 wide
    // would give -100, which max raises to 0, so its left edge stays on the screen.
    return screen.topLeft()
        + QPoint(std::max(0, (screen.width() - outer.width()) / 2),
                 std::max(0, (screen.height() - outer.height()) / 2));
}

bool FocusOn(QWidget* control, Qt::FocusReason reason)
{
    QWidget* window = control->window();
    // A widget reports hasFocus only while its window is active, so activation has to come before
    // the wait below.
    if (!window->isActiveWindow()) {
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
    }
    control->setFocus(reason);
    return QTest::qWaitFor([control] { return control->hasFocus(); });
}

QWidget* FocusWidgetOrFail()
{
    QWidget* focus = QApplication::focusWidget();
    // qFail records the failure but does not leave the function, so null is still returned and
    // callers must check for it.
    if (focus == nullptr)
        QTest::qFail("no widget has the keyboard focus", __FILE__, __LINE__);
    return focus;
}

void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget* focus = FocusWidgetOrFail())
        QTest::keyClick(focus, key, modifiers);
}

void TypeText(const QString& text)
{
    // Looked up once, so the whole text goes to this widget even if a key moves the focus midway.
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

void TurnWheel(QWidget* over, int notches)
{
    QWidget* window = over->window();
    const QPoint centre = over->rect().center();
    // A notch is 120 units, so 2 notches give a vertical delta of 240 and -1 gives -120.
    QWheelEvent turn(over->mapTo(window, centre), over->mapToGlobal(centre), QPoint(),
                     QPoint(0, notches * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // Marks the event as coming from the window system, which an event built by hand is not.
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QCoreApplication::instance()->notify(window->windowHandle(), &turn);
}

EventCounter::EventCounter(QObject* watched, QEvent::Type type, int* count) : type(type), count(count)
{
    // The counter writes through a pointer it does not own, so the int must outlive it.
    watched->installEventFilter(this);
}

bool EventCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == type)
        ++*count;
    // Returning false lets the event travel on, so counting does not change what the watched
    // object does.
    return false;
}

void ChooseByKeyboard(QComboBox* box, int index)
{
    if (!FocusOn(box)) {
        QTest::qFail("the combo box cannot take the focus", __FILE__, __LINE__);
        return;
    }
    // From index 1 to 3 takes two Down keys; from -1, no selection, to 3 takes four. The step
    // limit ends the loop if the keys cannot reach the item.
    for (int step = 0; step < box->count() + 1 && box->currentIndex() != index; ++step)
        QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

bool ChooseInPopup(QComboBox* box, int index)
{
    if (!FocusOn(box))
        return false;
    QTest::keyClick(box, Qt::Key_F4);
    QAbstractItemView* list = box->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    const QModelIndex item = box->model()->index(index, 0);
    // visualRect is relative to the viewport, so the item must be scrolled into view before its
    // centre can be clicked.
    list->scrollTo(item);
    const QPoint centre = list->visualRect(item).center();
    QTest::mouseMove(list->viewport(), centre);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    // True means the list closed after the click; callers check the chosen index themselves.
    return QTest::qWaitFor([list] { return !list->isVisible(); });
}

int DesktopButtonIconsStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                       QStyleHintReturn* data) const
{
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, data);
}

bool IsValidNumberFor(const QString& number, QChar letter, int genderDigit)
{
    // The length is tested first, so the two index reads never go past a short or empty string. A
    // gender digit of 1 requires the character '1'.
    if (number.size() != 10 || number[0] != letter || number[1] != QChar(u'0' + genderDigit))
        return false;
    for (qsizetype i = 1; i < number.size(); ++i)
        if (number[i] < u'0' || number[i] > u'9')
            return false;
    return idcard::JudgeIdNumber(number.toStdString());
}

QString ClassOf(QWidget* window)
{
    if (dynamic_cast<TMuch*>(window) != nullptr)
        return QStringLiteral("TMuch");
    if (dynamic_cast<TAboutBox*>(window) != nullptr)
        return QStringLiteral("TAboutBox");
    if (qobject_cast<QMessageBox*>(window) != nullptr)
        return QStringLiteral("QMessageBox");
    return QString::fromLatin1(window->metaObject()->className());
}

namespace {

// Copies everything out while the box is open, so the record stays usable after the box is
// destroyed.
ModalRecord Record(QWidget* box)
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
        // Splitting an empty text would give one empty line, so an empty memo leaves memoLines
        // empty instead.
        if (!text.isEmpty())
            record.memoLines = text.split(u'\n');
    }
    return record;
}

// Tries the gentlest way first: the escape button, or the first button if there is none, then
// close(). hide() is the last resort for a window that refuses to close, so that a test cannot
// hang on it.
void Close(QWidget* box)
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

} // namespace

ModalWatcher::ModalWatcher()
{
    poll.setInterval(5);
    // The timer is a member, so the connection ends with the watcher and the captured pointer
    // cannot outlive it.
    QObject::connect(&poll, &QTimer::timeout, [this] { Poll(); });
    poll.start();
}

void ModalWatcher::OnNext(Step step)
{
    steps.append(std::move(step));
}

QList<ModalRecord> ModalWatcher::Take()
{
    // Leaves the list empty, so the next Take returns only later boxes and LeftOvers sees only
    // what the test did not collect.
    return std::exchange(records, {});
}

void ModalWatcher::Poll()
{
    QWidget* box = QApplication::activeModalWidget();
    // Waiting for activation and running a step both process events, so the timer can fire again
    // inside Poll. The busy flag turns those nested calls away, and a box opened from within a
    // step is not handled until that step returns.
    if (busy || box == nullptr || !box->isVisible())
        return;
    busy = true;
    // Activation follows the showing through the window system's queue;
    // keys sent before it would find no focus widget.
    if (!QTest::qWaitForWindowActive(box))
        QTest::qFail("a modal box was shown but never became active", __FILE__, __LINE__);
    // Recorded before the step runs, so the record shows the box as it opened, not as the step
    // left it.
    records.append(Record(box));
    // Steps are used up in order, one per box; a step may close the box itself.
    if (!steps.isEmpty())
        steps.takeFirst()(box);
    if (box->isVisible())
        Close(box);
    busy = false;
}

QStringList LeftOvers(ModalWatcher& watcher)
{
    QStringList found;
    // The three-argument arg() substitutes in one pass, so a percent sign in a caption or message
    // is not taken for a placeholder.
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

void WidgetTest::init()
{
    watcher = new ModalWatcher;
}

void WidgetTest::cleanup()
{
    const QStringList leftOvers = LeftOvers(*watcher);
    // Deleted before the check, because QVERIFY2 returns from the function on failure and the
    // watcher's timer would go on running into the next test.
    delete watcher;
    QVERIFY2(leftOvers.isEmpty(), qPrintable(leftOvers.join(u'\n')));
}

} // namespace testing_ui
