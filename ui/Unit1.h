#pragma once

#include "core/Generation.h"

#include <QWidget>

#include <memory>

namespace Ui {
class Main;
}

// The main window. It keeps the program's GenerationSettings in step with
// the region, gender and quantity controls, and every action starts here:
// generate into No or into a batch list window, verify, copy, about.
class TMain : public QWidget {
public:
    explicit TMain(QWidget* parent = nullptr,
                   idcard::CalendarClock clock = idcard::SystemCalendarTime);
    ~TMain() override;

    const idcard::GenerationSettings& Settings() const { return GenerationSettings; }

    void CityCBChange(QObject* Sender);
    void CB2Change(QObject* Sender);
    void NoChange(QObject* Sender);
    void FormCreate(QObject* Sender);
    void AboutClick(QObject* Sender);
    void Enter2Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void BoyClick(QObject* Sender);
    void GirlClick(QObject* Sender);
    void EnterClick(QObject* Sender);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    std::unique_ptr<Ui::Main> ui;
    idcard::GenerationSettings GenerationSettings;
    idcard::CalendarClock clock;
};
