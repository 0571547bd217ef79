/*
 * Builds an about box of fixed size from its generated form and centres it when shown. The
 * constructor does all the styling, and the show event only places the window. Fonts are set
 * before the labels are measured.
 */
#include "Unit3.h"

#include "Fonts.h"
#include "MessageBox.h"
#include "ui_Unit3.h"

#include <QLabel>

namespace {

void SetTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner) : TModalForm(owner), ui(std::make_unique<Ui::AboutBox>())
{
    ui->setupUi(this);
    setFont(WindowFont());
    setFixedSize(size());

    const QFont chinese = ChineseFont();
    for (QLabel* label : {ui->ProductName, ui->Version, ui->Copyright, ui->Label1, ui->Label2, ui->Label3}) {
        label->setFont(chinese);
        label->setWordWrap(false);
        if (!label->text().isEmpty())
            label->adjustSize(); // labels take the width of their text
    }
    SetTextColour(ui->Label1, Qt::black);
    SetTextColour(ui->Label3, Qt::black);
    SetTextColour(ui->Label2, Qt::blue);
    // Works on a copy of the label's font, so the underline keeps the Chinese face.
    QFont underlined = ui->Label2->font();
    underlined.setUnderline(true);
    ui->Label2->setFont(underlined);
}

// Defaulted here because unique_ptr needs the complete Ui::AboutBox to delete it.
TAboutBox::~TAboutBox() = default;

void TAboutBox::showEvent(QShowEvent* event)
{
    TModalForm::showEvent(event);
    CentreOnScreen(this);
}
