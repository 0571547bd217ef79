// The main window against a model of its rules: thousands of user actions
// chosen at random, and after each one the window must show what the model
// says. The model is written from the rules alone; only the numbers come
// from the core library, which has tests of its own.
//
//   VARNOLT_MODEL_SEED=<n>    repeat a run (the seed is printed at the start)
//   VARNOLT_MODEL_STEPS=<n>   how many actions (default 5000)

#include "MainWindowDriver.h"

#include "Controls.h"
#include "EventGuard.h"
#include "Unit1.h"
#include "core/Exceptions.h"
#include "core/Generation.h"
#include "core/RegionTable.h"
#include "core/Verification.h"

#include <QClipboard>
#include <QLineEdit>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <iterator>
#include <random>
#include <utility>

using namespace testing_ui;

namespace {

// The main window's controls, in their tab order.
enum class Control { CityCB, No, Enter, About, Boy, Girl, CB2, Enter2, Button1 };
constexpr Control TabOrder[] = {Control::CityCB, Control::No,  Control::Enter,  Control::About,  Control::Boy,
                                Control::Girl,   Control::CB2, Control::Enter2, Control::Button1};
constexpr int RegionCount = 26;
constexpr int QuantityCount = 4;

// What the rules say the window holds.
struct Model {
    bool enter = false;
    bool verifyAndCopy = false; // Enter2 and Button1 switch together
    QString no;
    idcard::GenerationSettings settings{'\0', 0, 0, 1, 0};
    int regionIndex = -1;   // the item chosen in CityCB, -1 after typing
    int quantityIndex = -1; // the same for CB2
    Control focus = Control::CityCB;

    void ChooseRegion(int index)
    {
        enter = true;
        regionIndex = index;
        const idcard::RegionEntry& region = idcard::RegionTable[static_cast<std::size_t>(index)];
        settings.RegionLetter = region.Letter;
        settings.RegionTens = region.Tens;
        settings.RegionUnits = region.Units;
    }

    void SetNo(const QString& text)
    {
        if (text == no)
            return;
        no = text;
        verifyAndCopy = !no.isEmpty();
    }

    void ChooseQuantity(int index)
    {
        static constexpr int counts[] = {0, 5, 10, 20};
        quantityIndex = index;
        settings.BatchCount = counts[index];
        if (index == 0)
            SetNo(QString());
        verifyAndCopy = index == 0;
    }

    void CheckGender(Control radio) { settings.GenderDigit = radio == Control::Boy ? 1 : 2; }
    Control CheckedRadio() const { return settings.GenderDigit == 1 ? Control::Boy : Control::Girl; }

    bool Enabled(Control control) const
    {
        switch (control) {
        case Control::Enter:
            return enter;
        case Control::Enter2:
        case Control::Button1:
            return verifyAndCopy;
        default:
            return true;
        }
    }

    // Tab and Shift+Tab: the next enabled control in the tab order, or the
    // one before, the radio pair counting only with its checked button.
    void MoveFocus(bool forward)
    {
        const int count = int(std::size(TabOrder));
        int at = int(std::find(std::begin(TabOrder), std::end(TabOrder), focus) - std::begin(TabOrder));
        do {
            at = (at + (forward ? 1 : count - 1)) % count;
        } while (!Enabled(TabOrder[at])
                 || ((TabOrder[at] == Control::Boy || TabOrder[at] == Control::Girl) && TabOrder[at] != CheckedRadio()));
        focus = TabOrder[at];
    }

