#pragma once

#include "qttoolkit.h"
#include "support.h"

#include <QWidget>

#include <memory>

class QLabel;

// Trasko's progress window: a small tool window with one label.
class FrmInfo : public QWidget {
    Q_OBJECT

public:
    FrmInfo();
    QLabel* LblInfo;
};

// The progress window for a run, made when it is first shown.
class QtInfoWindow : public InfoWindow {
public:
    void Show() override;
    Label& LblInfo() override { return *Adapter; }
    void Repaint() override;
    void Close() override;

    FrmInfo* Widget() const { return Form.get(); }

private:
    std::unique_ptr<FrmInfo> Form;
    std::unique_ptr<QtLabel> Adapter;
};
