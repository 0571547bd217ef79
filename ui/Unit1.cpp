#include "Unit1.h"

#include "Controls.h"
#include "EventGuard.h"
#include "Fonts.h"
#include "MessageBox.h"
#include "Unit2.h"
#include "Unit3.h"
#include "VerdictBox.h"
#include "core/RegionTable.h"
#include "ui_Unit1.h"

TMain::TMain(QWidget* parent, idcard::CalendarClock clock)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::Main>()),
      clock(std::move(clock))
{
    ui->setupUi(this);
    setFixedSize(size());
    move(282, 115);
    setWindowIconText(ApplicationTitle);

    setFont(WindowFont());
    const QFont chinese = ChineseFont();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->Label1, ui->CityCB, ui->Enter, ui->About, ui->Boy, ui->Girl, ui->Enter2, ui->Button1})
        control->setFont(chinese);
    ui->No->setFont(NumberFont());

    for (const idcard::RegionEntry& region : idcard::RegionTable)
        ui->CityCB->addItem(QString::fromUtf8(region.ItemText.data(), qsizetype(region.ItemText.size())));
    ui->CityCB->setCurrentIndex(-1);
    ui->CityCB->setEditText(QStringLiteral("   戶籍地"));
    ui->CB2->setCurrentIndex(-1);
    ui->CB2->setEditText(QStringLiteral("1"));

    connect(ui->CityCB, &TComboBox::Change, this, Guarded(this, &TMain::CityCBChange, ui->CityCB));
    connect(ui->CB2, &TComboBox::Change, this, Guarded(this, &TMain::CB2Change, ui->CB2));
    connect(ui->No, &QLineEdit::textChanged, this, Guarded(this, &TMain::NoChange, ui->No));
    connect(ui->About, &QPushButton::clicked, this, Guarded(this, &TMain::AboutClick, ui->About));
    connect(ui->Enter2, &QPushButton::clicked, this, Guarded(this, &TMain::Enter2Click, ui->Enter2));
    connect(ui->Button1, &QPushButton::clicked, this, Guarded(this, &TMain::Button1Click, ui->Button1));
    connect(ui->Boy, &TRadioButton::Click, this, Guarded(this, &TMain::BoyClick, ui->Boy));
    connect(ui->Girl, &TRadioButton::Click, this, Guarded(this, &TMain::GirlClick, ui->Girl));
    connect(ui->Enter, &QPushButton::clicked, this, Guarded(this, &TMain::EnterClick, ui->Enter));

    RunGuarded([this] { FormCreate(this); });
}

TMain::~TMain() = default;

bool TMain::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab both stop only at the checked one of Boy and Girl.
    KeepTabStopsOnCheckedRadioButtons(this);
    return QWidget::focusNextPrevChild(next);
}

void TMain::FormCreate(QObject*)
{
    ui->Enter->setEnabled(false);
    ui->Enter2->setEnabled(false);
    ui->Button1->setEnabled(false);
    GenerationSettings.GenderDigit = ui->Boy->isChecked() ? 1 : 2;
}

void TMain::CityCBChange(QObject*)
{
    // Any change enables generation, even typed text before a region was
    // ever chosen; EnterClick asks for a region in that case.
    ui->Enter->setEnabled(true);
    if (const idcard::RegionEntry* region = idcard::FindRegionByIndex(ui->CityCB->currentIndex())) {
        GenerationSettings.RegionLetter = region->Letter;
        GenerationSettings.RegionTens = region->Tens;
        GenerationSettings.RegionUnits = region->Units;
    }
}

void TMain::CB2Change(QObject*)
{
    // Only a chosen item counts: typed text, even "10", changes nothing.
    static constexpr int batchCounts[] = {0, 5, 10, 20};
    const int index = ui->CB2->currentIndex();
    if (index < 0 || index > 3)
        return;
    GenerationSettings.BatchCount = batchCounts[index];
    if (index == 0) {
        ui->No->setText(QString());
        ui->Enter2->setEnabled(true);
        ui->Button1->setEnabled(true);
    } else {
        ui->Enter2->setEnabled(false);
        ui->Button1->setEnabled(false);
    }
}

void TMain::NoChange(QObject*)
{
    const bool hasText = !ui->No->text().isEmpty();
    ui->Enter2->setEnabled(hasText);
    ui->Button1->setEnabled(hasText);
}

void TMain::BoyClick(QObject*)
{
    GenerationSettings.GenderDigit = 1;
}

void TMain::GirlClick(QObject*)
{
    GenerationSettings.GenderDigit = 2;
}

void TMain::EnterClick(QObject*)
{
    if (idcard::FindRegionByLetter(GenerationSettings.RegionLetter) == nullptr) {
        ShowMessage(QStringLiteral("請先選擇戶籍地"), ApplicationTitle, QMessageBox::Information);
        return;
    }
    if (GenerationSettings.BatchCount == 0) {
        ui->No->setText(QString::fromStdString(idcard::GenerateIdNumber(GenerationSettings, clock)));
        return;
    }
    ui->No->setText(QStringLiteral("請看另一邊"));
    ui->Enter2->setEnabled(false);
    ui->Button1->setEnabled(false);
    TMuch much(GenerationSettings, clock, this);
    much.exec();
}

void TMain::Enter2Click(QObject*)
{
    VerifyIdNumber(ui->No->text());
}

void TMain::Button1Click(QObject*)
{
    ui->No->selectAll();
    ui->No->copy();
}

void TMain::AboutClick(QObject*)
{
    TAboutBox about(this);
    about.exec();
}