    // The wheel chooses the next item down or up, in the box with the focus
    // only, and nothing past either end.
    void Wheel(Control box, int notches)
    {
        if (focus != box)
            return;
        const bool region = box == Control::CityCB;
        const int to = (region ? regionIndex : quantityIndex) + (notches < 0 ? 1 : -1);
        if (to < 0 || to >= (region ? RegionCount : QuantityCount))
            return;
        if (region)
            ChooseRegion(to);
        else
            ChooseQuantity(to);
    }
};

// The box a step is expected to open, as the watcher records it.
struct ExpectedBox {
    QString className;
    QString caption;
    QString text;
    QStringList memoLines;
};

QString Describe(const QList<ModalRecord>& boxes)
{
    QStringList parts;
    for (const ModalRecord& box : boxes)
        parts.append(QStringLiteral("%1 \"%2\" \"%3\" %4 lines")
                         .arg(box.className, box.caption, box.text)
                         .arg(box.memoLines.size()));
    return parts.isEmpty() ? QStringLiteral("no box") : parts.join(u"; ");
}

QString Describe(const std::optional<ExpectedBox>& box)
{
    if (!box)
        return QStringLiteral("no box");
    return QStringLiteral("%1 \"%2\" \"%3\" %4 lines")
        .arg(box->className, box->caption, box->text)
        .arg(box->memoLines.size());
}

QStringList ToLines(const std::vector<std::string>& numbers)
{
    QStringList lines;
    for (const std::string& number : numbers)
        lines.append(QString::fromStdString(number));
    return lines;
}

class ModelRun : private MainWindow {
public:
    explicit ModelRun(std::uint64_t seed)
        : MainWindow([this] { return now; }), random(seed)
    {
    }

    using MainWindow::Ready;

    // One random action; returns its description for the failure report.
    QString Step()
    {
        ++now; // every action happens in a second of its own
        expectedBox.reset();
        switch (Pick(16)) {
        case 0: return ChooseRegionByKeyboard();
        case 1: return ChooseRegionInPopup();
        case 2: return TypeInto(CityCB, RandomText(QStringLiteral("台北市AZaz 19-")));
        case 3: return ChooseQuantityByKeyboard();
        case 4: return ChooseQuantityInPopup();
        case 5: return TypeInto(CB2, RandomText(QStringLiteral("1520 ")));
        case 6: return ClickRadio(Pick(2) == 0 ? Control::Boy : Control::Girl);
        case 7: return TypeIntoNo();
        case 8: return DeleteFromNo();
        case 9: return Click(Control::Enter);
        case 10: return Click(Pick(2) == 0 ? Control::Enter2 : Control::Button1);
        case 11: return Click(Control::About);
        case 12: return TurnWheelOver(Pick(2) == 0 ? Control::CityCB : Control::CB2);
        case 13: return PressTab();
        case 14: return PressArrowOnTheRadioPair();
        default: return PressEnterKey();
        }
    }

    // Differences between the window and the model after a step.
    QStringList Differences()
    {
        QStringList found;
        auto check = [&found](const char* what, const auto& actual, const auto& expected) {
            if (actual != expected)
                found.append(QStringLiteral("%1: window %2, model %3")
                                 .arg(QLatin1String(what), QVariant(actual).toString(),
                                      QVariant(expected).toString()));
        };
        check("Enter", Enter->isEnabled(), model.enter);
        check("Enter2", Enter2->isEnabled(), model.verifyAndCopy);
        check("Button1", Button1->isEnabled(), model.verifyAndCopy);
        check("No", No->text(), model.no);
        check("CityCB item", CityCB->currentIndex(), model.regionIndex);
        check("CB2 item", CB2->currentIndex(), model.quantityIndex);
        check("Girl checked", Girl->isChecked(), model.CheckedRadio() == Control::Girl);
        check("focus", FocusName(), Widget(model.focus)->objectName());
        const idcard::GenerationSettings& s = window.Settings();
        check("RegionLetter", int(s.RegionLetter), int(model.settings.RegionLetter));
        check("RegionTens", s.RegionTens, model.settings.RegionTens);
        check("RegionUnits", s.RegionUnits, model.settings.RegionUnits);
        check("GenderDigit", s.GenderDigit, model.settings.GenderDigit);
        check("BatchCount", s.BatchCount, model.settings.BatchCount);

        const QList<ModalRecord> boxes = watcher.Take();
        for (const ModalRecord& box : boxes)
            ++boxesSeen[box.className + u' ' + box.caption];
        const bool boxesMatch = expectedBox
            ? boxes.size() == 1 && boxes[0].className == expectedBox->className
                && boxes[0].caption == expectedBox->caption && boxes[0].text == expectedBox->text
                && boxes[0].memoLines == expectedBox->memoLines
            : boxes.isEmpty();
        if (!boxesMatch)
            found.append(QStringLiteral("boxes: window %1, model %2").arg(Describe(boxes), Describe(expectedBox)));
        if (!failure.isEmpty())
            found.append(std::exchange(failure, QString()));
        return found;
    }

