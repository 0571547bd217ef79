// The main window against a model of its rules: thousands of user actions
// chosen at random, and after each one the window must show what the model
// says. The model is written from the rules alone; only the numbers come
// from the core library, which has tests of its own.
//
//   VARNOLT_MODEL_SEED=<n>    repeat a run (the seed is printed at the start)
//   VARNOLT_MODEL_STEPS=<n>   how many actions (default 1500)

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

#include <random>

using namespace testing_ui;

namespace {

// What the rules say the window holds.
struct Model {
    bool enter = false;
    bool verifyAndCopy = false; // Enter2 and Button1 switch together
    QString no;
    idcard::GenerationSettings settings{'\0', 0, 0, 1, 0};

    void ChooseRegion(int index)
    {
        enter = true;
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
        settings.BatchCount = counts[index];
        if (index == 0)
            SetNo(QString());
        verifyAndCopy = index == 0;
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
        switch (Pick(12)) {
        case 0: return ChooseRegionByKeyboard();
        case 1: return ChooseRegionInPopup();
        case 2: return TypeInto(CityCB, RandomText(QStringLiteral("台北市AZaz 19-")));
        case 3: return ChooseQuantityByKeyboard();
        case 4: return ChooseQuantityInPopup();
        case 5: return TypeInto(CB2, RandomText(QStringLiteral("1520 ")));
        case 6: return ClickRadio(Pick(2) == 0 ? Boy : Girl);
        case 7: return TypeIntoNo();
        case 8: return DeleteFromNo();
        case 9: return PressEnter();
        case 10: return PressVerifyOrCopy();
        default: return PressAbout();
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

    QString ChooseRegionByKeyboard()
    {
        const int index = Pick(26);
        ChooseByKeyboard(CityCB, index);
        model.ChooseRegion(index); // the items passed on the way were chosen too, the last one counts
        return QStringLiteral("choose region %1 by keyboard").arg(index);
    }

    QString ChooseRegionInPopup()
    {
        const int index = Pick(26);
        if (!ChooseInPopup(CityCB, index))
            return QStringLiteral("FAILED to choose region %1 in the list").arg(index);
        model.ChooseRegion(index);
        return QStringLiteral("choose region %1 in the list").arg(index);
    }

    QString ChooseQuantityByKeyboard()
    {
        const int index = Pick(4);
        // Every item the arrow keys pass on the way is a choice of its own.
        for (int at = CB2->currentIndex(); at != index;) {
            at += at < index ? 1 : -1;
            model.ChooseQuantity(at);
        }
        ChooseByKeyboard(CB2, index);
        return QStringLiteral("choose quantity item %1 by keyboard").arg(index);
    }

    QString ChooseQuantityInPopup()
    {
        const int index = Pick(4);
        if (!ChooseInPopup(CB2, index))
            return QStringLiteral("FAILED to choose quantity item %1 in the list").arg(index);
        model.ChooseQuantity(index);
        return QStringLiteral("choose quantity item %1 in the list").arg(index);
    }

    QString TypeInto(TComboBox* box, const QString& text)
    {
        if (!FocusOn(box))
            return QStringLiteral("FAILED to focus %1").arg(box->objectName());
        PressKey(Qt::Key_End);
        TypeText(text);
        if (box == CityCB)
            model.enter = true; // a typed region chooses nothing
        return QStringLiteral("type \"%1\" into %2").arg(text, box->objectName());
    }

    QString ClickRadio(TRadioButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        model.settings.GenderDigit = button == Boy ? 1 : 2;
        return QStringLiteral("click %1").arg(button->objectName());
    }

    QString TypeIntoNo()
    {
        const QString text = RandomText(QStringLiteral("Aa0123456789x$- "));
        if (!FocusOn(No))
            return QStringLiteral("FAILED to focus No");
        PressKey(Qt::Key_End);
        TypeText(text);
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
            return QStringLiteral("FAILED to focus No");
        PressKey(Qt::Key_End);
        PressKey(Qt::Key_Backspace);
        model.SetNo(model.no.chopped(model.no.isEmpty() ? 0 : 1));
        return QStringLiteral("backspace in No");
    }

    QString PressEnter()
    {
        QTest::mouseClick(Enter, Qt::LeftButton);
        if (!model.enter)
            return QStringLiteral("click Enter (disabled)");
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
        return QStringLiteral("click Enter");
    }

    QString PressVerifyOrCopy()
    {
        if (Pick(2) == 0) {
            QApplication::clipboard()->setText(QStringLiteral("before copy"));
            QTest::mouseClick(Button1, Qt::LeftButton);
            const QString expected = model.verifyAndCopy && !model.no.isEmpty() ? model.no
                                                                                 : QStringLiteral("before copy");
            if (QApplication::clipboard()->text() != expected)
                return QStringLiteral("click Button1: clipboard holds \"%1\", not \"%2\"")
                    .arg(QApplication::clipboard()->text(), expected);
            return QStringLiteral("click Button1");
        }
        QTest::mouseClick(Enter2, Qt::LeftButton);
        if (!model.verifyAndCopy)
            return QStringLiteral("click Enter2 (disabled)");
        try {
            expectedBox = idcard::JudgeIdNumber(model.no.toStdString())
                ? ExpectedBox{QStringLiteral("QMessageBox"), ApplicationTitle, QStringLiteral("身份證字號正確!"), {}}
                : ExpectedBox{QStringLiteral("QMessageBox"), QStringLiteral("Error"), QStringLiteral("身份證字號錯誤!"), {}};
        } catch (const idcard::EConvertError& error) {
            expectedBox = ExpectedBox{QStringLiteral("QMessageBox"), ApplicationTitle,
                                      WithFullStop(QString::fromStdString(error.Message())), {}};
        }
        return QStringLiteral("click Enter2 with \"%1\"").arg(model.no);
    }

    QString PressAbout()
    {
        QTest::mouseClick(About, Qt::LeftButton);
        expectedBox = ExpectedBox{QStringLiteral("TAboutBox"), QStringLiteral("About The Varnolt 1.51"), QString(), {}};
        return QStringLiteral("click About");
    }

    using CalendarTime = std::int64_t;

    std::mt19937_64 random;
    CalendarTime now = 1'000'000'000;
    ModalWatcher watcher;
    Model model;
    std::optional<ExpectedBox> expectedBox;
    QMap<QString, int> boxesSeen;
};

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t fallback)
{
    bool ok = false;
    const std::uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

} // namespace

class MainWindowModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void WindowFollowsTheModel()
    {
        const std::uint64_t seed = EnvironmentNumber("VARNOLT_MODEL_SEED", std::random_device{}());
        const std::uint64_t steps = EnvironmentNumber("VARNOLT_MODEL_STEPS", 1500);
        qInfo("seed %llu, %llu steps (repeat with VARNOLT_MODEL_SEED=%llu)", static_cast<unsigned long long>(seed),
              static_cast<unsigned long long>(steps), static_cast<unsigned long long>(seed));

        ModelRun run(seed);
        QVERIFY(run.Ready());
        QStringList history;
        for (std::uint64_t i = 0; i < steps; ++i) {
            history.append(QStringLiteral("%1. %2").arg(i + 1).arg(run.Step()));
            const QStringList differences = run.Differences();
            if (!differences.isEmpty() || history.back().contains(QLatin1String("FAILED"))
                || history.back().contains(QLatin1String("clipboard holds"))) {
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
