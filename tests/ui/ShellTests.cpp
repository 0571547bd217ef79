// The application shell: the error box's full-stop rule, the guard that
// keeps the program running when a handler throws, fonts that never draw
// boxes for Chinese text, and the exit code after the main window closes.

#include "TestSupport.h"

#include "EventGuard.h"
#include "Fonts.h"
#include "Unit1.h"
#include "core/Exceptions.h"

#include <QFontMetrics>
#include <QPushButton>

#include <stdexcept>

using namespace testing_ui;

namespace {

// Each value picks one throw in ThrowingHandler::Click, and the guard test's data table pairs it
// with the text its box must show.
enum class Thrown { RulesError, ConversionError, StandardError, Other };

// A handler of the test's own, bound the way the windows bind theirs.
class ThrowingHandler : public QObject {
public:
    Thrown kind = Thrown::RulesError;
    int runs = 0;

    // Every kind ends in a throw, so a click never returns normally and whatever follows is the
    // guard's doing.
    void Click(QObject*)
    {
        ++runs; // changed before the throw, and not rolled back
        switch (kind) {
        case Thrown::RulesError:
            throw idcard::Exception("No region chosen");
        case Thrown::ConversionError:
            throw idcard::EConvertError("'12x' is not a valid integer value");
        case Thrown::StandardError:
            throw std::runtime_error("standard failure");
        case Thrown::Other:
            // An int has no what() and shares no base with the other three, so only a catch-all
            // can take it. That is why its row expects a fixed text instead of a message.
            throw 42;
        }
    }
};

// Throws from event(), outside any guarded handler.
class ThrowingObject : public QObject {
public:
    // Only QEvent::User throws. Other events keep QObject's handling, so the object behaves
    // normally until the test sends that one.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw idcard::Exception("thrown outside a handler");
        return QObject::event(event);
    }
};

} // namespace

