// The small control layer the main window's handlers rely on: combo boxes
// whose typed text never picks an item, radio buttons that report only the
// step to checked, and an edit box that notifies at once and only on change.
// Where these rules meet the main window's tab order, its own tests check.

#include "TestSupport.h"

#include "Controls.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>

using namespace testing_ui;

namespace {

// How a test ends its typing in a combo box.
enum class Finish { Nothing, Return, FocusLeaves, PopupOpenedAndClosed };

// A window with a quantity-like combo box and an edit box to move to.
struct ComboWindow {
    // The window is declared first because the initialisers below pass its address as the parent.
    // As the parent it also owns the controls and deletes them.
    QWidget window;
    TComboBox* box = new TComboBox(&window);
    QLineEdit* other = new QLineEdit(&window);

    ComboWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->addItems({QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20")});
        // QComboBox chooses the first item when an empty box is filled, so the index is cleared to
        // start every test with nothing chosen.
        box->setCurrentIndex(-1);
        window.show();
    }
};

// The boy button is laid out first and starts checked. A click can therefore be reported for it
// only after the girl button has been checked in between.
struct RadioWindow {
    QWidget window;
    TRadioButton* boy = new TRadioButton(&window);
    TRadioButton* girl = new TRadioButton(&window);

    RadioWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(boy);
        layout->addWidget(girl);
        boy->setText(QStringLiteral("男"));
        girl->setText(QStringLiteral("女"));
        // This happens before a test attaches its spies, so the initial check is not counted as a
        // click.
        boy->setChecked(true);
        window.show();
    }
};

} // namespace

// Tests build their own controls and start listening for signals only after the starting state is
// in place. The counts therefore cover just the steps under test, and setup such as choosing an
// item beforehand does not add to them.
class ControlsTests : public WidgetTest {
    Q_OBJECT

private Q_SLOTS:
    void typedTextNeverSelectsAnItem_data()
    {
        QTest::addColumn<int>("chosenFirst");
        QTest::addColumn<bool>("fromStart");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Finish>("finish");
        QTest::addColumn<QString>("expectedText");

        // Item 1 is "5", so typing "0" at its end gives "50".
        QTest::newRow("edit after a chosen item leaves the item") << 1 << false << "0" << Finish::Nothing << "50";
        // Typing "23" in front of "10" gives "2310". A cursor thrown to the end after the first
        // key would give "2103" instead.
        QTest::newRow("edit inside a chosen item keeps the cursor") << 2 << true << "23" << Finish::Nothing << "2310";
        // Removing the last character of "10" leaves "1", the text of item 0, yet the index has to
        // be -1 and not 0.
        QTest::newRow("backspace down to another item's text") << 2 << false << "\b" << Finish::Nothing << "1";
        QTest::newRow("an item's text confirmed with Return") << -1 << false << "10" << Finish::Return << "10";
        QTest::newRow("an item's text left by Tab") << -1 << false << "10" << Finish::FocusLeaves << "10";
        QTest::newRow("an item's text under an opened popup")
            << -1 << false << "20" << Finish::PopupOpenedAndClosed << "20";
        // "2" is the start of "20", so inline completion would show up as the longer text.
        QTest::newRow("a prefix of an item is not completed") << -1 << false << "2" << Finish::Return << "2";
    }