    // What the run has shown, so a passing run says what it covered.
    QString Coverage() const
    {
        QStringList parts;
        for (auto it = boxesSeen.cbegin(); it != boxesSeen.cend(); ++it)
            parts.append(QStringLiteral("%1 × %2").arg(it.value()).arg(it.key()));
        return parts.join(u", ");
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    QString RandomText(const QString& alphabet)
    {
        QString text;
        for (int i = 0, length = 1 + Pick(3); i < length; ++i)
            text += alphabet[Pick(int(alphabet.size()))];
        return text;
    }

    QWidget* Widget(Control control) const
    {
        const std::array<QWidget*, std::size(TabOrder)> widgets{CityCB, No, Enter, About, Boy, Girl, CB2, Enter2, Button1};
        return widgets[static_cast<std::size_t>(control)];
    }

    // The control that holds the window's focus; a combo box for its edit field.
    QString FocusName() const
    {
        QWidget* focus = window.focusWidget();
        if (focus != nullptr && qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr)
            focus = focus->parentWidget();
        return focus != nullptr ? focus->objectName() : QStringLiteral("nothing");
    }

    // Keys go to the focus of the active window; after a modal box the
    // offscreen platform does not hand activation back by itself.
    bool Activate()
    {
        if (window.isActiveWindow())
            return true;
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QString Failed(const QString& what)
    {
        failure = QStringLiteral("FAILED to ") + what;
        return failure;
    }

    QString ChooseRegionByKeyboard()
    {
        const int index = Pick(RegionCount);
        ChooseByKeyboard(CityCB, index);
        model.focus = Control::CityCB;
        model.ChooseRegion(index); // the items passed on the way were chosen too, the last one counts
        return QStringLiteral("choose region %1 by keyboard").arg(index);
    }

    QString ChooseRegionInPopup()
    {
        const int index = Pick(RegionCount);
        if (!ChooseInPopup(CityCB, index))
            return Failed(QStringLiteral("choose region %1 in the list").arg(index));
        model.focus = Control::CityCB;
        model.ChooseRegion(index);
        return QStringLiteral("choose region %1 in the list").arg(index);
    }

    QString ChooseQuantityByKeyboard()
    {
        const int index = Pick(QuantityCount);
        // Every item the arrow keys pass on the way is a choice of its own.
        for (int at = model.quantityIndex; at != index;) {
            at += at < index ? 1 : -1;
            model.ChooseQuantity(at);
        }
        ChooseByKeyboard(CB2, index);
        model.focus = Control::CB2;
        return QStringLiteral("choose quantity item %1 by keyboard").arg(index);
    }

    QString ChooseQuantityInPopup()
    {
        const int index = Pick(QuantityCount);
        if (!ChooseInPopup(CB2, index))
            return Failed(QStringLiteral("choose quantity item %1 in the list").arg(index));
        model.focus = Control::CB2;
        model.ChooseQuantity(index);
        return QStringLiteral("choose quantity item %1 in the list").arg(index);
    }

    QString TypeInto(TComboBox* box, const QString& text)
    {
        if (!FocusOn(box))
            return Failed(QStringLiteral("focus %1").arg(box->objectName()));
        PressKey(Qt::Key_End);
        TypeText(text);
        if (box == CityCB) {
            model.focus = Control::CityCB;
            model.regionIndex = -1;
            model.enter = true; // a typed region chooses nothing
        } else {
            model.focus = Control::CB2;
            model.quantityIndex = -1;
        }
        return QStringLiteral("type \"%1\" into %2").arg(text, box->objectName());
    }

    QString ClickRadio(Control radio)
    {
        QTest::mouseClick(Widget(radio), Qt::LeftButton);
        model.focus = radio;
        model.CheckGender(radio);
        return QStringLiteral("click %1").arg(Widget(radio)->objectName());
    }

    QString TypeIntoNo()
    {
        const QString text = RandomText(QStringLiteral("Aa0123456789x$- "));
        if (!FocusOn(No))
            return Failed(QStringLiteral("focus No"));
        PressKey(Qt::Key_End);
        TypeText(text);
        model.focus = Control::No;
        QString expected = model.no;
        for (QChar c : text)
            if (expected.size() < No->maxLength())
                expected += c;
        model.SetNo(expected);
        return QStringLiteral("type \"%1\" into No").arg(text);
    }

    QString DeleteFromNo()
    {
        if (!FocusOn(No))
            return Failed(QStringLiteral("focus No"));
        PressKey(Qt::Key_End);
        PressKey(Qt::Key_Backspace);
        model.focus = Control::No;
        model.SetNo(model.no.chopped(model.no.isEmpty() ? 0 : 1));
        return QStringLiteral("backspace in No");
    }

    // A click on a push button: a disabled one takes neither the click
    // nor the focus.
    QString Click(Control button)
    {
        QApplication::clipboard()->setText(QStringLiteral("before copy"));
        QTest::mouseClick(Widget(button), Qt::LeftButton);
        const QString what = QStringLiteral("click %1").arg(Widget(button)->objectName());
        if (!model.Enabled(button))
            return what + QStringLiteral(" (disabled)");
        model.focus = button;
        return what + Pressed(button);
    }

    // What pressing an enabled push button does, by mouse or key. The
    // clipboard is set before, to see what a copy puts there.
    QString Pressed(Control button)
    {
        switch (button) {
        case Control::Enter: {
            const CalendarTime second = now;
            const idcard::CalendarClock clock = [second] { return second; };
            if (idcard::FindRegionByLetter(model.settings.RegionLetter) == nullptr) {
                expectedBox = ExpectedBox{QStringLiteral("QMessageBox"), ApplicationTitle,
                                          QStringLiteral("請先選擇戶籍地"), {}};
            } else if (model.settings.BatchCount == 0) {
                model.SetNo(QString::fromStdString(idcard::GenerateIdNumber(model.settings, clock)));
            } else {
                model.SetNo(QStringLiteral("請看另一邊"));
                model.verifyAndCopy = false;
                expectedBox = ExpectedBox{QStringLiteral("TMuch"), QStringLiteral("Id No:"), QString(),
                                          ToLines(idcard::GenerateBatch(model.settings, clock))};
            }
            return QString();
        }
        case Control::Enter2:
            try {
                expectedBox = idcard::JudgeIdNumber(model.no.toStdString())
                    ? ExpectedBox{QStringLiteral("QMessageBox"), ApplicationTitle, QStringLiteral("身份證字號正確!"), {}}
                    : ExpectedBox{QStringLiteral("QMessageBox"), QStringLiteral("Error"), QStringLiteral("身份證字號錯誤!"), {}};
            } catch (const idcard::EConvertError& error) {
                expectedBox = ExpectedBox{QStringLiteral("QMessageBox"), ApplicationTitle,
                                          WithFullStop(QString::fromStdString(error.Message())), {}};
            }
            return QStringLiteral(" with \"%1\"").arg(model.no);
        case Control::Button1: {
            const QString copied = QApplication::clipboard()->text();
            const QString expected = model.no.isEmpty() ? QStringLiteral("before copy") : model.no;
            if (copied != expected)
                failure = QStringLiteral("clipboard holds \"%1\", not \"%2\"").arg(copied, expected);
            return QString();
        }
        case Control::About:
            expectedBox = ExpectedBox{QStringLiteral("TAboutBox"), QStringLiteral("About The Varnolt " VARNOLT_VERSION), QString(), {}};
            return QString();
        default:
            return QString();
        }
    }

    // The wheel over a combo box, with or without the focus.
    QString TurnWheelOver(Control box)
    {
        const int notches = Pick(2) == 0 ? 1 : -1;
        if (!Activate())
            return Failed(QStringLiteral("activate the window"));
        TurnWheel(Widget(box), notches);
        model.Wheel(box, notches);
        return QStringLiteral("wheel %1 over %2").arg(notches > 0 ? u"up" : u"down", Widget(box)->objectName());
    }

    QString PressTab()
    {
        const bool forward = Pick(2) == 0;
        if (!Activate())
            return Failed(QStringLiteral("activate the window"));
        PressKey(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        model.MoveFocus(forward);
        return forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
    }

    // An arrow key on the radio pair, focused by a click on its checked
    // button first where needed. Up is Left and Down is Right: each moves
    // to the partner on that side, if there is one, and checks it.
    QString PressArrowOnTheRadioPair()
    {
        QString what;
        if (model.focus != Control::Boy && model.focus != Control::Girl)
            what = ClickRadio(model.CheckedRadio()) + QStringLiteral(", ");
        if (!Activate())
            return Failed(QStringLiteral("activate the window"));
        static constexpr std::pair<Qt::Key, const char*> arrows[] = {
            {Qt::Key_Left, "Left"}, {Qt::Key_Up, "Up"}, {Qt::Key_Right, "Right"}, {Qt::Key_Down, "Down"}};
        const auto [key, name] = arrows[Pick(4)];
        PressKey(key);
        const bool towardsGirl = key == Qt::Key_Right || key == Qt::Key_Down;
        const Control partner = towardsGirl ? Control::Girl : Control::Boy;
        if (model.focus != partner) {
            model.focus = partner;
            model.CheckGender(partner);
        }
        return what + QStringLiteral("%1 on %2").arg(QLatin1String(name), FocusName());
    }

    // Enter or the keypad's Enter, wherever the focus is: it presses a
    // focused push button and nothing else.
    QString PressEnterKey()
    {
        const bool keypad = Pick(2) == 0;
        if (!Activate())
            return Failed(QStringLiteral("activate the window"));
        QApplication::clipboard()->setText(QStringLiteral("before copy"));
        const Control at = model.focus;
        PressKey(keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        const QString what = QStringLiteral("%1 on %2").arg(keypad ? u"keypad Enter" : u"Enter", Widget(at)->objectName());
        switch (at) {
        case Control::Enter:
        case Control::Enter2:
        case Control::Button1:
        case Control::About:
            return what + Pressed(at);
        default:
            return what;
        }
    }

    using CalendarTime = std::int64_t;

    std::mt19937_64 random;
    CalendarTime now = 1'000'000'000;
    ModalWatcher watcher;
    Model model;
    std::optional<ExpectedBox> expectedBox;
    QString failure;
    QMap<QString, int> boxesSeen;
};

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// The offscreen platform warns each time a box is raised or grabs the
// keyboard; over thousands of steps that would fill QtTest's budget of
// messages and hide the report at the end.
QtMessageHandler testMessages = nullptr;

void DropPlatformShortfalls(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    testMessages(type, context, message);
}

} // namespace

class MainWindowModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void WindowFollowsTheModel()
    {
        const std::uint64_t seed = EnvironmentNumber("VARNOLT_MODEL_SEED", std::random_device{}());
        const std::uint64_t steps = EnvironmentNumber("VARNOLT_MODEL_STEPS", 5000);
        qInfo("seed %llu, %llu steps (repeat with VARNOLT_MODEL_SEED=%llu)", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(steps), static_cast<unsigned long long>(seed));

        testMessages = qInstallMessageHandler(DropPlatformShortfalls);
        const auto restore = qScopeGuard([] { qInstallMessageHandler(testMessages); });
        ModelRun run(seed);
        QVERIFY(run.Ready());
        QStringList history;
        for (std::uint64_t i = 0; i < steps; ++i) {
            history.append(QStringLiteral("%1. %2").arg(i + 1).arg(run.Step()));
            const QStringList differences = run.Differences();
            if (!differences.isEmpty()) {
                QFAIL(qPrintable(QStringLiteral("seed %1, after these steps:\n%2\n%3")
                                     .arg(seed)
                                     .arg(history.mid(std::max<qsizetype>(0, history.size() - 40)).join(u'\n'),
                                          differences.join(u'\n'))));
            }
        }
        qInfo("boxes seen: %s", qPrintable(run.Coverage()));
    }
};

VARNOLT_WIDGET_TEST_MAIN(MainWindowModelTest)
#include "MainWindowModelTest.moc"
