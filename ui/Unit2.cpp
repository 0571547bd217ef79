#include "Unit2.h"

#include "EventGuard.h"
#include "Fonts.h"
#include "ui_Unit2.h"

TMuch::TMuch(const idcard::GenerationSettings& settings, const idcard::CalendarClock& clock,
             QWidget* owner)
    : TModalForm(owner), ui(std::make_unique<Ui::Much>()), settings(settings), clock(clock)
{
    ui->setupUi(this);
    setFont(WindowFont());
    setFixedSize(size());
    move(267, 226);

    RunGuarded([this] { FormCreate(this); });
}

TMuch::~TMuch() = default;

void TMuch::FormCreate(QObject*)
{
    for (const std::string& number : idcard::GenerateBatch(settings, clock))
        ui->Memo1->appendPlainText(QString::fromStdString(number));
}