    void typedTextNeverSelectsAnItem()
    {
        QFETCH(int, chosenFirst);
        QFETCH(bool, fromStart);
        QFETCH(QString, typed);
        QFETCH(Finish, finish);
        QFETCH(QString, expectedText);

        ComboWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        ChooseByKeyboard(w.box, chosenFirst);
        QVERIFY(FocusOn(w.box));
        // Home and End also drop any selection, so the typing adds to the chosen item's text
        // instead of replacing it.
        PressKey(fromStart ? Qt::Key_Home : Qt::Key_End);
        QSignalSpy changes(w.box, &TComboBox::Change);
        QList<int> indexAtChange;
        // The index is recorded inside the handler because an item chosen briefly and then dropped
        // again would escape the check at the end.
        connect(w.box, &TComboBox::Change, w.box, [&] { indexAtChange.append(w.box->currentIndex()); });

        TypeText(typed);
        // Each character typed counts as one edit, Backspace included: "23" must give two changes
        // and "\b" one.
        const qsizetype edits = typed.size();
        QCOMPARE(changes.size(), edits);
        // The parentheses build a list of that many -1 entries, so "23" expects {-1, -1}.
        QCOMPARE(indexAtChange, QList<int>(edits, -1));

        switch (finish) {
        case Finish::Nothing:
            break;
        case Finish::Return:
            PressKey(Qt::Key_Return);
            break;
        case Finish::FocusLeaves:
            // Leaving the box ends the editing, a moment at which a combo box may match its text
            // against the items.
            PressKey(Qt::Key_Tab);
            QTRY_VERIFY(w.other->hasFocus());
            break;
        case Finish::PopupOpenedAndClosed:
            PressKey(Qt::Key_F4);
            QTRY_VERIFY(w.box->view()->isVisible());
            // Escape goes to the list view, since the open popup is what has to close, not the
            // window.
            QTest::keyClick(w.box->view(), Qt::Key_Escape);
            QTRY_VERIFY(!w.box->view()->isVisible());
            break;
        }

        QCOMPARE(w.box->currentIndex(), -1);
        QCOMPARE(w.box->currentText(), expectedText);
        // The count is still that of the typing, so confirming, leaving or opening the popup has
        // reported no change of its own.
        QCOMPARE(changes.size(), edits);
        QCOMPARE(w.box->count(), 4); // typed text is never inserted as an item
    }

    void everyItemChoiceReportsAChange_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::addColumn<QList<int>>("choices");

