// The about box on its own: its form, centring with the top-left clamp,
// and that Escape and Enter do not close it.

#include "TestSupport.h"

#include "MessageBox.h"
#include "Unit3.h"

#include <QLabel>
#include <QRegularExpression>

using namespace testing_ui;

// Checks a TAboutBox, or in one case a plain QWidget, built on the stack by the test itself, so no
// window outlives its test. Children are found by object name through Child, and the label checks
// run once per row of labels_data without showing the box. The geometry tests wait for exposure
// before reading where the window ended up. The keyboard test runs the box modally, so its key
// presses come from a callback given to the inherited watcher before exec starts.
class AboutBoxTests : public WidgetTest {
    Q_OBJECT

private Q_SLOTS:
    void frameAndPicture()
    {
        TAboutBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));

        QCOMPARE(box.windowTitle(), QStringLiteral("About The Varnolt " VARNOLT_VERSION));
        QCOMPARE(box.size(), QSize(274, 107));
        // Equal minimum and maximum sizes mean that the user cannot resize the box.
        QCOMPARE(box.minimumSize(), box.maximumSize());
        QVERIFY(box.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!box.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!box.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(Child<QWidget>(&box, "Panel1")->geometry(), QRect(8, 8, 257, 89));

        auto* picture = Child<QLabel>(&box, "ProgramIcon");
        QCOMPARE(picture->geometry(), QRect(8, 8, 81, 41));
        // The 91x37 picture is drawn into an 81x41 label, so it shows undistorted in neither
        // direction: scaling narrows it by 10 pixels and stretches it by 4.
        QCOMPARE(picture->pixmap().size(), QSize(91, 37));
        QVERIFY(picture->hasScaledContents());
        QCOMPARE(Child<QWidget>(&box, "Bevel1")->geometry(), picture->geometry());
    }

    void labels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QString>("pattern");

        QTest::newRow("product name") << "ProductName" << QPoint(96, 8) << "^程式名稱 :Quillon$";
        // The version is escaped so that a character such as a dot in it matches only itself.
        QTest::newRow("version and date") << "Version" << QPoint(96, 24) 
            << QStringLiteral("^版本:%1 98/11/17$").arg(QRegularExpression::escape(QStringLiteral(VARNOLT_VERSION)));
        QTest::newRow("author and handle") << "Copyright" << QPoint(96, 40) << "^作者: \\S.* \\(\\S+\\)$";
        // This needs at least two characters, with no blank at either end.
        QTest::newRow("team line") << "Label1" << QPoint(24, 72) << "^\\S.*\\S$";
        QTest::newRow("empty underlined label") << "Label2" << QPoint(8, 56) << "^$";
        QTest::newRow("mail address at a reserved domain")
            << "Label3" << QPoint(40, 56) << "^作者e-mail :\\S+@\\S+\\.example$";
    }

    void labels()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, position);
        QFETCH(QString, pattern);

        TAboutBox box;
        auto* label = Child<QLabel>(&box, name.toLatin1().constData());
        QCOMPARE(label->pos(), position);
        QVERIFY2(QRegularExpression(pattern).match(label->text()).hasMatch(), qPrintable(label->text()));
        QCOMPARE(label->font().pixelSize(), 12);
        QVERIFY(!label->wordWrap());
    }

    void centredOnTheScreen()
    {
        TAboutBox box;
        // Starting well off centre proves that showing the box moves it, whatever position it had
        // before.
        box.move(5, 5);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QRect screen = box.screen()->geometry();
        QCOMPARE(box.frameGeometry().topLeft(), CentredTopLeft(screen, box.frameGeometry().size()));
    }

    // A window larger than the screen is put at the screen's corner, not
    // at negative coordinates where its title bar could not be reached.
    void largerThanTheScreenGoesToItsCorner()
    {
        QWidget window;
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Plain centring would put the corner at least 150 pixels left of the screen's and 100
        // above it, half of the excess each way.
        window.resize(screen.size() + QSize(300, 200));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        CentreOnScreen(&window);
        QCOMPARE(window.frameGeometry().topLeft(), screen.topLeft());
    }

    void escapeAndEnterLeaveItOpen()
    {
        TAboutBox box;
        QList<bool> openAfter;
        watcher->OnNext([&](QWidget* shown) {
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(shown->focusWidget() ? shown->focusWidget() : shown, key);
                openAfter.append(shown->isVisible());
            }
        });
        // Rejected also shows that neither Enter key accepted the dialog.
        QCOMPARE(box.exec(), int(QDialog::Rejected));
        QCOMPARE(watcher->Take().size(), 1);
        // Three entries are required, so a callback that never ran fails here too.
        QCOMPARE(openAfter, QList<bool>({true, true, true}));
    }
};

VARNOLT_WIDGET_TEST_MAIN(AboutBoxTests)
#include "AboutBoxTests.moc"
