// The main window as a user drives it: which buttons are enabled when,
// how the region, gender and quantity controls feed generation, single and
// batch generation, the verdict and error boxes, copy and the about box.

#include "MainWindowDriver.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyleOptionTitleBar>

using namespace testing_ui;

namespace {

// The combo box for the focus when its edit field holds it.
QWidget* FocusedControl()
{
    // Null comes through unchanged when no widget has the focus, so a comparison with an expected
    // control then fails instead of crashing.
    QWidget* focus = QApplication::focusWidget();
    // Only the direct parent is looked at, which is enough for an edit field inside its combo box.
    // The cast of a null parent is null too, so a focused top-level widget is returned as itself.
    if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr)
        return focus->parentWidget();
    return focus;
}

} // namespace

// Each test builds a MainWindow of its own and checks Ready() before touching it, so no control
// state passes from one test to the next. Two means of checking recur: State() taken before and
// after an action as one string, which shows unwanted side effects as well, and watcher->Take(),
// which hands over the records of the modal boxes shown since the last call.
class MainWindowTests : public WidgetTest {
    Q_OBJECT

private:
    // A message box as every box of the program looks: one "OK" that both
    // Enter and Escape press, no theme icon on it, modal, centred.
    static void CheckStandardBox(const ModalRecord& box)
    {
        // A failed check returns from this helper only. The test is marked as failed, but the
        // caller goes on with its next line.
        QCOMPARE(box.className, QStringLiteral("QMessageBox"));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box.defaultButton, QStringLiteral("OK"));
        QCOMPARE(box.escapeButton, QStringLiteral("OK"));
        QVERIFY(!box.buttonIcons);
        QCOMPARE(box.modality, Qt::ApplicationModal);
        // The whole frame including the title bar is what has to be centred, on the screen the box
        // was shown on, not the client area alone.
        QCOMPARE(box.frame.topLeft(), CentredTopLeft(box.screen, box.frame.size()));
        QVERIFY2(CaptionFits(box), qPrintable(box.caption));
    }

    // Whether a title bar as wide as the box's frame holds its caption in
    // the bold title font beside an icon and the minimize, maximize and
    // close buttons, as the style lays them out.
    static bool CaptionFits(const ModalRecord& box)
    {
        QStyleOptionTitleBar bar;
        // The style keeps room for a button only when its flag is set, so naming all three leaves
        // the narrowest label. A caption that fits here also fits a bar with fewer buttons.
        bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        const QStyle* style = QApplication::style();
        // The rectangle has to be set before the label's rectangle is asked for below, because the
        // style computes that one from it. The width is the frame's, the height the style's own.
        bar.rect = QRect(0, 0, box.frame.width(), style->pixelMetric(QStyle::PM_TitleBarHeight, &bar));
        QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        font.setBold(true);
        // A caption exactly as wide as the label still counts as fitting.
        return QFontMetrics(font).horizontalAdvance(box.caption)
            <= style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel).width();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test calls this slot once before the first test, so every window here is built under
        // this style. It is given the name of the current style, not the object, since setStyle
        // deletes the style it replaces. QApplication owns the new one, so nothing here deletes
        // it.
        QApplication::setStyle(new DesktopButtonIconsStyle(QApplication::style()->name()));
    }

    // The state before any input, on which the other tests build: no region, male, one number, and
    // all three buttons that State() lists disabled.
    void startState()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        // The number behind @ is the current index. It is -1 for both combo boxes, so the texts
        // they show at start are not chosen items. Batch=0 stands for a single number, although
        // the quantity box reads 1.
        QCOMPARE(w.State(), QStringLiteral("No= | CityCB=   戶籍地@-1 | CB2=1@-1 | Enter=0 Enter2=0 Button1=0"
                                           " | Boy=1 Girl=0 | Region=none/00 Gender=1 Batch=0"));
        QCOMPARE(w.CityCB->count(), 26);
        QCOMPARE(w.CityCB->itemText(0), QStringLiteral("台北市(A)"));
        QCOMPARE(w.CityCB->itemText(25), QStringLiteral("連江縣(Z)"));
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Quillon " VARNOLT_VERSION));
        QCOMPARE(w.window.pos(), QPoint(282, 115));
        QCOMPARE(w.window.size(), QSize(194, 86));
        // Minimum and maximum equal the size, so the user cannot resize the window. The missing
        // maximize button below goes with that.
        QCOMPARE(w.window.minimumSize(), QSize(194, 86));
        QCOMPARE(w.window.maximumSize(), QSize(194, 86));
        QVERIFY(w.window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!w.window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    // Three ways to change the region box. The region column is the part of State() expected
    // afterwards, letter and code, and it must still be the same at the end of the test.
    void anyRegionChangeEnablesGenerationForGood_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("region");

        QTest::newRow("item chosen by keyboard") << "keyboard" << "A/10";
        QTest::newRow("item chosen in the list") << "popup" << "B/11";
        // Typed text is no choice: it enables generation but leaves the region at none/00.
        // generationWithoutARegionAsksForOne starts from this very state.
        QTest::newRow("text typed before any choice") << "typed" << "none/00";
    }

    void anyRegionChangeEnablesGenerationForGood()
    {
        QFETCH(QString, how);
        QFETCH(QString, region);

        MainWindow w;
        QVERIFY(w.Ready());
        if (how == u"keyboard")
            ChooseByKeyboard(w.CityCB, 0);
        else if (how == u"popup")
            QVERIFY(ChooseInPopup(w.CityCB, 1));
        else
            w.TypeInto(w.CityCB, QStringLiteral("x"));
        QVERIFY(w.Enter->isEnabled());
        // The space behind the region is part of the search text, so A/10 cannot match the start
        // of a longer code.
        QVERIFY(w.State().contains(QStringLiteral("Region=%1 ").arg(region)));

        // Neither clearing the region text nor a batch size takes it back.
        QVERIFY(FocusOn(w.CityCB));
        // The cursor must stand behind the last character, or Backspace would leave the rest of
        // the text. The loop reads the length once, before the text shrinks: 台北市(A) has 6
        // characters and takes 6 presses.
        PressKey(Qt::Key_End);
        for (int i = w.CityCB->currentText().size(); i > 0; --i)
            PressKey(Qt::Key_Backspace);
        QCOMPARE(w.CityCB->currentText(), QString());
        // Item 3 is the quantity 20. It switches verify and copy off but must leave Enter alone.
        QVERIFY(ChooseInPopup(w.CB2, 3));
        QVERIFY(w.Enter->isEnabled());
        QVERIFY(w.State().contains(QStringLiteral("Region=%1 ").arg(region)));
    }

    // The region used for generation is kept apart from the text and index of the box. Typing can
    // spoil both of these without changing the region.
    void typingIntoTheRegionBoxKeepsTheRegionChosenLast()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        ChooseByKeyboard(w.CityCB, 1);
        QCOMPARE(w.CityCB->currentText(), QStringLiteral("台中市(B)"));
        // The text goes behind what the box already holds, as the comparison below shows, so the
        // result matches no item even though the typed part alone is one.
        w.TypeInto(w.CityCB, QStringLiteral("嘉義市(I)"));
        // Return and then leaving the box are the two moments at which an editable combo box could
        // take over its text as a choice. Neither may do so here.
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Tab);

        QCOMPARE(w.CityCB->currentIndex(), -1);
        QCOMPARE(w.CityCB->currentText(), QStringLiteral("台中市(B)嘉義市(I)"));
        // The index is -1 by now, yet the region is still B with its code 11, and the number
        // generated next begins with B. Its gender digit is 1 because the male radio is checked
        // from the start.
        QVERIFY(w.State().contains(u"Region=B/11 "));
        QTest::mouseClick(w.Enter, Qt::LeftButton);
        QVERIFY(IsValidNumberFor(w.No->text(), u'B', 1));
    }

    // Item 0 is the quantity 1, but it is stored as a batch count of 0, the mark for a single
    // number. The other items store the number they show.
    void quantityChoice_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("batchCount");
        QTest::addColumn<QString>("no");
        QTest::addColumn<bool>("buttonsEnabled");

        QTest::newRow("1 empties No and still enables verify and copy") << 0 << 0 << "" << true;
        QTest::newRow("5 keeps No and disables verify and copy") << 1 << 5 << "A123456789" << false;
        QTest::newRow("10 keeps No and disables verify and copy") << 2 << 10 << "A123456789" << false;
        QTest::newRow("20 keeps No and disables verify and copy") << 3 << 20 << "A123456789" << false;
    }

    void quantityChoice()
    {
        QFETCH(int, item);
        QFETCH(int, batchCount);
        QFETCH(QString, no);
        QFETCH(bool, buttonsEnabled);

        MainWindow w;
        QVERIFY(w.Ready());
        // Typing first gives the choice something to clear or keep, and it enables verify and
        // copy, so the rows that expect them disabled see a real change.
        w.TypeInto(w.No, QStringLiteral("A123456789"));
        QVERIFY(ChooseInPopup(w.CB2, item));

        QCOMPARE(w.window.Settings().BatchCount, batchCount);
        QCOMPARE(w.No->text(), no);
        QCOMPARE(w.Enter2->isEnabled(), buttonsEnabled);
        QCOMPARE(w.Button1->isEnabled(), buttonsEnabled);
        // A quantity alone never enables generation; only a change in the region box does, and
        // this test makes none.
        QVERIFY(!w.Enter->isEnabled());

        // Editing No switches both again by the not-empty rule.
        QVERIFY(FocusOn(w.No));
        PressKey(Qt::Key_End);
        PressKey(Qt::Key_Backspace);
        // With item 0, No is already empty, Backspace removes nothing and the buttons stay enabled
        // as the choice left them. With the others A12345678 is left, which is not empty, so both
        // are switched on again although a batch size is chosen. Every row ends with both enabled.
        QCOMPARE(w.Enter2->isEnabled(), buttonsEnabled || !no.isEmpty());
        QCOMPARE(w.Button1->isEnabled(), w.Enter2->isEnabled());
    }

    // A chosenFirst of -1 means that no item is chosen before the typing. Each typed text is also
    // the text of an existing item, the case in which a combo box would be most likely to select
    // it.
    void typedQuantityChangesNothing_data()
    {
        QTest::addColumn<int>("chosenFirst");
        QTest::addColumn<QString>("typed");

        QTest::newRow("10 typed at start") << -1 << "10";
        QTest::newRow("10 typed after choosing 5") << 1 << "10";
        QTest::newRow("1 typed after choosing 20") << 3 << "1";
    }

    void typedQuantityChangesNothing()
    {
        QFETCH(int, chosenFirst);
        QFETCH(QString, typed);

        MainWindow w;
        QVERIFY(w.Ready());
        ChooseByKeyboard(w.CityCB, 0);
        w.TypeInto(w.No, QStringLiteral("A123456789"));
        if (chosenFirst >= 0)
            QVERIFY(ChooseInPopup(w.CB2, chosenFirst));
        // Taken after all preparation, so that only the typing below can make a difference.
        const QString before = w.State();

        QVERIFY(FocusOn(w.CB2));
        // Selecting everything makes the typed text replace the old one. Without it, 10 typed into
        // a box showing 5 would be added to the 5.
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(typed);
        PressKey(Qt::Key_Return);
        PressKey(Qt::Key_Tab);

        QCOMPARE(w.CB2->currentText(), typed);
        QCOMPARE(w.CB2->currentIndex(), -1);
        QString expected = before;
        // Only the quantity box's own part of the string may change: CB2=5@1 becomes CB2=10@-1.
        // All the rest, including Batch=5 in that row, has to be as before.
        expected.replace(QRegularExpression(QStringLiteral("CB2=[^ ]*@-?\\d+")), QStringLiteral("CB2=%1@-1").arg(typed));
        QCOMPARE(w.State(), expected);

        // The rows that chose an item first have a batch size in force, and a click would open the
        // batch window for them.
        if (chosenFirst < 0) { // still one number, no batch window
            QTest::mouseClick(w.Enter, Qt::LeftButton);
            QVERIFY(IsValidNumberFor(w.No->text(), u'A', 1));
        }
    }

    void editingNoFollowsTheNotEmptyRule()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        w.TypeInto(w.No, QStringLiteral("A"));
        QVERIFY(w.Enter2->isEnabled());
        QVERIFY(w.Button1->isEnabled());
        // The key goes to No because typing into it has left the focus there. The longer text
        // below depends on the same focus.
        PressKey(Qt::Key_Backspace);
        QVERIFY(!w.Enter2->isEnabled());
        QVERIFY(!w.Button1->isEnabled());

        // Of the 14 characters typed, No keeps the first 10 and drops the others.
        TypeText(QStringLiteral("A1234567890123"));
        QCOMPARE(w.No->text(), QStringLiteral("A123456789"));
    }

    // No's change handler must have run before setText returns, and a
    // text it already holds must run nothing.
    void settingNoNotifiesAtOnce()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        w.No->setText(QStringLiteral("A123456789"));
        QVERIFY(w.Enter2->isEnabled());
        // Disabled by hand as a marker: the change handler would enable it again for a text that
        // is not empty. It is still disabled after the second setText, which shows that the
        // handler did not run.
        w.Enter2->setEnabled(false);
        w.No->setText(QStringLiteral("A123456789"));
        QVERIFY(!w.Enter2->isEnabled());
        w.No->setText(QString());
        QVERIFY(!w.Button1->isEnabled());
    }

    void genderFollowsTheCheckedRadio()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        ChooseByKeyboard(w.CityCB, 0);

        QTest::mouseClick(w.Girl, Qt::LeftButton);
        QCOMPARE(w.window.Settings().GenderDigit, 2);
        // A second click on the checked radio must not uncheck it or change the digit.
        QTest::mouseClick(w.Girl, Qt::LeftButton);
        QCOMPARE(w.window.Settings().GenderDigit, 2);
        QTest::mouseClick(w.Enter, Qt::LeftButton);
        // The digit in the settings is not enough; the generated number must carry it as well,
        // here 2 for female and further down 1 for male.
        QVERIFY(IsValidNumberFor(w.No->text(), u'A', 2));

        QTest::mouseClick(w.Boy, Qt::LeftButton);
        QCOMPARE(w.window.Settings().GenderDigit, 1);
        QTest::mouseClick(w.Enter, Qt::LeftButton);
        QVERIFY(IsValidNumberFor(w.No->text(), u'A', 1));
    }

    void tabVisitsEnabledControlsAndOnlyTheCheckedRadio_data()
    {
        QTest::addColumn<bool>("girl");
        QTest::newRow("Boy checked") << false;
        QTest::newRow("Girl checked") << true;
    }

    void tabVisitsEnabledControlsAndOnlyTheCheckedRadio()
    {
        QFETCH(bool, girl);

        MainWindow w;
        QVERIFY(w.Ready());
        if (girl)
            QTest::mouseClick(w.Girl, Qt::LeftButton);
        QWidget* radio = girl ? static_cast<QWidget*>(w.Girl) : w.Boy;

        // With the buttons still disabled, then with all of them enabled;
        // each round ends where it began.
        const QList<QList<QWidget*>> rounds{
            {w.No, w.About, radio, w.CB2, w.CityCB},
            {w.No, w.Enter, w.About, radio, w.CB2, w.Enter2, w.Button1, w.CityCB},
        };
        for (const QList<QWidget*>& round : rounds) {
            QVERIFY(FocusOn(w.CityCB, Qt::TabFocusReason));
            for (QWidget* expected : round) {
                PressKey(Qt::Key_Tab);
                // The comparison is repeated for a while because the focus may move only once
                // pending events have been handled.
                QTRY_COMPARE(FocusedControl(), expected);
            }
            // Prepares the second round: the region enables Enter, and the text in No enables
            // verify and copy. After the second round it has no effect on the result.
            ChooseByKeyboard(w.CityCB, 0);
            w.TypeInto(w.No, QStringLiteral("A"));
        }
    }

    void tabAndShiftTabStopOnlyAtTheCheckedRadio_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("girl");
        QTest::addColumn<bool>("buttonsEnabled");

        QTest::newRow("at start") << "start" << false << false;
        QTest::newRow("after clicking 女") << "girl clicked" << true << false;
        QTest::newRow("after a region was chosen and a text typed") << "region and text" << false << true;
        // The same controls as at start are expected, but reached by another route: the arrow keys
        // move both check mark and focus, and the Tab stop must follow them back.
        QTest::newRow("after 女 and back to 男 by the arrow keys") << "girl and back by keys" << false << false;
    }

    // The forward chain and the backward one are the same loop, and in
    // both only the checked one of the radio pair is a stop.
    void tabAndShiftTabStopOnlyAtTheCheckedRadio()
    {
        QFETCH(QString, state);
        QFETCH(bool, girl);
        QFETCH(bool, buttonsEnabled);

        MainWindow w;
        QVERIFY(w.Ready());
        if (state == u"girl clicked") {
            QTest::mouseClick(w.Girl, Qt::LeftButton);
        } else if (state == u"region and text") {
            ChooseByKeyboard(w.CityCB, 0);
            w.TypeInto(w.No, QStringLiteral("A1"));
        } else if (state == u"girl and back by keys") {
            // Arrow keys act on the focused control, so the radio needs the focus first. Right
            // then goes to 女 and Left back to 男.
            QVERIFY(FocusOn(w.Boy, Qt::TabFocusReason));
            PressKey(Qt::Key_Right);
            PressKey(Qt::Key_Left);
        }
        // Makes sure the preparation led to the radio this row is about before the Tab order is
        // judged by it.
        QCOMPARE(w.Girl->isChecked(), girl);
        QWidget* radio = girl ? static_cast<QWidget*>(w.Girl) : w.Boy;
        const QList<QWidget*> forward = buttonsEnabled
            ? QList<QWidget*>{w.No, w.Enter, w.About, radio, w.CB2, w.Enter2, w.Button1, w.CityCB}
            : QList<QWidget*>{w.No, w.About, radio, w.CB2, w.CityCB};

        QVERIFY(FocusOn(w.CityCB, Qt::TabFocusReason));
        // The list ends with CityCB, which already has the focus, so the backward walk begins one
        // entry before it. At start that gives CB2, the radio, About and No.
        for (auto it = forward.crbegin() + 1; it != forward.crend(); ++it) {
            // Qt reports Shift+Tab as a key of its own, Backtab with the Shift modifier, not as
            // Tab with Shift.
            PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_COMPARE(FocusedControl(), *it);
        }
        // One more step back from No has to close the loop at CityCB. The forward walk below then
        // begins there without setting the focus again.
        PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(FocusedControl(), static_cast<QWidget*>(w.CityCB));
        for (QWidget* expected : forward) {
            PressKey(Qt::Key_Tab);
            QTRY_COMPARE(FocusedControl(), expected);
        }
    }

    // The pair does not wrap round: Left and Up on 男 stay there, and so do Right and Down on 女.
    // The key is kept as an int in the table and turned back into a Qt::Key in the test.
    void upAndDownOnTheRadioPairActAsLeftAndRight_data()
    {
        QTest::addColumn<bool>("fromGirl");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("girlAfter");

        QTest::newRow("Right on 男") << false << int(Qt::Key_Right) << true;
        QTest::newRow("Down on 男") << false << int(Qt::Key_Down) << true;
        QTest::newRow("Left on 男") << false << int(Qt::Key_Left) << false;
        QTest::newRow("Up on 男") << false << int(Qt::Key_Up) << false;
        QTest::newRow("Left on 女") << true << int(Qt::Key_Left) << false;
        QTest::newRow("Up on 女") << true << int(Qt::Key_Up) << false;
        QTest::newRow("Right on 女") << true << int(Qt::Key_Right) << true;
        QTest::newRow("Down on 女") << true << int(Qt::Key_Down) << true;
    }

    // The key checks the partner, runs its click handler and moves the
    // focus with it, or, with no partner on that side, changes nothing.
    void upAndDownOnTheRadioPairActAsLeftAndRight()
    {
        QFETCH(bool, fromGirl);
        QFETCH(int, key);
        QFETCH(bool, girlAfter);

        MainWindow w;
        QVERIFY(w.Ready());
        // Choosing a region enables Enter, which is needed for the generation at the end.
        ChooseByKeyboard(w.CityCB, 0);
        if (fromGirl)
            QTest::mouseClick(w.Girl, Qt::LeftButton);
        QVERIFY(FocusOn(fromGirl ? static_cast<QWidget*>(w.Girl) : w.Boy, Qt::TabFocusReason));

        PressKey(Qt::Key(key));
        QCOMPARE(w.Girl->isChecked(), girlAfter);
        QCOMPARE(w.Boy->isChecked(), !girlAfter);
        QCOMPARE(w.window.Settings().GenderDigit, girlAfter ? 2 : 1);
        QCOMPARE(FocusedControl(), girlAfter ? static_cast<QWidget*>(w.Girl) : w.Boy);
        // Shows that the digit set by the key also reaches generation, not only the settings.
        QTest::mouseClick(w.Enter, Qt::LeftButton);
        QVERIFY(IsValidNumberFor(w.No->text(), u'A', girlAfter ? 2 : 1));
    }

    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("keypad");

        for (const char* button : {"Enter", "Enter2", "Button1", "About"}) {
            QTest::addRow("Enter on %s", button) << button << false;
            QTest::addRow("keypad Enter on %s", button) << button << true;
        }
    }

    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(bool, keypad);

        MainWindow w;
        QVERIFY(w.Ready());
        // The region enables Enter and the text enables Enter2 and Button1. A disabled button
        // could not take the focus, so three of the four would fail without these two lines.
        ChooseByKeyboard(w.CityCB, 0);
        w.TypeInto(w.No, QStringLiteral("A123456789"));
        // A known text on the clipboard, so that the copied number below can only come from
        // Button1 itself.
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        QVERIFY(FocusOn(Child<QPushButton>(&w.window, qPrintable(button)), Qt::TabFocusReason));

        PressKey(keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        const QList<ModalRecord> boxes = watcher->Take();
        if (button == u"Enter") {
            QVERIFY(boxes.isEmpty());
            QVERIFY(IsValidNumberFor(w.No->text(), u'A', 1));
            // The text typed at the beginning is itself a valid male number for A, so the check
            // above would pass even if the key had done nothing. Only the difference proves that a
            // number was generated.
            QVERIFY(w.No->text() != u"A123456789");
        } else if (button == u"Enter2") {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].text, QStringLiteral("身份證字號正確!"));
        } else if (button == u"Button1") {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A123456789"));
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].className, QStringLiteral("TAboutBox"));
        }
    }

    void enterElsewhereDoesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("keypad");

        // The names are those of the child widgets, by which the test finds them. Boy stands for
        // the radio pair, being the one checked at start.
        for (const char* control : {"CityCB", "No", "Boy", "CB2"}) {
            QTest::addRow("Enter in %s", control) << control << false;
            QTest::addRow("keypad Enter in %s", control) << control << true;
        }
    }

    // No button is the window's default: Enter in a box that is no push
    // button presses none of them.
    void enterElsewhereDoesNothing()
    {
        QFETCH(QString, control);
        QFETCH(bool, keypad);

        MainWindow w;
        QVERIFY(w.Ready());
        // All buttons are made usable first. With disabled ones the test would pass even if Enter
        // in a box did press a button.
        ChooseByKeyboard(w.CityCB, 0);
        w.TypeInto(w.No, QStringLiteral("A123456789"));
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        QVERIFY(FocusOn(Child<QWidget>(&w.window, qPrintable(control)), Qt::TabFocusReason));
        const QString before = w.State();

        PressKey(keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(w.State(), before);
        // State() does not contain the clipboard, so an unwanted copy would show only here.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel"));
    }

    void wheelOverAnUnfocusedComboBoxIsPassedOn_data()
    {
        QTest::addColumn<QString>("box");
        // A positive count turns towards the first item, a negative one towards the last.
        QTest::addColumn<int>("notches");

        QTest::newRow("quantity box, towards 1") << "CB2" << 1;
        QTest::newRow("quantity box, towards 20") << "CB2" << -1;
        QTest::newRow("region box, up") << "CityCB" << 1;
        QTest::newRow("region box, down") << "CityCB" << -1;
    }

    // Reading the window with a hand on the wheel loses nothing: the turn
    // goes to the window, not to the box under the pointer.
    void wheelOverAnUnfocusedComboBoxIsPassedOn()
    {
        QFETCH(QString, box);
        QFETCH(int, notches);

        MainWindow w;
        QVERIFY(w.Ready());
        // Both boxes are put on item 1, which has a neighbour on either side. A turn in either
        // direction would therefore change the state if the box took it.
        ChooseByKeyboard(w.CityCB, 1);
        QVERIFY(ChooseInPopup(w.CB2, 1));
        // Typing into No comes last because it takes the focus away from the combo boxes, which is
        // the condition under test.
        w.TypeInto(w.No, QStringLiteral("B123456780"));
        const QString before = w.State();
        int turnsSeenByTheWindow = 0;
        // Set up after all preparation, so that it counts this one turn and nothing earlier.
        EventCounter counter(&w.window, QEvent::Wheel, &turnsSeenByTheWindow);

        TurnWheel(Child<QWidget>(&w.window, qPrintable(box)), notches);
        QCOMPARE(w.State(), before);
        QCOMPARE(FocusedControl(), static_cast<QWidget*>(w.No));
        QCOMPARE(turnsSeenByTheWindow, 1);
    }

    void wheelOverTheFocusedComboBoxChoosesItems()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        ChooseByKeyboard(w.CityCB, 1);
        w.TypeInto(w.No, QStringLiteral("B123456780"));
        // Done last so that the quantity box has the focus when the wheel turns. The same turn
        // over an unfocused box is passed on.
        QVERIFY(ChooseInPopup(w.CB2, 1));

        // From item 1 down to item 2 gives a batch of 10. The two turns back go over item 1 to
        // item 0, which resets the batch count to 0 and empties No, just as choosing 1 in the list
        // does.
        TurnWheel(w.CB2, -1);
        QCOMPARE(w.CB2->currentIndex(), 2);
        QCOMPARE(w.window.Settings().BatchCount, 10);
        TurnWheel(w.CB2, 1);
        TurnWheel(w.CB2, 1);
        QCOMPARE(w.CB2->currentIndex(), 0);
        QCOMPARE(w.window.Settings().BatchCount, 0);
        QCOMPARE(w.No->text(), QString());

        QVERIFY(FocusOn(w.CityCB));
        TurnWheel(w.CityCB, -1);
        QCOMPARE(w.CityCB->currentIndex(), 2);
        QVERIFY(w.State().contains(u"Region=C/12 "));
    }

    void singleGeneration_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<bool>("girl");

        QTest::newRow("first region, male") << 0 << QChar(u'A') << false;
        QTest::newRow("region with a late code, female") << 8 << QChar(u'I') << true;
        QTest::newRow("last region, male") << 25 << QChar(u'Z') << false;
    }

    void singleGeneration()
    {
        QFETCH(int, region);
        QFETCH(QChar, letter);
        QFETCH(bool, girl);

        // Declared before the window because its clock reads this variable by reference. Locals
        // are destroyed in reverse order, so the variable outlives the window.
        std::int64_t second = SomeSecond;
        MainWindow w([&second] { return second; });
        QVERIFY(w.Ready());
        ChooseByKeyboard(w.CityCB, region);
        if (girl)
            QTest::mouseClick(w.Girl, Qt::LeftButton);

        QStringList numbers;
        // The second moves on after each press, so the two numbers are made at SomeSecond and
        // SomeSecond + 1. Within one second they could be equal, as batchesInTheSameSecondAreEqual
        // shows for batches.
        for (int press = 0; press < 2; ++press, ++second) {
            QTest::mouseClick(w.Enter, Qt::LeftButton);
            QVERIFY2(IsValidNumberFor(w.No->text(), letter, girl ? 2 : 1), qPrintable(w.No->text()));
            QVERIFY(w.Enter2->isEnabled());
            QVERIFY(w.Button1->isEnabled());
            numbers.append(w.No->text());
        }
        QVERIFY2(numbers[0] != numbers[1], "a new second gives a new number");

        // The program's own verify button must accept what its generation has made, here the
        // second of the two numbers.
        QTest::mouseClick(w.Enter2, Qt::LeftButton);
        const QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("身份證字號正確!"));
    }

    // Each row pairs a quantity item with its number of lines and a region index with its letter:
    // 3 is D, 22 is W and 14 is O.
    void batchGeneration_data()
    {
        QTest::addColumn<int>("quantityItem");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("region");
        QTest::addColumn<QChar>("letter");
        QTest::addColumn<bool>("girl");

        QTest::newRow("5, male") << 1 << 5 << 3 << QChar(u'D') << false;
        QTest::newRow("10, female") << 2 << 10 << 22 << QChar(u'W') << true;
        QTest::newRow("20, female") << 3 << 20 << 14 << QChar(u'O') << true;
    }

    void batchGeneration()
    {
        QFETCH(int, quantityItem);
        QFETCH(int, lines);
        QFETCH(int, region);
        QFETCH(QChar, letter);
        QFETCH(bool, girl);

        MainWindow w;
        QVERIFY(w.Ready());
        ChooseByKeyboard(w.CityCB, region);
        if (girl)
            QTest::mouseClick(w.Girl, Qt::LeftButton);
        w.TypeInto(w.No, QStringLiteral("A123456789"));
        QVERIFY(ChooseInPopup(w.CB2, quantityItem));

        QTest::mouseClick(w.Enter, Qt::LeftButton);
        const QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].className, QStringLiteral("TMuch"));
        QCOMPARE(boxes[0].modality, Qt::ApplicationModal);
        // All numbers of the batch come in one box, one number to a line, and each line has to be
        // valid for the chosen region and gender.
        QCOMPARE(boxes[0].memoLines.size(), lines);
        for (const QString& number : boxes[0].memoLines)
            QVERIFY2(IsValidNumberFor(number, letter, girl ? 2 : 1), qPrintable(number));

        // The hint replaces the typed number. It is a text that is not empty, yet verify and copy
        // must stay disabled, so the not-empty rule may not have the last word here.
        QCOMPARE(w.No->text(), QStringLiteral("請看另一邊"));
        QVERIFY(!w.Enter2->isEnabled());
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY(w.Enter->isEnabled());

        // Choosing 1 afterwards clears the hint and enables both again.
        QVERIFY(ChooseInPopup(w.CB2, 0));
        QCOMPARE(w.No->text(), QString());
        QVERIFY(w.Enter2->isEnabled());
        QVERIFY(w.Button1->isEnabled());
    }

    void batchesInTheSameSecondAreEqual()
    {
        // With the clock standing still both batches start from the same second, and the 20
        // numbers must agree line by line and in the same order.
        MainWindow w(FixedClock(SomeSecond));
        QVERIFY(w.Ready());
        ChooseByKeyboard(w.CityCB, 0);
        QVERIFY(ChooseInPopup(w.CB2, 3));
        QTest::mouseClick(w.Enter, Qt::LeftButton);
        QTest::mouseClick(w.Enter, Qt::LeftButton);

        const QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].memoLines.size(), 20);
        QCOMPARE(boxes[1].memoLines, boxes[0].memoLines);
    }

    void generationWithoutARegionAsksForOne_data()
    {
        QTest::addColumn<int>("quantityItem");
        QTest::newRow("single number") << -1;
        QTest::newRow("batch of 5") << 1;
    }

    void generationWithoutARegionAsksForOne()
    {
        QFETCH(int, quantityItem);

        MainWindow w;
        QVERIFY(w.Ready());
        // Typing into the region box is what enables Enter while the region is still none. Without
        // it the click below would meet a disabled button and no box would appear.
        w.TypeInto(w.CityCB, QStringLiteral("台"));
        if (quantityItem >= 0)
            QVERIFY(ChooseInPopup(w.CB2, quantityItem));
        w.TypeInto(w.No, QStringLiteral("A12"));
        const QString before = w.State();

        QTest::mouseClick(w.Enter, Qt::LeftButton);
        const QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 1);
        CheckStandardBox(boxes[0]);
        QCOMPARE(boxes[0].text, QStringLiteral("請先選擇戶籍地"));
        QCOMPARE(boxes[0].caption, QStringLiteral("Varnolt " VARNOLT_VERSION));
        QCOMPARE(boxes[0].icon, QMessageBox::Information);
        // The request changes nothing: A12 is still in No, and the quantity chosen before is still
        // in force.
        QCOMPARE(w.State(), before);
    }

    void verdicts_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QMessageBox::Icon>("icon");

        // With A as 10, the weighted sum is 1 + 0 for the letter and 8 + 14 + 18 + 20 + 20 + 18 +
        // 14 + 8 + 9 = 129 for the digits, together 130, a multiple of 10. A last digit of 8 gives
        // 129, which is wrong.
        QTest::newRow("right check digit")
            << "A123456789" << "身份證字號正確!" << QStringLiteral("Varnolt " VARNOLT_VERSION) << QMessageBox::NoIcon;
        QTest::newRow("wrong check digit")
            << "A123456788" << "身份證字號錯誤!" << "Error" << QMessageBox::Critical;
    }

    void verdicts()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QMessageBox::Icon, icon);

        MainWindow w;
        QVERIFY(w.Ready());
        // Item 5 is deliberately not the region of the letter A in both numbers: the verdict
        // depends on the number alone, not on the chosen region.
        ChooseByKeyboard(w.CityCB, 5);
        w.TypeInto(w.No, number);
        const QString before = w.State();

        QTest::mouseClick(w.Enter2, Qt::LeftButton);
        const QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 1);
        CheckStandardBox(boxes[0]);
        QCOMPARE(boxes[0].text, text);
        QCOMPARE(boxes[0].caption, caption);
        QCOMPARE(boxes[0].icon, icon);
        QCOMPARE(w.State(), before);
    }

    void conversionErrorIsShownAndTheWindowGoesOn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");

        // The message quotes what follows the first character, so A12x gives 12x, and a lone
        // letter gives an empty text between the quotes.
        QTest::newRow("letters after the digits") << "A12x" << "'12x' is not a valid integer value.";
        QTest::newRow("the letter alone") << "A" << "'' is not a valid integer value.";
        // Emptying No by hand disables verify. Choosing quantity 1 is the way to have No empty and
        // the button enabled, so this row chooses it instead of typing.
        QTest::newRow("empty after choosing quantity 1") << "" << "'' is not a valid integer value.";
    }

    void conversionErrorIsShownAndTheWindowGoesOn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);

        MainWindow w;
        QVERIFY(w.Ready());
        if (typed.isEmpty())
            QVERIFY(ChooseInPopup(w.CB2, 0));
        else
            w.TypeInto(w.No, typed);
        const QString before = w.State();

        QTest::mouseClick(w.Enter2, Qt::LeftButton);
        QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 1);
        CheckStandardBox(boxes[0]);
        QCOMPARE(boxes[0].text, message);
        QCOMPARE(boxes[0].caption, QStringLiteral("Varnolt " VARNOLT_VERSION));
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(w.State(), before);

        QVERIFY(FocusOn(w.No));
        // The faulty text has to be replaced as a whole, since a number typed behind it would not
        // fit into No.
        PressKey(Qt::Key_A, Qt::ControlModifier);
        TypeText(QStringLiteral("A123456789"));
        QTest::mouseClick(w.Enter2, Qt::LeftButton);
        // Taking the records above has emptied the list, so just the one new box is expected here.
        boxes = watcher->Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("身份證字號正確!"));
    }

    void copyPutsAllOfNoOnTheClipboard_data()
    {
        QTest::addColumn<bool>("generated");
        QTest::addColumn<QString>("typed");

        QTest::newRow("a generated number") << true << "";
        // A short text in lower case is no valid number. Copy takes it as it stands, without
        // checking or changing it.
        QTest::newRow("typed text") << false << "b12";
    }

    void copyPutsAllOfNoOnTheClipboard()
    {
        QFETCH(bool, generated);
        QFETCH(QString, typed);

        MainWindow w;
        QVERIFY(w.Ready());
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));
        if (generated) {
            ChooseByKeyboard(w.CityCB, 0);
            QTest::mouseClick(w.Enter, Qt::LeftButton);
        } else {
            w.TypeInto(w.No, typed);
            PressKey(Qt::Key_Left); // the cursor somewhere inside, nothing selected
        }
        const QString before = w.State();

        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), w.No->text());
        // Copying leaves the whole text selected. State() does not show the selection, so it is
        // checked by itself before the states are compared.
        QCOMPARE(w.No->selectedText(), w.No->text());
        QCOMPARE(w.State(), before);
    }

    void copyOfAnEmptyNoLeavesTheClipboard()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        // Quantity 1 is chosen because it leaves No empty with the copy button enabled. Otherwise
        // the button would be disabled and the click would prove nothing.
        QVERIFY(ChooseInPopup(w.CB2, 0));
        QVERIFY(w.Button1->isEnabled());
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));

        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("sentinel"));
    }

    void aboutBoxIsNewAndCentredEachTime()
    {
        MainWindow w;
        QVERIFY(w.Ready());
        w.TypeInto(w.No, QStringLiteral("A1"));
        const QString before = w.State();

        // True at first, so the test also fails if the second callback never runs.
        bool markedBoxCameBack = true;
        // The two callbacks serve one box each, in order. This one marks the first box and moves
        // it away, so a box used again would show the mark or the old place. The first box is
        // expected to be centred too, so its frame must be recorded before it is moved here.
        watcher->OnNext([](QWidget* box) {
            box->setProperty("seenBefore", true);
            box->move(10, 20);
        });
        watcher->OnNext([&](QWidget* box) { markedBoxCameBack = box->property("seenBefore").isValid(); });
        QTest::mouseClick(w.About, Qt::LeftButton);
        QTest::mouseClick(w.About, Qt::LeftButton);

        const QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 2);
        for (const ModalRecord& box : boxes) {
            QCOMPARE(box.className, QStringLiteral("TAboutBox"));
            QCOMPARE(box.caption, QStringLiteral("About The Varnolt " VARNOLT_VERSION));
            QCOMPARE(box.modality, Qt::ApplicationModal);
            // Both boxes are measured, so the second one must be centred afresh although the first
            // was moved to 10, 20.
            QCOMPARE(box.frame.topLeft(), CentredTopLeft(box.screen, box.frame.size()));
        }
        QVERIFY(!markedBoxCameBack);
        QCOMPARE(w.State(), before);
        QVERIFY(w.About->isEnabled());
    }
};

// The class with Q_OBJECT is defined in a source file, so the code moc generates for it is
// included below, where the full class is known. Without it the meta-object would be undefined and
// the test slots could not be found.
VARNOLT_WIDGET_TEST_MAIN(MainWindowTests)
#include "MainWindowTests.moc"
