// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qtcontrols.h"
#include "support.h"

#include <QWidget>

#include <memory>

namespace Ui {
class FrmInfo;
}

// Trasko's progress window: a small tool window with one label, laid out in frminfo.ui.
class FrmInfo : public QWidget {
    Q_OBJECT

public:
    FrmInfo();
    ~FrmInfo() override;
    Label& LblInfo() { return *Adapter; }

private:
    std::unique_ptr<Ui::FrmInfo> Form;
    std::unique_ptr<QtLabel> Adapter;
};

// The progress window for a run, made when it is first shown.
class QtInfoWindow : public InfoWindow {
public:
    void Show() override;
    Label& LblInfo() override { return Form->LblInfo(); }
    void Repaint() override;
    void Close() override;

    FrmInfo* Widget() const { return Form.get(); }

private:
    std::unique_ptr<FrmInfo> Form;
};
