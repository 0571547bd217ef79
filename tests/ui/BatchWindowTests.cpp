// The batch list window on its own: where it opens, that a full batch is
// visible at once, and that its list can be read and copied but not
// changed, nor the window closed by Escape or Enter.

#include "TestSupport.h"

#include "Unit2.h"
#include "core/RegionTable.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

using namespace testing_ui;

namespace {

// Builds TMuch windows from settings put together by hand and a fixed clock, then reads the
// numbers back from the text edit named Memo1. The table-driven test reads the text without
// showing the window, while the layout test needs it exposed before it can measure anything. The
// last test runs the window modally, and its watcher callback sends the keys and records what they
// did while exec is blocking. The results are compared once exec has returned.
idcard::GenerationSettings Batch(char letter, int tens, int units, int gender, int count)
{
    idcard::GenerationSettings settings;
    settings.RegionLetter = letter;
    settings.RegionTens = tens;
    settings.RegionUnits = units;
    settings.GenderDigit = gender;
    settings.BatchCount = count;
    return settings;
}

} // namespace

class BatchWindowTests : public WidgetTest {
    Q_OBJECT

private Q_SLOTS:
    void fillsItselfWhileCreated_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<char>("letter");
        QTest::addColumn<int>("gender");

        // A batch count of 0 has to leave the list empty rather than holding one number.
        QTest::newRow("nothing for a single number") << 0 << 'A' << 1;
        QTest::newRow("5, male") << 5 << 'K' << 1;
        QTest::newRow("20, female") << 20 << 'X' << 2;
    }

    void fillsItselfWhileCreated()
    {
        QFETCH(int, count);
        QFETCH(char, letter);
        QFETCH(int, gender);

        // Each row's letter must be in the region table, because the entry found is used straight
        // away for the two region digits.
        const idcard::RegionEntry* region = idcard::FindRegionByLetter(letter);
        const idcard::GenerationSettings settings = Batch(letter, region->Tens, region->Units, gender, count);
        TMuch much(settings, FixedClock(SomeSecond));
        const QString text = Child<QPlainTextEdit>(&much, "Memo1")->toPlainText();

        // Splitting an empty string gives a list with one empty entry, so without this case the
        // row with count 0 would see one line.
        const QStringList lines = text.isEmpty() ? QStringList{} : text.split(u'\n');
        QCOMPARE(lines.size(), count);
        for (const QString& number : lines)
            QVERIFY2(IsValidNumberFor(number, QChar(letter), gender), qPrintable(number));
    }

    void opensWhereDesignedAndShowsAFullBatchAtOnce()
    {
        const idcard::GenerationSettings settings = Batch('A', 1, 0, 1, 20);
        TMuch much(settings, FixedClock(SomeSecond));
        auto* memo = Child<QPlainTextEdit>(&much, "Memo1");
        much.show();
        QVERIFY(QTest::qWaitForWindowExposed(&much));

        QCOMPARE(much.windowTitle(), QStringLiteral("Id No:"));
        // The position is that of the window frame, while the size below leaves the frame out.
        QCOMPARE(much.pos(), QPoint(267, 226));
        QCOMPARE(much.size(), QSize(113, 289));
        QCOMPARE(much.minimumSize(), much.maximumSize());
        QVERIFY(!much.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!much.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // The memo keeps a margin of 8 on all sides: 8 + 97 leaves 8 of the width 113, and 8 + 273
        // leaves 8 of the height 289.
        QCOMPARE(memo->geometry(), QRect(8, 8, 97, 273));

        // Nothing to scroll: the last line lies inside the viewport, and
        // each number fits on its line.
        QCOMPARE(memo->verticalScrollBar()->maximum(), 0);
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        // The bottom of a QRect is its last row of pixels, so it must be strictly less than the
        // height.
        QVERIFY2(memo->cursorRect(end).bottom() < memo->viewport()->height(),
                 qPrintable(QStringLiteral("last line ends at %1 of %2")
                                .arg(memo->cursorRect(end).bottom()).arg(memo->viewport()->height())));
        for (QTextBlock line = memo->document()->begin(); line.isValid(); line = line.next())
            QVERIFY(memo->fontMetrics().horizontalAdvance(line.text()) < memo->viewport()->width());
    }

    void readOnlyAndClosedOnlyByTheCloseBox()
    {
        const idcard::GenerationSettings settings = Batch('A', 1, 0, 1, 5);
        TMuch much(settings, FixedClock(SomeSecond));
        const QString numbers = Child<QPlainTextEdit>(&much, "Memo1")->toPlainText();
        // The sentinel serves twice: pasting it would show in an editable list, and the final
        // comparison fails if Ctrl+C copied nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("sentinel"));

        // Results are stored and checked after exec, since a failing QVERIFY in the callback would
        // return from the callback alone.
        bool openAfterKeys = false;
        QString textAfterTyping;
        watcher->OnNext([&](QWidget* box) {
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
                PressKey(key);
            openAfterKeys = box->isVisible();
            TypeText(QStringLiteral("x9"));
            PressKey(Qt::Key_Backspace);
            PressKey(Qt::Key_Delete);
            PressKey(Qt::Key_V, Qt::ControlModifier);
            textAfterTyping = Child<QPlainTextEdit>(box, "Memo1")->toPlainText();
            // Copying comes after the paste, which would otherwise insert the numbers themselves
            // instead of the sentinel.
            PressKey(Qt::Key_A, Qt::ControlModifier);
            PressKey(Qt::Key_C, Qt::ControlModifier);
        });
        QCOMPARE(much.exec(), int(QDialog::Rejected));

        QCOMPARE(watcher->Take().size(), 1);
        QVERIFY(openAfterKeys);
        QCOMPARE(textAfterTyping, numbers);
        QCOMPARE(QGuiApplication::clipboard()->text(), numbers);
    }
};

VARNOLT_WIDGET_TEST_MAIN(BatchWindowTests)
#include "BatchWindowTests.moc"