class ShellTests : public WidgetTest {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once to fill the table and then runs fullStopRule for each row, with init
    // and cleanup around each run.
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        QTest::newRow("ends in a letter") << "'12x' is not a valid integer value" << "'12x' is not a valid integer value.";
        QTest::newRow("ends in a digit") << "code 7" << "code 7.";
        QTest::newRow("ends in a Chinese character") << "請先選擇戶籍地" << "請先選擇戶籍地.";
        // The slash is 0x2F and the full stop 0x2E, so this row pins the boundary: last characters
        // above the full stop gain one, as letters, digits and Chinese characters do. The rows
        // below end in 0x2E or less, such as the hyphen at 0x2D, and stay unchanged.
        QTest::newRow("ends in the slash just above the full stop") << "a/" << "a/.";
        QTest::newRow("ends in a full stop") << "Done." << "Done.";
        QTest::newRow("ends in a closing bracket") << "(none)" << "(none)";
        QTest::newRow("ends in an exclamation mark") << "Stop!" << "Stop!";
        QTest::newRow("ends in an apostrophe") << "''" << "''";
        QTest::newRow("ends in a blank") << "value " << "value ";
        QTest::newRow("ends in a comma") << "a," << "a,";
        QTest::newRow("ends in a hyphen") << "a-" << "a-";
        // There is no last character to judge here, and the result must stay empty rather than
        // become a lone full stop.
        QTest::newRow("empty") << "" << "";
    }

    void fullStopRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(WithFullStop(message), shown);
    }

    void guardShowsTheErrorAndTheProgramGoesOn_data()
    {
        QTest::addColumn<Thrown>("thrown");
        QTest::addColumn<QString>("shown");

        // The thrown message has no full stop but the expected one does, so these rows also check
        // that the guard applies the full-stop rule.
        QTest::newRow("the rules' base error") << Thrown::RulesError << "No region chosen.";
        QTest::newRow("the conversion error") << Thrown::ConversionError << "'12x' is not a valid integer value.";
        QTest::newRow("a standard exception") << Thrown::StandardError << "standard failure.";
        QTest::newRow("anything else") << Thrown::Other << "Unknown error.";
    }

    void guardShowsTheErrorAndTheProgramGoesOn()
    {
        QFETCH(Thrown, thrown);
        QFETCH(QString, shown);

        QPushButton button(QStringLiteral("throw"));
        ThrowingHandler handler;
        handler.kind = thrown;
        connect(&button, &QPushButton::clicked, &handler, Guarded(&handler, &ThrowingHandler::Click, &button));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));

        // The second press shows that clicks still arrive after the first exception. The run count
        // must be 1 and then 2, so each click reaches the handler exactly once.
        for (int press = 1; press <= 2; ++press) {
            QTest::mouseClick(&button, Qt::LeftButton);
            // Nothing waits between click and Take: the box must have opened, been recorded by the
            // watcher's timer and been closed before mouseClick returns.
            const QList<ModalRecord> boxes = watcher->Take();
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].className, QStringLiteral("QMessageBox"));
            QCOMPARE(boxes[0].text, shown);
            QCOMPARE(boxes[0].caption, ApplicationTitle);
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QCOMPARE(boxes[0].buttons, QStringList{QStringLiteral("OK")});
            QCOMPARE(boxes[0].modality, Qt::ApplicationModal);
            QCOMPARE(handler.runs, press);
        }
    }

    void titleNamesTheProgramNotTheMainWindow()
    {
        // Adjacent literals are joined at compile time, so VARNOLT_VERSION has to be a string
        // literal itself.
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Varnolt " VARNOLT_VERSION));
        TMain main;
        QCOMPARE(main.windowTitle(), QStringLiteral("Quillon " VARNOLT_VERSION));
        QCOMPARE(main.windowIconText(), QStringLiteral("Varnolt " VARNOLT_VERSION));
        QVERIFY(!main.windowIcon().isNull());
    }

    void fontsHaveChineseGlyphs_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese font") << ChineseFont() << "產量戶籍地台北市連江縣複製關於檢驗身份證字號正確";
        QTest::newRow("number font") << NumberFont() << "請看另一邊";
    }

    // The fonts the forms ask for do not exist on Linux; what stands in
    // must carry the Chinese texts itself, or they draw as boxes.
    void fontsHaveChineseGlyphs()
    {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        const QFontMetrics metrics(font);
        // Each UTF-16 unit is looked up alone, so sample texts must avoid characters that need a
        // surrogate pair.
        for (QChar character : text)
            QVERIFY2(metrics.inFont(character),
                     qPrintable(QStringLiteral("%1 lacks %2").arg(QFontInfo(font).family(), character)));
    }

    void exitCodeIsZeroAfterTheMainWindowCloses()
    {
        QTimer closer;
        closer.setInterval(5);
        // The timer keeps firing because the main window may not be showing yet at the first tick.
        // The visibility test skips it until then, and also once it has closed.
        connect(&closer, &QTimer::timeout, &closer, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (dynamic_cast<TMain*>(window) != nullptr && window->isVisible())
                    window->close();
        });
        closer.start();
        QCOMPARE(ExecProgram(), 0);
    }

    // Last: an exception that crosses Qt's frames skips their clean-up,
    // which may disturb the event loop's bookkeeping for later tests.
    void notifyIsTheOutermostNet()
    {
        ThrowingObject object;
        QEvent event(QEvent::User);
        // sendEvent delivers synchronously through the application's notify(), with no guarded
        // handler in between, so the box must be on record when the call returns.
        QCoreApplication::sendEvent(&object, &event);
        const QList<ModalRecord> boxes = watcher->Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("thrown outside a handler."));
        QCOMPARE(boxes[0].caption, ApplicationTitle);
    }
};

// The application object is built before the test object, since widgets and fonts need it, and
// qExec's result becomes the exit code.
VARNOLT_WIDGET_TEST_MAIN(ShellTests)
#include "ShellTests.moc"
