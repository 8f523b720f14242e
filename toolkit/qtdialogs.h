// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit.h"

class QWidget;

// The toolkit's dialogs on Qt Widgets. Each is modal and returns once the user closed it.
class QtToolkit : public Toolkit {
public:
    // `parent` is the window the dialogs belong to; null for none.
    explicit QtToolkit(QWidget* parent = nullptr) : Parent(parent) {}

    void MessageBox(const QString& text, const QString& title, Icon icon,
                    const QString& detail = {}) override;
    QString InputBox(const QString& prompt, const QString& title,
                     const QString& defaultText) override;
    QString SaveFileDialog(const QString& initialFolder, const QString& filterDescription,
                           const QString& filterPattern) override;
    QString OpenFileDialog(const QString& initialFolder, const QString& filterDescription,
                           const QString& filterPattern) override;
    QStringList OpenFilesDialog(const QString& initialFolder, const QString& filterDescription,
                                const QString& filterPattern) override;
    QString FolderDialog(const QString& initialFolder, const QString& title) override;
    SaveAnswer AskToSave(const QString& question) override;
    Choice Choose(const QString& question, const QString& first, const QString& second) override;
    std::optional<ReplaceRequest> AskReplace(const ReplaceRequest& last) override;
    std::optional<QList<Repair>> AskRepairs(const QString& question, const QList<Repair>& proposed,
                                            const QString& accept) override;

private:
    QWidget* Parent;
};