        // One arrow key is pressed per entry, so neighbouring entries must differ by exactly one.
        // From no item, Down reaches 0, 1 and 2, and Up then returns to 1.
        QTest::newRow("arrow keys down and back up") << false << QList<int>{0, 1, 2, 1};
        QTest::newRow("popup clicks") << true << QList<int>{2, 0};
        // The second click leaves the index at 3, so a report tied to index changes alone would
        // miss it.
        QTest::newRow("popup click on the item already chosen") << true << QList<int>{3, 3};
    }

    void everyItemChoiceReportsAChange()
    {
        QFETCH(bool, byMouse);
        QFETCH(QList<int>, choices);

        ComboWindow w;
        QVERIFY(FocusOn(w.box));
        // What the handler sees when it runs: the text has already become
        // the item's text and the index is the item's position.
        QList<QPair<int, QString>> seen;
        connect(w.box, &TComboBox::Change, w.box, [&] { seen.append({w.box->currentIndex(), w.box->currentText()}); });

        QList<QPair<int, QString>> expected;
        for (int index : choices) {
            if (byMouse)
                QVERIFY(ChooseInPopup(w.box, index));
            else
                PressKey(index > w.box->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            expected.append({index, w.box->itemText(index)});
        }
        // Comparing the whole lists catches a missing report, a doubled one and a wrong order
        // alike.
        QCOMPARE(seen, expected);
    }

    void radioClickOnlyOnTheStepToChecked_data()
    {
        QTest::addColumn<QStringList>("steps"); // a button clicked, or an arrow key
        QTest::addColumn<int>("boyClicks");
        QTest::addColumn<int>("girlClicks");
        QTest::addColumn<bool>("girlChecked");

        QTest::newRow("mouse on the unchecked button") << QStringList{"girl"} << 0 << 1 << true;
        QTest::newRow("mouse on the checked button") << QStringList{"boy"} << 0 << 0 << false;
        QTest::newRow("mouse twice on the same button") << QStringList{"girl", "girl"} << 0 << 1 << true;
        QTest::newRow("mouse there and back") << QStringList{"girl", "boy"} << 1 << 1 << false;
        QTest::newRow("arrow keys there and back") << QStringList{"right", "left"} << 1 << 1 << false;
        QTest::newRow("Down and Up there and back") << QStringList{"down", "up"} << 1 << 1 << false;
        // Nothing lies before the first button, so the keys neither wrap round to the girl button
        // nor report a click.
        QTest::newRow("Up and Left on the first button") << QStringList{"up", "left"} << 0 << 0 << false;
        // The first Down checks the girl button. The two keys after it find no further button,
        // which leaves her count at 1.
        QTest::newRow("Down past the last button") << QStringList{"down", "down", "right"} << 0 << 1 << true;
    }

    void radioClickOnlyOnTheStepToChecked()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, boyClicks);
        QFETCH(int, girlClicks);
        QFETCH(bool, girlChecked);

        RadioWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QSignalSpy boy(w.boy, &TRadioButton::Click);
        QSignalSpy girl(w.girl, &TRadioButton::Click);

        for (const QString& step : steps) {
            if (step == u"girl" || step == u"boy") {
                QTest::mouseClick(step == u"girl" ? w.girl : w.boy, Qt::LeftButton);
            } else {
                // Arrow keys move from the button that has the focus, so the checked one is
                // focused before each key press.
                QVERIFY(FocusOn(w.girl->isChecked() ? w.girl : w.boy, Qt::TabFocusReason));
                static const QHash<QString, Qt::Key> keys{{QStringLiteral("left"), Qt::Key_Left},
                                                          {QStringLiteral("right"), Qt::Key_Right},
                                                          {QStringLiteral("up"), Qt::Key_Up},
                                                          {QStringLiteral("down"), Qt::Key_Down}};
                PressKey(keys.value(step));
            }
        }

        QCOMPARE(boy.size(), boyClicks);
        QCOMPARE(girl.size(), girlClicks);
        QCOMPARE(w.girl->isChecked(), girlChecked);
        QCOMPARE(w.boy->isChecked(), !girlChecked);
    }

    // The wheel belongs to the control with the focus: over any other combo
    // box it chooses nothing, and the window behind it gets the turn.
    void wheelChoosesOnlyInTheFocusedBox()
    {
        ComboWindow w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        // Item 1 has a neighbour on both sides, so a turn in either direction would have something
        // to choose if the box reacted.
        ChooseByKeyboard(w.box, 1);
        QVERIFY(FocusOn(w.other));
        QSignalSpy changes(w.box, &TComboBox::Change);
        int turnsSeenByTheWindow = 0;
        EventCounter counter(&w.window, QEvent::Wheel, &turnsSeenByTheWindow);

        TurnWheel(w.box, 1);
        TurnWheel(w.box, -1);
        QCOMPARE(w.box->currentIndex(), 1);
        // The index alone proves little here: a box that reacted to both turns would go from 1 to
        // 0 and back to 1. The absence of changes rules that out.
        QCOMPARE(changes.size(), 0);
        QVERIFY(w.other->hasFocus());
        QCOMPARE(turnsSeenByTheWindow, 2);

        QVERIFY(FocusOn(w.box));
        // A negative turn moves down the list, here from item 1 to item 2.
        TurnWheel(w.box, -1);
        QCOMPARE(w.box->currentIndex(), 2);
        QCOMPARE(changes.size(), 1);
        // The total stays at 2 because a turn the focused box uses is not passed on to the window.
        QCOMPARE(turnsSeenByTheWindow, 2);
    }

    // The handlers set a text and then switch buttons, counting on the
    // change handler having run already; an unchanged text must run none.
    void setTextNotifiesAtOnceAndOnlyOnChange()
    {
        QLineEdit edit;
        QStringList notified;
        // Sender and receiver live in the same thread, so the lambda runs inside setText and the
        // list can be checked on the next line without an event loop.
        connect(&edit, &QLineEdit::textChanged, &edit, [&](const QString& text) { notified.append(text); });

        edit.setText(QStringLiteral("A123456789"));
        QCOMPARE(notified, QStringList{QStringLiteral("A123456789")});
        edit.setText(QStringLiteral("A123456789"));
        QCOMPARE(notified.size(), 1);
        // Clearing the text is a change like any other and is reported with an empty string.
        edit.setText(QString());
        // The extra parentheses keep the comma in the braces from splitting the macro's argument.
        QCOMPARE(notified, (QStringList{QStringLiteral("A123456789"), QString()}));
        edit.setText(QString());
        QCOMPARE(notified.size(), 2);
    }
};

VARNOLT_WIDGET_TEST_MAIN(ControlsTests)
#include "ControlsTests.moc"
