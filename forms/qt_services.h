#pragma once

#include "forms/services.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace forms {

// Message boxes and file dialogs of Qt, over `parent`.
class QtServices : public Services {
public:
    explicit QtServices(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }

    void MessageBox(std::string_view text, std::string_view title, MessageIcon icon) override;
    void MessageBoxWithDetail(std::string_view text, std::string_view detail, std::string_view title,
        MessageIcon icon) override;
    bool AskYesNo(std::string_view text, std::string_view title) override;
    int AskChoice(std::string_view text, std::string_view detail, std::string_view title,
        const std::vector<std::string>& choices, int defaultChoice, int escapeChoice) override;
    std::optional<std::string> SaveFileDialog(const SaveDialogRequest& request) override;
    std::optional<std::string> OpenFileDialog(const OpenDialogRequest& request) override;
    void ShowModal(Form& form) override;
    std::string ProgramPath() override;
    std::unique_ptr<ProgressWindow> ShowProgress(int total) override;

private:
    QWidget* m_parent;
    QString m_lastOpened; // the open dialog shows whatever it last held
};

// A dialog filter in the program's form ("Bitmaps (*.BMP)|*.BMP| All Files (*.*)|*.*")
// as Qt name filters: letters match in any case and "*.*" means every file, as on Windows.
QStringList QtNameFilters(std::string_view filter);

} // namespace forms
