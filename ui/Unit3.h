#pragma once

#include "ModalForm.h"

#include <memory>

namespace Ui {
class AboutBox;
}

// The about box: the program's picture, name, version and makers. Nothing
// in it can be operated; a new one is built for every showing.
class TAboutBox : public TModalForm {
public:
    explicit TAboutBox(QWidget* owner = nullptr);
    ~TAboutBox() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::AboutBox> ui;
};
