#pragma once

#include "ModalForm.h"
#include "core/Generation.h"

#include <memory>

namespace Ui {
class Much;
}

// The batch list window: BatchCount numbers, one per line, made while the
// window is created so the list is complete before it is shown. Each batch
// gets a window of its own.
class TMuch : public TModalForm {
public:
    TMuch(const idcard::GenerationSettings& settings, const idcard::CalendarClock& clock,
          QWidget* owner = nullptr);
    ~TMuch() override;

    void FormCreate(QObject* Sender);

private:
    std::unique_ptr<Ui::Much> ui;
    const idcard::GenerationSettings& settings;
    idcard::CalendarClock clock;
};
